#include "umain/tfmmain.h"

#include "common/errorguard.h"
#include "common/messagebox.h"
#include "common/placement.h"
#include "common/uifonts.h"
#include "crops/catalogue.h"
#include "crops/cropnames.h"
#include "crops/pricefile.h"
#include "crops/profit.h"
#include "umain/crops/cropgrid.h"
#include "umain/crops/cropheader.h"
#include "umain/crops/cropmodel.h"
#include "umain/linklabel.h"
#include "umain/linksettings.h"
#include "umain/notepad/notepadpage.h"
#include "umain/orders/orderpage.h"
#include "umain/schedule/schedulepage.h"
#include "upref/tfmpref.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QDesktopServices>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace tillmark {

namespace {

constexpr int kClientWidth = 712;
constexpr int kClientHeight = 512;
constexpr int kToolBarHeight = 35;
constexpr int kLinkStripHeight = 32;
// Grid position whose title click sorts by crop id rather than by the column's own field.
constexpr int kIdSortPosition = 7;
// Start-up sort state: the first click sorts ascending whichever column it hits.
constexpr int kStartSortCol = 6;

const QColor kLinkColour(240, 200, 36);
const QColor kLinkHoverColour(0, 0, 255); // clBlue
const QColor kGreen(0, 128, 0);           // clGreen
const QColor kYellow(255, 255, 0);        // clYellow

void setTextColour(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

} // namespace

TfmMain::TfmMain(QString programDir, FormatSettings fs, QWidget* parent)
    : QMainWindow(parent), m_programDir(std::move(programDir)), m_fs(std::move(fs)), m_mdMain(m_fs),
      m_reminders(m_fs, m_clock, m_sound, m_tlTimers) {
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Грядия - Рентабельность поля"));
    setFont(msSansSerif(11));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* toolBar = new QWidget(central);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setFixedHeight(kToolBarHeight);
    buildToolBar(toolBar);
    column->addWidget(toolBar);

    m_pageControl = new QTabWidget(central);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    const QString captions[4] = {QStringLiteral("Данные"), QStringLiteral("Блокнот"),
                                 QStringLiteral("Покупки симов"), QStringLiteral("Время роста")};
    for (int i = 0; i < 4; ++i) {
        m_pages[static_cast<size_t>(i)] = new QWidget(m_pageControl);
        m_pages[static_cast<size_t>(i)]->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        m_pageControl->addTab(m_pages[static_cast<size_t>(i)], captions[i]);
    }
    // The sound opens while the window is created; without it the window is not usable.
    m_creationError = m_sound.open(m_programDir);

    // The crop page is the one shown at start; the others are built when first needed, so that
    // the window's first picture does not wait for them.
    m_dbgMain = new CropGrid(m_mdMain, m_settings, m_pages[CropPage]);
    m_dbgMain->setObjectName(QStringLiteral("dbgMain"));
    m_dbgMain->setAccessibleName(QStringLiteral("Растения"));
    auto* cropLayout = new QVBoxLayout(m_pages[CropPage]);
    cropLayout->setContentsMargins(0, 0, 0, 0);
    cropLayout->addWidget(m_dbgMain);
    m_pageControl->setCurrentIndex(CropPage);
    // Built before the page becomes visible, so that it is never shown empty.
    connect(m_pageControl, &QTabWidget::currentChanged, this,
            [this](int index) { buildPage(static_cast<Page>(index)); });
    connect(m_pageControl, &QTabWidget::currentChanged, this, &TfmMain::PageControl1Change);
    m_reminders.setPresenter(&m_firstPresenter);
    connect(m_dbgMain->titles(), &QHeaderView::sectionClicked, this, &TfmMain::onTitleClicked);
    column->addWidget(m_pageControl, 1);

    auto* linkStrip = new QWidget(central);
    linkStrip->setObjectName(QStringLiteral("pnLink"));
    linkStrip->setFixedHeight(kLinkStripHeight);
    buildLinkStrip(linkStrip);
    column->addWidget(linkStrip);

    setCentralWidget(central);
    resize(kClientWidth, kClientHeight);
}

TfmMain::~TfmMain() {
    // The pages read members (mdMain, the reminders) that die before the base class deletes
    // the children.
    delete m_dbgMain;
    delete m_notepad;
    delete m_orderPage;
    delete m_schedulePage;
}

void TfmMain::buildPage(Page p) {
    QWidget* content = nullptr;
    switch (p) {
    case CropPage:
        return;
    case NotepadPage:
        if (m_notepad)
            return;
        m_notepad = new tillmark::NotepadPage(m_reminders, m_fs, m_pages[NotepadPage]);
        if (m_makeNoteEdit)
            m_notepad->setNoteEditDialog(m_makeNoteEdit);
        m_notepad->setMemoText(m_memo);
        m_memo.clear();
        content = m_notepad;
        break;
    case OrderPage:
        if (m_orderPage)
            return;
        m_orderPage = new tillmark::OrderPage(m_mdMain, m_fs, m_pages[OrderPage]);
        if (m_orderPageStarted)
            m_orderPage->initAtStartup();
        content = m_orderPage;
        break;
    case SchedulePage:
        if (m_schedulePage)
            return;
        m_schedulePage =
            new tillmark::SchedulePage(m_mdMain, m_settings, m_clock, m_fs, m_pages[SchedulePage]);
        if (m_scheduleStart) {
            // What the start-up step set: the moment of the start-up, not that of the first look.
            const QDateTime at = fromDateTimeValue(*m_scheduleStart);
            m_schedulePage->dtTime()->setTime(at.time());
            m_schedulePage->dtDate()->setDate(at.date());
        }
        content = m_schedulePage;
        break;
    }
    auto* layout = new QVBoxLayout(m_pages[p]);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // A child added to a shown parent stays hidden until shown itself.
    if (m_pages[p]->isVisible())
        content->show();
}

tillmark::NotepadPage* TfmMain::notepad() const {
    // Building on demand changes no observable state: the page shows what it would have shown.
    const_cast<TfmMain*>(this)->buildPage(NotepadPage);
    return m_notepad;
}

tillmark::OrderPage* TfmMain::orderPage() const {
    const_cast<TfmMain*>(this)->buildPage(OrderPage);
    return m_orderPage;
}

tillmark::SchedulePage* TfmMain::schedulePage() const {
    const_cast<TfmMain*>(this)->buildPage(SchedulePage);
    return m_schedulePage;
}

void TfmMain::FirstReminderPresenter::showReminder(const QString& text) {
    // The page takes the reminders' presenter over when it is built.
    m_w.notepad()->showReminder(text);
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

void TfmMain::setNoteEditDialog(std::function<TfmNoteEdit*()> make) {
    m_makeNoteEdit = std::move(make);
    if (m_notepad)
        m_notepad->setNoteEditDialog(m_makeNoteEdit);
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
        m_reminders.LoadNotes(m_programDir, load);
    } catch (...) {
        // The memo is read before a reminder file can fail: show what was loaded.
        showMemo();
        throw;
    }
    showMemo();
    if (load.memoUnreadable)
        MessageBox::information(load.memoMessage, this);
}

void TfmMain::SaveNotes() {
    // An unbuilt notepad page still holds the memo as it was read.
    m_reminders.SaveNotes(m_programDir, m_notepad ? m_notepad->memoText() : m_memo);
}

void TfmMain::buildToolBar(QWidget* bar) {
    m_btPref = new QToolButton(bar);
    m_btPref->setObjectName(QStringLiteral("btPref"));
    m_btPref->setText(QStringLiteral("Настройки"));
    QIcon prefIcon;
    prefIcon.addFile(QStringLiteral(":/buttons/pref.png"), QSize(26, 26));
    m_btPref->setIcon(prefIcon);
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
        m_imR[static_cast<size_t>(i)] = im;
        m_lbR[static_cast<size_t>(i)] =
            placedLabel(pntop, QStringLiteral("lbR%1").arg(i + 1), QString(), labelX[i], 6, bold16);
    }
}

