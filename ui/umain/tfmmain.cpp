// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/tfmmain.h"

#include "base/datetimetext.h"
#include "common/busypointer.h"
#include "common/errorguard.h"
#include "common/messagebox.h"
#include "common/placement.h"
#include "common/pngpictures.h"
#include "common/uifonts.h"
#include "crops/catalogue.h"
#include "crops/cropnames.h"
#include "crops/pricefile.h"
#include "crops/profit.h"
#include "umain/about.h"
#include "umain/autosave.h"
#include "umain/crops/cropgrid.h"
#include "umain/crops/cropheader.h"
#include "umain/crops/cropmodel.h"
#include "umain/linkstrip.h"
#include "umain/notepad/notepadpage.h"
#include "umain/orders/orderpage.h"
#include "umain/pagecontrol.h"
#include "umain/plan/planpage.h"
#include "umain/schedule/schedulepage.h"
#include "upref/tfmpref.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace tillmark {

namespace {

constexpr int kClientWidth = 712;
constexpr int kClientHeight = 512;
constexpr int kToolBarHeight = 35;
// Grid position whose title click sorts by crop id rather than by the column's own field.
constexpr int kIdSortPosition = 7;
// Start-up sort state: the first click sorts ascending whichever column it hits.
constexpr int kStartSortCol = 6;

// What a screen reader hears for a research slot without a crop.
const QString kNoResearch = QStringLiteral("нет");
// The number in each page's object names (TabSheet<n>, PageScroll<n>): a page keeps its name
// wherever its tab stands.
constexpr int kSheetNumbers[TfmMain::kPageCount] = {1, 2, 5, 3, 4};

/** The window's own palette: the button face as its window colour, and only that, so that every
 *  other role follows the application's palette, also one set later. */
QPalette withButtonFace(const QPalette& current) {
    QPalette pal = current;
    pal.setResolveMask(0);
    pal.setColor(QPalette::Window, current.color(QPalette::Button));
    return pal;
}

} // namespace

TfmMain::TfmMain(ProgramFolders folders, FormatSettings fs, QWidget* parent)
    : QMainWindow(parent), m_folders(std::move(folders)), m_fs(std::move(fs)), m_mdMain(m_fs),
      m_notifier(DesktopNotifier::iconFor(m_folders.data)),
      m_reminders(m_fs, m_clock, m_sound, m_tlTimers) {
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Грядия - Рентабельность поля"));
    setFont(msSansSerif(11));
    setPalette(withButtonFace(palette()));

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_toolBar = new QWidget(central);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setFixedHeight(kToolBarHeight);
    buildToolBar(m_toolBar);
    column->addWidget(m_toolBar);

    m_pageControl = new PageControl(central);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    m_pageControl->tabBar()->setAccessibleName(QStringLiteral("Страницы"));
    // "&" only underlines the letter of the Alt shortcut; the captions read unchanged.
    const QString captions[kPageCount] = {
        QStringLiteral("&Данные"), QStringLiteral("&Блокнот"), QStringLiteral("&Что посадить"),
        QStringLiteral("&Покупки симов"), QStringLiteral("&Время роста")};
    for (int i = 0; i < kPageCount; ++i) {
        m_pages[static_cast<size_t>(i)] = new QWidget(m_pageControl);
        m_pages[static_cast<size_t>(i)]->setObjectName(
            QStringLiteral("TabSheet%1").arg(kSheetNumbers[i]));
        m_pageControl->addTab(m_pages[static_cast<size_t>(i)], captions[i]);
    }
    // The sound opens while the window is created; without it the window is not usable.
    m_creationError = m_sound.open(m_folders.sound);

    // The crop page is the one shown at start; the others are built when first needed, so that
    // the window's first picture does not wait for them.
    m_dbgMain = new CropGrid(m_mdMain, m_settings, m_pages[CropPage]);
    m_dbgMain->setObjectName(QStringLiteral("dbgMain"));
    m_dbgMain->setAccessibleName(QStringLiteral("Растения"));
    fillPage(CropPage, m_dbgMain);
    m_pageControl->setCurrentIndex(CropPage);
    // Built before the page becomes visible, so that it is never shown empty.
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this](int index) {
        buildPage(static_cast<Page>(index));
        focusIntoBuiltPage(static_cast<Page>(index));
    });
    m_reminders.setPresenter(this);
    // The window opens with the focus in the crop grid, its main content.
    m_dbgMain->setFocus(Qt::OtherFocusReason);
    connect(m_dbgMain, &CropGrid::titleClicked, this, &TfmMain::onTitleClicked);
    column->addWidget(m_pageControl, 1);

    m_linkStrip = new LinkStrip(central);
    connect(m_linkStrip, &LinkStrip::aboutRequested, this, &TfmMain::showAbout);
    column->addWidget(m_linkStrip);

    setCentralWidget(central);
    resize(kClientWidth, kClientHeight);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            &TfmMain::showAbout);
    buildKeyboardCommands();
}

