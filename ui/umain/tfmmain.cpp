#include "umain/tfmmain.h"

#include "base/rescuefolder.h"
#include "base/systemerror.h"
#include "base/textfile.h"
#include "crops/catalogue.h"
#include "crops/pricefile.h"
#include "crops/profit.h"
#include "common/errorguard.h"
#include "common/messagebox.h"
#include "umain/notepad/notepadpage.h"
#include "umain/orders/orderpage.h"
#include "umain/schedule/schedulepage.h"
#include "umain/crops/cropgrid.h"
#include "umain/crops/cropheader.h"
#include "umain/crops/cropmodel.h"
#include "umain/linklabel.h"
#include "umain/linksettings.h"
#include "common/placement.h"
#include "common/uifonts.h"
#include "upref/tfmpref.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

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
    : QMainWindow(parent), m_programDir(std::move(programDir)), m_fs(std::move(fs)),
      m_mdMain(m_settings, m_fs), m_reminders(m_fs, m_clock, m_sound, m_tlTimers) {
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

    // Each page's content fills its tab.
    auto fill = [this](Page p, QWidget* content) {
        auto* layout = new QVBoxLayout(m_pages[p]);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    };
    m_notepad = new tillmark::NotepadPage(m_reminders, m_fs, m_pages[NotepadPage]);
    fill(NotepadPage, m_notepad);
    m_orderPage = new tillmark::OrderPage(m_mdMain, m_fs, m_pages[OrderPage]);
    fill(OrderPage, m_orderPage);
    m_schedulePage = new tillmark::SchedulePage(m_mdMain, m_fs, m_pages[SchedulePage]);
    fill(SchedulePage, m_schedulePage);
    m_dbgMain = new CropGrid(m_mdMain, m_pages[CropPage]);
    m_dbgMain->setObjectName(QStringLiteral("dbgMain"));
    m_dbgMain->setAccessibleName(QStringLiteral("Растения"));
    fill(CropPage, m_dbgMain);
    m_pageControl->setCurrentIndex(CropPage);
    connect(m_pageControl, &QTabWidget::currentChanged, this, &TfmMain::PageControl1Change);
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

void TfmMain::startupOrderPage() {
    m_orderPage->initAtStartup();
}

void TfmMain::startupSchedulePage() {
    m_schedulePage->initAtStartup();
}

void TfmMain::setNoteEditDialog(TfmNoteEdit* dialog) {
    m_notepad->setNoteEditDialog(dialog);
}

void TfmMain::LoadNotes() {
    NotesLoad load;
    try {
        m_reminders.LoadNotes(m_programDir, load);
    } catch (...) {
        // The memo is read before a reminder file can fail: show what was loaded.
        m_notepad->setMemoText(load.memo);
        throw;
    }
    m_notepad->setMemoText(load.memo);
    if (load.memoUnreadable)
        MessageBox::information(load.memoMessage, this);
}

void TfmMain::SaveNotes() {
    m_reminders.SaveNotes(m_programDir, m_notepad->memoText());
}

void TfmMain::buildToolBar(QWidget* bar) {
    m_btPref = new QToolButton(bar);
    m_btPref->setObjectName(QStringLiteral("btPref"));
    m_btPref->setText(QStringLiteral("Настройки"));
    m_btPref->setIcon(QIcon(QStringLiteral(":/buttons/pref.png")));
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
    m_label2->setTextFormat(Qt::PlainText);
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
    guarded(this, [&] {
        activateKeyboardLayout(); // 1
        m_sortDesc = false;       // 2
        m_sortCol = kStartSortCol;
        if (LoadCatalogue(m_mdMain, m_programDir) == LoadOutcome::FileMissing) { // 3
            fileMissing = true;
            MessageBox::error(QString::fromUtf16(kCatalogueMissingMessage), this);
            return;
        }
        if (LoadPrices(m_mdMain, m_settings, m_programDir) == LoadOutcome::FileMissing) { // 4
            fileMissing = true;
            MessageBox::error(QString::fromUtf16(kPricesMissingMessage), this);
            return;
        }
        PanelRefresh();        // 5
        startupOrderPage();    // 6
        startupSchedulePage(); // 7
        LoadNotes();           // 8
        completed = true;
    });
    // A close during the load (from a signal while one of its boxes was open) has already ended
    // the run.
    if (m_state == StartupState::Loading)
        m_state = completed ? StartupState::Running : StartupState::Failed;
    if (fileMissing)
        endProgram();
    else if (m_state == StartupState::Running)
        warnUnwritableFolders();
}

void TfmMain::warnUnwritableFolders() {
    // Said once, at start, rather than only at the close, when the work is done.
    // The notes folder lies inside the program directory; one that is missing is made there.
    const QString notes = QDir(m_programDir).filePath(QString::fromUtf16(kNotesFolder));
    QString problem;
    for (const QString& folder : {m_programDir, notes}) {
        if (folder == notes && !QFileInfo(notes).isDir())
            break;
        if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
            problem = folderNotWritableMessage(folder, errno);
            break;
        }
    }
    if (problem.isEmpty())
        return;
    MessageBox::information(
        problem +
            QStringLiteral("\nЦены, настройки, заметки и блокнот нельзя будет сохранить на "
                           "месте; при закрытии программа предложит записать их копию в папку\n%1")
                .arg(QDir::toNativeSeparators(
                    QFileInfo(rescueFolder(QDateTime::currentDateTime())).absolutePath())),
        this);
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
    // A close requested from inside one of this close's boxes is decided by the running one.
    if (m_closing)
        return false;
    m_closing = true;
    const auto closed = qScopeGuard([this] { m_closing = false; });
    bool stopped = false;
    QString error;
    while (!writeBackReporting(&error)) {
        const QString folder = rescueFolder(QDateTime::currentDateTime());
        MessageBox::CloseChoice choice = MessageBox::CloseChoice::Rescue;
        // After a stop signal the save is tried once more; a second failure goes straight to
        // the rescue copy, as nobody may be there to answer.
        if (!stopped) {
            m_closeBoxOpen = true;
            choice = MessageBox::failedClose(error, QDir::toNativeSeparators(folder), this);
            m_closeBoxOpen = false;
        }
        switch (choice) {
        case MessageBox::CloseChoice::Retry:
            continue;
        case MessageBox::CloseChoice::Stop:
            stopped = true;
            continue;
        case MessageBox::CloseChoice::Unanswered:
            return false;
        case MessageBox::CloseChoice::Rescue:
            break;
        }
        QString rescueError;
        if (!writeRescueCopy(folder, &rescueError)) {
            MessageBox::error(rescueError, this);
            return false;
        }
        break;
    }
    m_state = StartupState::Closed;
    return true;
}