void TfmMain::buildLinkStrip(QWidget* strip) {
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, kGreen);
    strip->setPalette(pal);

    const QFont linkFont = arial(19);
    m_label2 = new LinkLabel(QString::fromUtf16(link::kHostName), strip);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setFont(linkFont);
    m_label2->move(149, 4);
    m_label2->adjustSize();
    setTextColour(m_label2, kLinkColour);
    connect(m_label2, &LinkLabel::mouseEntered, this, &TfmMain::Label2MouseEnter);
    connect(m_label2, &LinkLabel::mouseLeft, this, &TfmMain::Label2MouseLeave);
    connect(m_label2, &LinkLabel::clicked, this, &TfmMain::Label2Click);

    QLabel* label3 = placedLabel(strip, QStringLiteral("Label3"), QStringLiteral("- сайт о Грядии"),
                                 304, 4, linkFont);
    setTextColour(label3, kLinkColour);
    QLabel* label1 =
        placedLabel(strip, QStringLiteral("Label1"), QStringLiteral("v 0.5"), 673, 8, arial(13));
    setTextColour(label1, kYellow);
}

QWidget* TfmMain::page(Page p) const {
    const_cast<TfmMain*>(this)->buildPage(p);
    return m_pages[static_cast<size_t>(p)];
}