TfmMain::~TfmMain() {
    // The pages read members (mdMain, the reminders) that die before the base class deletes
    // the children.
    delete m_dbgMain;
    delete m_notepad;
    delete m_planPage;
    delete m_orderPage;
    delete m_schedulePage;
}

void TfmMain::fillPage(Page p, QWidget* content) {
    // Each page's content fills its tab; on a window smaller than designed the page scrolls, so
    // that every control of a fixed layout stays reachable.
    auto* layout = new QVBoxLayout(m_pages[p]);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroller = new QScrollArea(m_pages[p]);
    scroller->setObjectName(QStringLiteral("PageScroll%1").arg(kSheetNumbers[p]));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    scroller->setWidget(content);
    layout->addWidget(scroller);
    m_pageScrolls[static_cast<size_t>(p)] = scroller;
    // A child added to a shown parent stays hidden until shown itself.
    if (m_pages[p]->isVisible())
        scroller->show();
}

TfmNoteEdit* TfmMain::fmNoteEdit() {
    if (!m_fmNoteEdit && m_makeNoteEdit)
        m_fmNoteEdit = std::exchange(m_makeNoteEdit, nullptr)();
    return m_fmNoteEdit;
}

PageContext TfmMain::pageContext() {
    return PageContext{m_mdMain,
                       m_settings,
                       m_clock,
                       m_fs,
                       m_reminders,
                       &m_notifier,
                       [this] { return fmNoteEdit(); }};
}

void TfmMain::buildPage(Page p) {
    switch (p) {
    case CropPage:
        return;
    case NotepadPage:
        if (m_notepad)
            return;
        m_notepad = new tillmark::NotepadPage(pageContext(), m_pages[NotepadPage]);
        m_notepad->setMemoText(m_memo);
        m_memo.clear();
        autosaveMemo();
        fillPage(NotepadPage, m_notepad);
        return;
    case PlanPage:
        if (m_planPage)
            return;
        m_planPage = new tillmark::PlanPage(pageContext(), m_pages[PlanPage]);
        fillPage(PlanPage, m_planPage);
        return;
    case OrderPage:
        if (m_orderPage)
            return;
        m_orderPage = new tillmark::OrderPage(m_mdMain, m_fs, m_pages[OrderPage]);
        if (m_orderPageStarted)
            m_orderPage->initAtStartup();
        fillPage(OrderPage, m_orderPage);
        return;
    case SchedulePage:
        if (m_schedulePage)
            return;
        m_schedulePage = new tillmark::SchedulePage(pageContext(), m_pages[SchedulePage]);
        // What the start-up step set: the moment of the start-up, not that of the first look.
        if (m_scheduleStart)
            m_schedulePage->showPlantingMoment(fromDateTimeValue(*m_scheduleStart));
        fillPage(SchedulePage, m_schedulePage);
        return;
    }
}