bool TfmMain::writeBackReporting(QString* error) {
    // Stored data is only ever replaced by a run whose start-up load completed.
    if (m_state != StartupState::Running)
        return true;
    try {
        SavePrices(m_mdMain, m_settings, m_programDir); // 1
        SaveNotes();                                    // 2
        return true;
    } catch (const Error& e) {
        *error = e.message();
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
    }
    return false;
}

bool TfmMain::writeBack(bool interactive) {
    if (m_closing)
        return false;
    QString error;
    if (writeBackReporting(&error))
        return true;
    if (interactive)
        return FormClose();
    QString rescueError;
    if (!writeRescueCopy(rescueFolder(QDateTime::currentDateTime()), &rescueError))
        return false;
    m_state = StartupState::Closed;
    return true;
}

bool TfmMain::writeRescueCopy(const QString& folder, QString* error) {
    try {
        makeFolders(folder);
        SavePrices(m_mdMain, m_settings, folder);
        m_reminders.writeNotesCopy(QDir(folder).filePath(QString::fromUtf16(kNotesFolder)),
                                   m_notepad->memoText());
        return true;
    } catch (const Error& e) {
        *error = e.message() + QStringLiteral("\nКопию сохранить не удалось; программа "
                                              "остаётся открытой.");
    }
    return false;
}

bool TfmMain::stopRequested() {
    if (m_closeBoxOpen)
        return !MessageBox::answerFailedClose(MessageBox::CloseChoice::Stop);
    if (m_closing)
        return false;
    return close();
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
            m_imR[i]->setAccessibleName(TfmPref::cropNames().value(ids[i] - 1));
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
    tillmark::RecalcRefresh(m_mdMain);
}

void TfmMain::btPrefClick() {
    guarded(this, [&] {
        if (!m_fmPref)
            return;
        if (m_fmPref->run(m_settings) != QDialog::Accepted) // 1
            return;
        m_settings.LvlLimit = m_fmPref->levelIndex() + 1;   // 2
        m_mdMain.first();                                   // 3
        m_settings.ResProc1 = m_fmPref->researchPercent(0); // 4
        m_settings.ResProc2 = m_fmPref->researchPercent(1);
        m_settings.ResProc3 = m_fmPref->researchPercent(2);
        m_settings.Poliv = m_fmPref->poliv();
        int* ids[3] = {&m_settings.ResID1, &m_settings.ResID2, &m_settings.ResID3}; // 5
        int* percents[3] = {&m_settings.ResProc1, &m_settings.ResProc2, &m_settings.ResProc3};
        for (int slot = 0; slot < 3; ++slot) {
            const int index = m_fmPref->researchIndex(slot);
            if (index < 0) {
                *ids[slot] = 0;
                *percents[slot] = 0;
            } else {
                *ids[slot] = index + TfmPref::kFirstResearchId;
            }
        }
        PanelRefresh();  // 6
        RecalcRefresh(); // 7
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

void TfmMain::PageControl1Change(int) {}

} // namespace tillmark