bool TfmMain::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && m_state == StartupState::Created)
        FormActivate();
    return handled;
}

void TfmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (QScreen* s = screen()) {
        // Centred; on a screen smaller than the window its top left corner stays visible.
        const QRect available = s->availableGeometry();
        QRect frame = frameGeometry();
        frame.moveCenter(available.center());
        move(std::max(frame.left(), available.left()), std::max(frame.top(), available.top()));
    }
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
        activateKeyboardLayout();
        // The grid's sort state: the first title click sorts ascending, whichever column.
        m_sortDesc = false;
        m_sortCol = kStartSortCol;
        if (LoadCatalogue(m_mdMain, m_programDir) == LoadOutcome::FileMissing) {
            fileMissing = true;
            MessageBox::error(QString::fromUtf16(kCatalogueMissingMessage), this);
            return;
        }
        if (LoadPrices(m_mdMain, m_settings, m_programDir) == LoadOutcome::FileMissing) {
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
    if (fileMissing)
        endProgram();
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
    const bool written = writeBack();
    if (written)
        m_state = StartupState::Closed;
    return written;
}

bool TfmMain::writeBack() {
    // Stored data is only ever replaced by a run whose start-up load completed.
    if (m_state != StartupState::Running)
        return true;
    return guarded(this, [&] {
        // The close writes the settings and prices, then the reminders and the memo.
        SavePrices(m_mdMain, m_settings, m_programDir);
        SaveNotes();
    });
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
            m_imR[i]->setAccessibleName(QString());
            m_lbR[i]->clear();
        } else {
            const QPixmap picture = m_ilMain.forCrop(ids[i]);
            // A screen reader names the researched crop the picture shows.
            m_imR[i]->setAccessibleName(cropNames().value(ids[i] - 1));
            if (picture.isNull())
                m_imR[i]->clear();
            else
                m_imR[i]->setPixmap(picture);
            m_lbR[i]->setText(QString::number(percents[i]) + QLatin1Char('%'));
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
        m_mdMain.setLevelLimit(m_settings.LvlLimit);
        m_mdMain.first();
        PanelRefresh();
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
    m_mdMain.sort(sortField, m_sortDesc);
    m_mdMain.first();
    m_sortDesc = !m_sortDesc;
    m_sortCol = position;
}

void TfmMain::Label2MouseEnter() {
    QFont f = m_label2->font();
    f.setUnderline(true);
    m_label2->setFont(f);
    setTextColour(m_label2, kLinkHoverColour);
    m_label2->setCursor(Qt::PointingHandCursor);
}

void TfmMain::Label2MouseLeave() {
    QFont f = m_label2->font();
    f.setUnderline(false);
    m_label2->setFont(f);
    setTextColour(m_label2, kLinkColour);
    m_label2->setCursor(Qt::ArrowCursor);
}

void TfmMain::Label2Click() {
    // The outcome is of no interest: a failure to open the site is ignored.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(link::kAddress)));
}

// Changing pages runs none of the program's logic; the handler stays as the page control's
// change event, for anything that must follow the page in future.
void TfmMain::PageControl1Change(int) {}

} // namespace tillmark