void TfmMain::focusIntoBuiltPage(Page p) {
    // The page switch gave the focus, which was on the page it left, to the tab of a page not
    // built yet: on to the page's first control, as onto a page that was there already.
    QWidget* container = m_pages[static_cast<size_t>(p)];
    if (focusWidget() != container)
        return;
    for (QWidget* w = container->nextInFocusChain(); w && w != container;
         w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
            w->isEnabled() && w->isVisibleTo(container) && container->isAncestorOf(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

tillmark::NotepadPage* TfmMain::notepad() {
    buildPage(NotepadPage);
    return m_notepad;
}

tillmark::PlanPage* TfmMain::planPage() {
    buildPage(PlanPage);
    return m_planPage;
}

tillmark::OrderPage* TfmMain::orderPage() {
    buildPage(OrderPage);
    return m_orderPage;
}

tillmark::SchedulePage* TfmMain::schedulePage() {
    buildPage(SchedulePage);
    return m_schedulePage;
}

void TfmMain::showReminder(const QString& text) {
    // The box is the notepad page's, which keeps the reminders that wait for one.
    notepad()->showReminder(text);
}

void TfmMain::startupOrderPage() {
    m_orderPageStarted = true;
    if (m_orderPage)
        m_orderPage->initAtStartup();
}

void TfmMain::startupSchedulePage() {
    if (m_schedulePage)
        m_schedulePage->initAtStartup();
    else
        m_scheduleStart = m_clock.now();
}

void TfmMain::LoadNotes() {
    NotesLoad load;
    const auto showMemo = [&] {
        if (m_notepad)
            m_notepad->setMemoText(load.memo);
        else
            m_memo = load.memo;
    };
    try {
        tillmark::LoadNotes(m_reminders, m_folders.files, load);
    } catch (...) {
        // The memo is read before a reminder file can fail: show what was loaded.
        showMemo();
        throw;
    }
    showMemo();
    m_missed = std::move(load.missed);
    if (load.memoUnreadable)
        MessageBox::information(load.memoMessage, this);
}

void TfmMain::showMissedReminders() {
    const std::vector<MissedReminder> missed = std::exchange(m_missed, {});
    if (missed.empty())
        return;
    // Told of once: their files go with the next write of the notes, so that a crash while the
    // box is open does not tell of them again at the next start.
    if (m_autosave)
        m_autosave->notesChanged();
    const QString notice = missedRemindersNotice(static_cast<qsizetype>(missed.size()));
    const quint64 notification = m_notifier.reminderFired(notice, this);
    const DateTimeTextFormatter format(m_fs);
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(missed.size()));
    for (const MissedReminder& m : missed)
        lines << format.text(m.due) + QStringLiteral(" — ") + m.note;
    MessageBox::informationList(QStringLiteral("Пропущенные напоминания"), notice, lines, this);
    // Seen in the box: the desktop need not tell of them any longer.
    m_notifier.withdraw(notification);
}

QString TfmMain::memoText() const {
    // An unbuilt notepad page still holds the memo as it was read.
    return m_notepad ? m_notepad->memoText() : m_memo;
}

void TfmMain::SaveNotes() {
    tillmark::SaveNotes(m_reminders, m_folders.files, memoText());
}

void TfmMain::buildToolBar(QWidget* bar) {
    m_btPref = new QToolButton(bar);
    m_btPref->setObjectName(QStringLiteral("btPref"));
    m_btPref->setText(QStringLiteral("&Настройки"));
    m_btPref->setIcon(pngIcon(QStringLiteral(":/buttons/pref.png")));
    m_btPref->setIconSize(QSize(26, 26));
    m_btPref->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_btPref->setAutoRaise(true);
    m_btPref->setFont(msSansSerif(11, true));
    m_btPref->setGeometry(0, 2, 105, 31);
    connect(m_btPref, &QToolButton::clicked, this, &TfmMain::btPrefClick);

    // 40 pixels of gap after the button.
    auto* pntop = new QWidget(bar);
    pntop->setObjectName(QStringLiteral("pntop"));
    pntop->setGeometry(145, 2, 384, 31);
    const QFont bold16 = msSansSerif(16, true);
    m_lbPoliv =
        placedLabel(pntop, QStringLiteral("lbPoliv"), QStringLiteral("Полив: 5%"), 8, 6, bold16);
    const int pictureX[3] = {143, 223, 295};
    const int labelX[3] = {177, 257, 329};
    for (int i = 0; i < 3; ++i) {
        auto* im = new QLabel(pntop);
        im->setObjectName(QStringLiteral("imR%1").arg(i + 1));
        im->setGeometry(pictureX[i], 0, CropPictures::kSize, CropPictures::kSize);
        im->setAccessibleName(kNoResearch);
        im->setAccessibleDescription(QStringLiteral("Исследованное растение %1").arg(i + 1));
        m_imR[static_cast<size_t>(i)] = im;
        QLabel* lb =
            placedLabel(pntop, QStringLiteral("lbR%1").arg(i + 1), QString(), labelX[i], 6, bold16);
        lb->setAccessibleName(kNoResearch);
        lb->setAccessibleDescription(
            QStringLiteral("Сокращение времени роста исследованного растения %1").arg(i + 1));
        m_lbR[static_cast<size_t>(i)] = lb;
    }
    m_lbPoliv->setAccessibleDescription(QStringLiteral("Сокращение времени роста поливом"));
}

void TfmMain::buildKeyboardCommands() {
    const auto command = [this](const QList<QKeySequence>& keys, auto run) {
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, run);
    };
    // Shortcuts come before the focused control's own keys, so the pages switch also from the
    // crop grid (where Tab moves between cells) and from the text fields. Shift+Tab arrives as
    // Backtab from a real keyboard.
    command({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
            [this] { switchPage(1); });
    command({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
             QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
            [this] { switchPage(-1); });
    command({QKeySequence(Qt::Key_F6)}, [this] { moveFocusArea(1); });
    command({QKeySequence(Qt::SHIFT | Qt::Key_F6)}, [this] { moveFocusArea(-1); });
    // A control that the keyboard reaches on a page smaller than designed scrolls into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now)
            return;
        for (QScrollArea* scroller : m_pageScrolls) {
            if (!scroller || !scroller->widget() || !scroller->widget()->isAncestorOf(now))
                continue;
            // The whole control, or of a larger one its top left part (the scroll area's own
            // ensureWidgetVisible shows only a text field's cursor).
            const QRect r(now->mapTo(scroller->widget(), QPoint(0, 0)), now->size());
            const QSize view = scroller->viewport()->size();
            const int w = std::max(0, std::min(r.width(), view.width() - 2));
            const int h = std::max(0, std::min(r.height(), view.height() - 2));
            scroller->ensureVisible(r.left() + w / 2, r.top() + h / 2, w / 2 + 1, h / 2 + 1);
        }
    });
}

void TfmMain::switchPage(int step) {
    guarded(this, [&] {
        // A price edit is posted before its page goes; one that cannot be keeps the page.
        if (m_pageControl->currentIndex() == CropPage && m_dbgMain && !m_dbgMain->finishEdit())
            return;
        const int count = m_pageControl->count();
        m_pageControl->setCurrentIndex((m_pageControl->currentIndex() + step + count) % count);
    });
}

namespace {

bool takesKeyboardFocus(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled();
}

/** The control in `area` that the focus goes to: the one that had it last, else the first in
 *  the tab order. */
QWidget* focusTarget(QWidget* area) {
    if (QWidget* last = area->focusWidget(); last && last != area && takesKeyboardFocus(last))
        return last;
    for (QWidget* w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain())
        if (area->isAncestorOf(w) && takesKeyboardFocus(w))
            return w;
    return nullptr;
}

} // namespace

void TfmMain::moveFocusArea(int step) {
    QWidget* const areas[3] = {m_toolBar, m_pageControl->currentWidget(), m_linkStrip};
    QWidget* focus = QApplication::focusWidget();
    int at = -1;
    for (int i = 0; i < 3; ++i)
        if (focus && areas[i] && (areas[i] == focus || areas[i]->isAncestorOf(focus)))
            at = i;
    // The tab list belongs to the page area.
    if (at < 0 && focus && m_pageControl->isAncestorOf(focus))
        at = 1;
    if (at < 0)
        at = step > 0 ? 2 : 0;
    for (int tried = 0; tried < 3; ++tried) {
        at = (at + step + 3) % 3;
        if (QWidget* target = areas[at] ? focusTarget(areas[at]) : nullptr) {
            target->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

QWidget* TfmMain::page(Page p) {
    buildPage(p);
    return m_pages[static_cast<size_t>(p)];
}

bool TfmMain::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && m_state == StartupState::Created)
        FormActivate();
    return handled;
}

void TfmMain::fitIntoScreen() {
    QScreen* s = screen();
    if (!s)
        return;
    // The frame is known once the window system has framed the window; until then only the
    // platform's estimate.
    QMargins frame(geometry().left() - frameGeometry().left(),
                   geometry().top() - frameGeometry().top(),
                   frameGeometry().right() - geometry().right(),
                   frameGeometry().bottom() - geometry().bottom());
    if (frame.isNull() && windowHandle())
        frame = windowHandle()->frameMargins();
    const QRect client = fitIntoArea(size(), frame, s->availableGeometry());
    if (client.size() != size())
        resize(client.size());
    move(client.topLeft() - QPoint(frame.left(), frame.top()));
}

void TfmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Centred, and never larger than the screen's available area.
    fitIntoScreen();
    m_refitWithFrame = frameGeometry() == geometry();
    // A window that is shown but never activated (no window manager gives it the focus) still
    // gets its start-up load, once.
    QTimer::singleShot(0, this, [this] {
        if (m_state == StartupState::Created && isVisible())
            FormActivate();
    });
}

void TfmMain::FormActivate() {
    if (m_state != StartupState::Created)
        return;
    m_state = StartupState::Loading;
    bool completed = false;
    bool fileMissing = false;
    // The steps in their fixed order: the prices need the catalogue's rows, the toolbar shows
    // the settings the price file held, and NextNoteID is reset before the reminders raise it.
    guarded(this, [&] {
        // The grid's sort state: the first title click sorts ascending, whichever column.
        m_sortDesc = false;
        m_sortCol = kStartSortCol;
        if (LoadCatalogue(m_mdMain, m_folders.catalogue) == LoadOutcome::FileMissing) {
            fileMissing = true;
            MessageBox::error(QString::fromUtf16(kCatalogueMissingMessage), this);
            return;
        }
        // A catalogue without crops is a failed load rather than an empty table, whose close
        // would write the price file back without the player's prices.
        requireCrops(m_mdMain);
        if (LoadPrices(m_mdMain, m_settings, m_folders.files) == LoadOutcome::FileMissing) {
            fileMissing = true;
            MessageBox::error(QString::fromUtf16(kPricesMissingMessage), this);
            return;
        }
        PanelRefresh();
        startupOrderPage();
        startupSchedulePage();
        LoadNotes();
        completed = true;
    });
    // A close during the load (from a signal while one of its boxes was open) has already ended
    // the run.
    if (m_state == StartupState::Loading)
        m_state = completed ? StartupState::Running : StartupState::Failed;
    if (fileMissing) {
        endProgram();
        return;
    }
    if (m_state != StartupState::Running)
        return;
    connectAutosave();
    m_close.warnUnwritableFolders();
    showMissedReminders();
}

void TfmMain::connectAutosave() {
    // Never after a failed load, and never while a close runs (it may sit in one of its boxes)
    // or after it decided to end: the close writes everything itself.
    m_autosave = new Autosave(
        [this] { writePriceFile(m_mdMain, m_settings, m_folders.files); }, [this] { SaveNotes(); },
        [this] { return m_state == StartupState::Running && !m_close.isRunning(); },
        Autosave::kDelay, this);
    // Only a stored row is a change: a sort, the level filter and a locate move rows and the
    // cursor, which the file does not keep.
    connect(&m_mdMain, &CropTable::rowChanged, m_autosave, &Autosave::pricesChanged);
    // A reminder added, edited, deleted or fired; its sort and its current row are no change.
    const ReminderTable* mdDzin = &m_reminders.mdDzin();
    connect(mdDzin, &ReminderTable::rowInserted, m_autosave, &Autosave::notesChanged);
    connect(mdDzin, &ReminderTable::rowsInserted, m_autosave, &Autosave::notesChanged);
    connect(mdDzin, &ReminderTable::rowChanged, m_autosave, &Autosave::notesChanged);
    connect(mdDzin, &ReminderTable::rowRemoved, m_autosave, &Autosave::notesChanged);
    autosaveMemo();
}

void TfmMain::autosaveMemo() {
    if (m_autosave && m_notepad)
        connect(m_notepad->Memo(), &QPlainTextEdit::textChanged, m_autosave,
                &Autosave::notesChanged, Qt::UniqueConnection);
}

void TfmMain::endProgram() {
    // The load did not complete, so the close writes nothing; the last window closing ends the
    // event loop.
    close();
}

bool TfmMain::FormClose() {
    switch (m_state) {
    case StartupState::Running:
        break;
    case StartupState::Loading:
        m_state = StartupState::Closed;
        return true;
    case StartupState::Created:
    case StartupState::Failed:
    case StartupState::Closed:
        return true;
    }
    if (!m_close.run())
        return false;
    m_state = StartupState::Closed;
    return true;
}

bool TfmMain::writeBack(bool interactive) {
    // Stored data is only ever replaced by a run whose start-up load completed.
    if (m_state != StartupState::Running)
        return true;
    switch (m_close.writeBack(interactive)) {
    case CloseSequence::SessionSave::Written:
        return true;
    case CloseSequence::SessionSave::Ended:
        m_state = StartupState::Closed;
        return true;
    case CloseSequence::SessionSave::Failed:
        break;
    }
    return false;
}

CloseSequence::Hooks TfmMain::closeHooks() {
    CloseSequence::Hooks hooks;
    hooks.writePrices = [this](const QString& dir) {
        // SavePrices leaves the rows in crop-id order, also when its write fails, and a close
        // that keeps the window open leaves them so: the titles and the next title click go on
        // from that order, as after a click on the title whose click sorts by crop id.
        const auto shown = qScopeGuard([this] {
            m_dbgMain->showSortOrder(m_dbgMain->titles()->logicalIndex(kIdSortPosition),
                                     Qt::AscendingOrder);
            m_sortCol = kIdSortPosition;
            m_sortDesc = true;
        });
        SavePrices(m_mdMain, m_settings, dir);
    };
    hooks.writeNotes = [this] { SaveNotes(); };
    hooks.writeNotesCopy = [this](const QString& folder) {
        tillmark::writeNotesCopy(m_reminders, folder, memoText());
    };
    hooks.abandoned = [this] {
        if (m_autosave)
            m_autosave->resume();
    };
    return hooks;
}

void TfmMain::closeEvent(QCloseEvent* event) {
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

void TfmMain::saveOnQuit() {
    if (m_state == StartupState::Running)
        FormClose();
}

void TfmMain::PanelRefresh() {
    const int ids[3] = {m_settings.ResID1, m_settings.ResID2, m_settings.ResID3};
    const int percents[3] = {m_settings.ResProc1, m_settings.ResProc2, m_settings.ResProc3};
    for (size_t i = 0; i < 3; ++i) {
        if (ids[i] == 0) {
            m_imR[i]->clear();
            // An empty slot still reads as one.
            m_imR[i]->setAccessibleName(kNoResearch);
            m_lbR[i]->clear();
            m_lbR[i]->setAccessibleName(kNoResearch);
        } else {
            const QPixmap picture = m_ilMain.forCrop(ids[i]);
            // A screen reader names the researched crop the picture shows.
            m_imR[i]->setAccessibleName(cropNames().value(ids[i] - 1));
            if (picture.isNull())
                m_imR[i]->clear();
            else
                m_imR[i]->setPixmap(picture);
            m_lbR[i]->setText(QString::number(percents[i]) + QLatin1Char('%'));
            m_lbR[i]->setAccessibleName(QString());
        }
        m_lbR[i]->adjustSize();
    }
    // Wider than int: a hand-edited bonus near the integer limit must not overflow.
    m_lbPoliv->setText(QStringLiteral("Полив: ") +
                       QString::number(static_cast<qint64>(m_settings.Poliv) + 5) +
                       QLatin1Char('%'));
    m_lbPoliv->adjustSize();
}

void TfmMain::RecalcRefresh() {
    tillmark::RecalcRefresh(m_mdMain, m_settings);
}

void TfmMain::btPrefClick() {
    guarded(this, [&] {
        if (!m_fmPref && m_makePref)
            m_fmPref = std::exchange(m_makePref, nullptr)();
        if (!m_fmPref || m_fmPref->run(m_settings) != QDialog::Accepted)
            return;
        m_settings = m_fmPref->settings();
        if (m_autosave)
            m_autosave->pricesChanged();
        m_mdMain.setLevelLimit(m_settings.LvlLimit);
        m_mdMain.first();
        PanelRefresh();
        // Before the recalculation, which an unreadable crop may stop.
        if (m_planPage)
            m_planPage->settingsChanged();
        RecalcRefresh();
    });
}

void TfmMain::onTitleClicked(int logicalIndex) {
    guarded(this, [&] {
        // A price edit is posted to its own row before the rows move.
        if (!m_dbgMain->finishEdit())
            return;
        dbgMainTitleBtnClick(m_dbgMain->titles()->visualIndex(logicalIndex),
                             CropModel::fieldOfColumn(logicalIndex));
    });
}

void TfmMain::dbgMainTitleBtnClick(int position, CropField field) {
    if (position != m_sortCol)
        m_sortDesc = false;
    const CropField sortField = position == kIdSortPosition ? CropField::fID : field;
    {
        const BusyPointer busy(m_mdMain.rowCount() >= kBusySortRows);
        m_mdMain.sort(sortField, m_sortDesc);
    }
    m_mdMain.first();
    m_dbgMain->showSortOrder(m_dbgMain->titles()->logicalIndex(position),
                             m_sortDesc ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_sortDesc = !m_sortDesc;
    m_sortCol = position;
}

void TfmMain::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // A window manager frames the window only after it is shown: fit once more with that frame.
    if (m_refitWithFrame && frameGeometry() != geometry()) {
        m_refitWithFrame = false;
        fitIntoScreen();
    }
}

void TfmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange ||
        event->type() == QEvent::PaletteChange) {
        // The window keeps the button face of the palette in force, also of one set later.
        if (palette().color(QPalette::Window) != palette().color(QPalette::Button))
            setPalette(withButtonFace(palette())); // comes back here as a palette change
    }
}

void TfmMain::showAbout() {
    about::showAboutBox(m_folders.files, this);
}

} // namespace tillmark
