// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up load and close sequence of the main window: their order, the program directory, the
// failures that end the program or keep it open, and the stop signals of the real program.
#include "base/error.h"
#include "common/messagebox.h"
#include "crops/catalogue.h"
#include "crops/pricefile.h"
#include "ordergrid.h"
#include "uitestsupport.h"
#include "umain/crops/cropgrid.h"
#include "umain/crops/cropheader.h"
#include "umain/crops/cropmodel.h"
#include "umain/notepad/notepadpage.h"
#include "umain/notepad/remindermodel.h"
#include "umain/orders/orderpage.h"
#include "umain/schedule/schedulepage.h"
#include "umain/tfmmain.h"

#include <QDateEdit>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>
#include <csignal>
#include <memory>

using namespace tillmark;
using namespace tillmark::test;

namespace {

using State = TfmMain::StartupState;

// The tests derive sizes from this list: kCatalogue.size() is what the dataset holds, while the
// grid shows just the six crops that pass level limit 3.
const QStringList kCatalogue = eightCrops();
// Level limit 3, watering 20, research: crop 8 by 30 %, slot 2 empty, crop 7 by 10 %.
const QString kSettingsLine = QStringLiteral("3|20|8|0|7|30|0|10|");
const QStringList kPrices = {
    kSettingsLine,      QStringLiteral("10"), QStringLiteral("6"),  QStringLiteral("13,5"),
    QString(),          QStringLiteral("31"), QStringLiteral("19"), QStringLiteral("10"),
    QStringLiteral("9")};
// What the close writes back: the same settings, the empty price as 0, "13,5" unchanged.
const QStringList kPricesWritten = {
    kSettingsLine,          QStringLiteral("10"), QStringLiteral("6"),
    QStringLiteral("13,5"), QStringLiteral("0"),  QStringLiteral("31"),
    QStringLiteral("19"),   QStringLiteral("10"), QStringLiteral("9")};

/** A main window whose contributed steps record when they run and what they find. */
class RecordingMain : public TfmMain {
public:
    using TfmMain::TfmMain;

    // Log of the overridden steps in call order. A test that looks at a close clears it first, so
    // that the start-up's entries do not mix with those of the close.
    QStringList steps;
    // The label is read at the moment the order page's step runs. Reading it after the start-up
    // could not tell whether the toolbar was refreshed before or after that step.
    QString polivAtOrderPage;
    // Stays in force until a test resets it, unlike the counter below, which runs out by itself.
    bool failSaveNotes = false;
    /** How many more SaveNotes calls fail (after which they succeed again). */
    int saveNotesFailures = 0;

protected:
    // The overrides do not call the base class, so in this window the order and schedule pages are
    // not prepared and no notes are read or written. A test that needs the real steps has to use
    // TfmMain itself.
    void startupOrderPage() override {
        steps << QStringLiteral("order");
        polivAtOrderPage = findChild<QLabel*>(QStringLiteral("lbPoliv"))->text();
    }
    void startupSchedulePage() override { steps << QStringLiteral("schedule"); }
    void LoadNotes() override { steps << QStringLiteral("loadNotes"); }
    // The step is logged before anything can throw, so failed attempts count too. With
    // saveNotesFailures at 2, calls one and two throw, the third returns, and the log holds three
    // entries.
    void SaveNotes() override {
        steps << QStringLiteral("saveNotes");
        // The counter goes down before the throw; otherwise a single failure would repeat for ever
        // and a retry could not succeed.
        if (saveNotesFailures > 0) {
            --saveNotesFailures;
            throw Error(QStringLiteral("Не удалось записать файл \"notes/note.not\": нет места "
                                       "на устройстве."));
        }
        if (failSaveNotes)
            throw Error(QStringLiteral("Cannot write file \"notes/note.not\"."));
    }
};

// The window that a stop signal reaches while a failed-close box is "open".
TfmMain* g_stopTarget = nullptr;
// Runs from inside the open box, while close() is still on the stack. The stop request must return
// false there, because the close has not finished yet; the outer close sequence carries on with
// it. With no target set this does nothing, which lets tests use the hook just for its timing.
void stopWhileOpen(MessageBox::Kind, const QString&) {
    if (g_stopTarget)
        QVERIFY(!g_stopTarget->stopRequested());
}

// As stopWhileOpen, once the clock has passed into the next second: a box that stays open.
void stopInTheNextSecond(MessageBox::Kind kind, const QString& text) {
    // Rescue folders are named to the second, so a name worked out again after this wait would
    // differ from the one in the box. The wait ends as soon as the second changes, normally within
    // one second; 3000 ms is the upper bound.
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    QVERIFY(QTest::qWaitFor([&] { return QDateTime::currentSecsSinceEpoch() != second; }, 3000));
    stopWhileOpen(kind, text);
}

// The one rescue folder under the state folder, or an empty text.
QString onlyRescueFolder(const QString& state) {
    // Both no folder and more than one give an empty text, so a non-empty result also proves that
    // no second copy was made.
    const QDir rescue(QDir(state).filePath(QStringLiteral("tillmark/rescue")));
    const QStringList made = rescue.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return made.size() == 1 ? rescue.filePath(made[0]) : QString();
}

// True for a failed or closed run as well as for a running one. A wait on it therefore ends when
// the load fails instead of timing out, and the test must compare the state itself afterwards.
bool started(const TfmMain& w) {
    return w.startupState() != State::Created && w.startupState() != State::Loading;
}

// Reads the texts through the grid's model, so the result follows the order and the filter in use
// at that moment, not the order of the catalogue file.
QStringList gridColumn(const TfmMain& w, int column) {
    QStringList out;
    const CropModel* m = w.dbgMain()->cropModel();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->cellText(r, column);
    return out;
}

} // namespace

// Each test builds its own program directory and window. The message box settings, the stop target
// and the environment belong to the whole process, so they are reset between tests.
class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_state; // XDG_STATE_HOME, fresh for every test

private Q_SLOTS:
    // No test clicks a box. What was shown is read back with takeShown(), and the answers to a
    // failed-close box come from setCloseChoices().
    void initTestCase() { MessageBox::setAutoAnswer(true); }
    // The reset is done before each test rather than after it, because a failed QVERIFY or
    // QCOMPARE leaves a test at once. Without it, boxes or choices left over would reach the next
    // test, and g_stopTarget could point to a window that is gone.
    void init() {
        MessageBox::takeShown();
        MessageBox::setCloseChoices({});
        MessageBox::setWhileOpen(nullptr);
        g_stopTarget = nullptr;
        // Replacing the pointer deletes the previous test's folder along with any rescue copy in
        // it, so onlyRescueFolder() cannot count an old one.
        m_state = std::make_unique<QTemporaryDir>();
        QVERIFY(m_state->isValid());
        // Has to be set before a test creates its window, so that rescue copies land in the
        // temporary folder. The program started by the signal test inherits it too.
        qputenv("XDG_STATE_HOME", m_state->path().toLocal8Bit());
    }

    void loadRunsItsStepsInOrderAndShowsTheStoredLevel() {
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), kCatalogue);
        dir.writeLines(QStringLiteral("Prices.old"), kPrices);
        RecordingMain w(dir.path(), FormatSettings::russian());
        QCOMPARE(w.startupState(), State::Created);
        QVERIFY(w.steps.isEmpty()); // nothing is read before the window is shown

        // Showing the window is what sets off the load, so the state is still Created before this
        // line. The wait is needed because the load may finish after show() has returned.
        QVERIFY(showAndWait(w, [&] { return started(w); }));
        QCOMPARE(w.startupState(), State::Running);
        QCOMPARE(MessageBox::takeShown(), QStringList());
        // The whole list is compared, so a step that is missing, repeated or out of order fails
        // alike.
        QCOMPARE(w.steps, (QStringList{QStringLiteral("order"), QStringLiteral("schedule"),
                                       QStringLiteral("loadNotes")}));
        // The order page's step comes after the toolbar refresh.
        QCOMPARE(w.polivAtOrderPage, QStringLiteral("Полив: 25%"));

        QCOMPARE(w.settings(), (Settings{3, 20, 8, 0, 7, 30, 0, 10}));
        QVERIFY(!w.SortDesc());
        QCOMPARE(w.SortCol(), 6);
        // Levels up to 3 in catalogue order; the stored prices with profitability recomputed by
        // the watering read first (072:00, price 10, yield 5, area 2, watering 20: 10.32).
        QCOMPARE(gridColumn(w, 0),
                 (QStringList{QStringLiteral("Морковь"), QStringLiteral("Салат"),
                              QStringLiteral("Огурец"), QStringLiteral("Редиска"),
                              QStringLiteral("Клубника"), QStringLiteral("Помидор")}));
        // An empty price stays empty in the grid, although the close writes it as 0. The first
        // four rows are enough to cover a whole number, a decimal comma and the empty price.
        QCOMPARE(gridColumn(w, 1).mid(0, 4), (QStringList{QStringLiteral("10"), QStringLiteral("6"),
                                                          QStringLiteral("13,5"), QString()}));
        QCOMPARE(w.dbgMain()->cropModel()->cellText(0, 3), QStringLiteral("10,32"));
        // Row 3 is the crop with the empty price: its profitability is shown as 0, not left blank.
        QCOMPARE(w.dbgMain()->cropModel()->cellText(3, 3), QStringLiteral("0"));
        // The three labels follow the slots of the settings line: crop 8 with 30, no crop with 0,
        // crop 7 with 10. The empty slot shows no text rather than "0%".
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lbR1"))->text(), QStringLiteral("30%"));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lbR2"))->text(), QString());
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lbR3"))->text(), QStringLiteral("10%"));
        // The dataset's cursor and the grid's current row must agree after the load, since both
        // stand for the selected crop.
        QCOMPARE(w.mdMain().currentVisiblePosition(), 0);
        QCOMPARE(w.dbgMain()->currentIndex().row(), 0);
    }

    // The notepad is left unseen in one case because a close must then keep the notes and the
    // reminder although their page was never opened.
    void pagesFirstShownAfterTheStartupShowWhatItGaveThem_data() {
        QTest::addColumn<bool>("withReminder");
        QTest::addColumn<bool>("showNotepad");
        QTest::newRow("no reminder, notepad looked at") << false << true;
        QTest::newRow("a reminder, notepad looked at") << true << true;
        QTest::newRow("notepad never looked at") << true << false;
    }
    // Uses the real TfmMain, since RecordingMain would skip the very steps whose results are
    // looked at here. The pages are opened after the start-up, so what they show has to have been
    // given to them while they were hidden.
    void pagesFirstShownAfterTheStartupShowWhatItGaveThem() {
        QFETCH(bool, withReminder);
        QFETCH(bool, showNotepad);
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), kCatalogue);
        dir.writeLines(QStringLiteral("Prices.old"), kPrices);
        writeFile(dir.file(QStringLiteral("notes/note.not")),
                  crlfBytes({QStringLiteral("памятка"), QStringLiteral("вторая строка")}));
        // The date lies far ahead, so that the reminder does not fall due during the test and
        // stays listed until the close.
        if (withReminder)
            dir.writeLines(QStringLiteral("notes/4.zmt"),
                           {QStringLiteral("01.01.2040 9:05:00"), QStringLiteral("полить")});
        // Kept as raw bytes, so that the comparison after the close also notices a changed
        // encoding or line ending.
        const QByteArray memo = dir.read(QStringLiteral("notes/note.not"));

        // One second of slack, because a picker may drop the fraction. A start at 10:00:00.700
        // gives a lower bound of 09:59:59.700, and a picker showing 10:00:00.000 still passes.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
        TfmMain w(dir.path(), FormatSettings::russian());
        QVERIFY(showAndWait(w, [&] { return started(w); }));
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(w.startupState(), State::Running);
        // A later second, so that a picker set at the first look would show it.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return QDateTime::currentDateTime().toSecsSinceEpoch() > after.toSecsSinceEpoch();
            },
            2000));

        w.PageControl1()->setCurrentIndex(TfmMain::SchedulePage);
        QVERIFY(w.page(TfmMain::SchedulePage)->isVisible());
        QVERIFY(w.schedulePage()->isVisible());
        // Date and time sit in two widgets; joined, they can be checked against the start-up's
        // time span in one comparison, even around midnight.
        const QDateTime picked(w.schedulePage()->dtDate()->date(),
                               w.schedulePage()->dtTime()->time());
        QVERIFY2(picked >= before && picked <= after, qPrintable(picked.toString()));

        w.PageControl1()->setCurrentIndex(TfmMain::OrderPage);
        QVERIFY(w.orderPage()->isVisible());
        QCOMPARE(test::orderCell(*w.orderPage(), 0, 0), QStringLiteral("Растение"));
        QCOMPARE(test::orderCell(*w.orderPage(), 0, 3), QStringLiteral("Сумма"));
        // The result grid must open without a selected cell, although its header texts are already
        // there.
        QVERIFY(!w.orderPage()->sgRes()->currentIndex().isValid());

        if (showNotepad) {
            w.PageControl1()->setCurrentIndex(TfmMain::NotepadPage);
            NotepadPage* notepad = w.notepad();
            QVERIFY(notepad->isVisible());
            QCOMPARE(notepad->memoText(), QStringLiteral("памятка\r\nвторая строка\r\n"));
            QCOMPARE(notepad->dsDzin()->rowCount(), withReminder ? 1 : 0);
            // Edit and delete need a reminder to act on, so they follow withReminder, while adding
            // must be possible with an empty list too.
            QCOMPARE(notepad->btEdit()->isEnabled(), withReminder);
            QCOMPARE(notepad->btDelete()->isEnabled(), withReminder);
            QVERIFY(notepad->btAdd()->isEnabled());
        }
        // Asked of the reminder model and not of the page, so that it also holds in the case where
        // the notepad was never opened.
        QCOMPARE(w.reminders().mdDzin().rowCount(), withReminder ? 1 : 0);

        QVERIFY(w.close());
        QCOMPARE(MessageBox::takeShown(), QStringList());
        QCOMPARE(dir.read(QStringLiteral("notes/note.not")), memo);
        // Checks both directions: an existing reminder file survives the close, and without a
        // reminder the close does not create one.
        QCOMPARE(QFile::exists(dir.file(QStringLiteral("notes/4.zmt"))), withReminder);
    }

    // The notepad page is not opened here before the reminder falls due, so the reminder has to
    // work without its page ever having been visible.
    void aReminderDueBeforeTheNotepadWasShownShowsItsText() {
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), kCatalogue);
        dir.writeLines(QStringLiteral("Prices.old"), kPrices);
        // The file stores whole seconds, so the real lead is between one and two seconds: a due
        // time of 10:00:02.700 is written as 10:00:02. That leaves time for the start-up to finish
        // and for the row to be seen before it goes.
        const QDateTime due = QDateTime::currentDateTime().addSecs(2);
        dir.writeLines(
            QStringLiteral("notes/4.zmt"),
            {due.toString(QStringLiteral("dd.MM.yyyy H:mm:ss")), QStringLiteral("полить")});
        TfmMain w(dir.path(), FormatSettings::russian());
        QVERIFY(showAndWait(w, [&] { return started(w); }));
        QCOMPARE(w.reminders().mdDzin().rowCount(), 1);
        QStringList shown;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // takeShown() empties the record of boxes, so each poll adds to a local list;
                // comparing its result directly later would find nothing.
                shown += MessageBox::takeShown();
                return !shown.isEmpty();
            },
            6000));
        QCOMPARE(shown, QStringList{QStringLiteral("information: полить")});
        // A reminder that has been shown is removed from the list, and with the list empty the
        // edit button must be disabled as well.
        QCOMPARE(w.reminders().mdDzin().rowCount(), 0);
        QVERIFY(!w.notepad()->btEdit()->isEnabled());
    }

    // The changed price exists in memory alone. A second load would bring back the 10 from the
    // file, and could also double the rows or repeat the logged steps, so all of these are
    // checked.
    void laterActivationsDoNotLoadAgain() {
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), kCatalogue);
        dir.writeLines(QStringLiteral("Prices.old"), kPrices);
        RecordingMain w(dir.path(), FormatSettings::russian());
        QVERIFY(showAndWait(w, [&] { return started(w); }));
        w.mdMain().first();
        w.mdMain().setPrice(77.0, w.settings());
        w.mdMain().post();

        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activate);
        // Lets the event loop run, so that a load merely queued by the activation would have
        // happened before the checks.
        QTest::qWait(20);
        QCOMPARE(w.steps.count(QStringLiteral("order")), 1);
        QCOMPARE(w.steps.count(QStringLiteral("loadNotes")), 1);
        QCOMPARE(w.mdMain().rowCount(), kCatalogue.size());
        QCOMPARE(w.dbgMain()->cropModel()->cellText(0, 1), QStringLiteral("77"));
    }

    // Both folders hold files with the same names but different contents: level limit 3 against
    // 22, eight crops against one. Whichever folder was read or written shows up in the checks.
    void filesComeFromTheProgramDirectoryWhateverTheWorkingDirectory() {
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), kCatalogue);
        dir.writeLines(QStringLiteral("Prices.old"), kPrices);
        ProgramDir elsewhere;
        elsewhere.writeLines(QStringLiteral("Data.kvt"),
                             {QStringLiteral("1|Чужой|1|1|001:00|1|2|1|Салатомешатель|")});
        elsewhere.writeLines(QStringLiteral("Prices.old"), {QStringLiteral("22|0|0|0|0|0|0|0|")});
        const QString savedCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        RecordingMain w(dir.path(), FormatSettings::russian());
        // The outcome is only stored here, because a QVERIFY that failed at this point would
        // return before the working directory is put back.
        const bool ok = showAndWait(w, [&] { return started(w); });
        // Closed while the working directory is still the wrong one, so that the write is tested
        // as well as the read.
        QVERIFY(w.close());
        QDir::setCurrent(savedCwd);
        QVERIFY(ok);
        QCOMPARE(w.mdMain().rowCount(), kCatalogue.size());
        QCOMPARE(w.settings().LvlLimit, 3);
        QCOMPARE(dir.read(QStringLiteral("Prices.old")), crlfBytes(kPricesWritten));
        QCOMPARE(elsewhere.read(QStringLiteral("Prices.old")),
                 crlfBytes({QStringLiteral("22|0|0|0|0|0|0|0|")}));
    }

    // The catalogue is read before the prices. Without Data.kvt the dataset therefore stays empty,
    // while without Prices.old it already holds all eight crops when the load stops.
    void missingFileEndsTheProgramWithoutWriting_data() {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rowsRead");
        QTest::newRow("without Data.kvt the catalogue is not read")
            << QStringLiteral("Data.kvt") << QString::fromUtf16(kCatalogueMissingMessage) << 0;
        QTest::newRow("without Prices.old the catalogue was read but nothing is shown")
            << QStringLiteral("Prices.old") << QString::fromUtf16(kPricesMissingMessage)
            << int(kCatalogue.size());
    }
    void missingFileEndsTheProgramWithoutWriting() {
        QFETCH(QString, missing);
        QFETCH(QString, message);
        QFETCH(int, rowsRead);
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), kCatalogue);
        dir.writeLines(QStringLiteral("Prices.old"), kPrices);
        dir.writeLines(QStringLiteral("notes/note.not"), {QStringLiteral("памятка")});
        dir.writeLines(QStringLiteral("notes/3.zmt"),
                       {QStringLiteral("01.01.2040"), QStringLiteral("x")});
        // All files are written first and one is then removed, so the two cases differ in nothing
        // but the missing file.
        QVERIFY(QFile::remove(dir.file(missing)));
        // The list of names reveals a missing file that was created again. It covers the top level
        // only, which is why the notes are compared by content.
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QByteArray prices = dir.read(QStringLiteral("Prices.old"));
        const QByteArray memo = dir.read(QStringLiteral("notes/note.not"));
        const QByteArray reminder = dir.read(QStringLiteral("notes/3.zmt"));

        RecordingMain w(dir.path(), FormatSettings::russian());
        // Waits for the window to disappear instead of using started(), because a missing file
        // ends the run rather than leaving a failed window open.
        QVERIFY(showAndWait(w, [&] { return !w.isVisible(); }));
        QCOMPARE(MessageBox::takeShown(), QStringList{QStringLiteral("error: ") + message});
        QVERIFY(w.steps.isEmpty());
        // The dataset and the grid are checked apart: after a missing price file the crops have
        // been read, yet none of them may be shown.
        QCOMPARE(w.mdMain().rowCount(), rowsRead);
        QCOMPARE(w.dbgMain()->cropModel()->rowCount(), 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(dir.read(QStringLiteral("Prices.old")), prices);
        QCOMPARE(dir.read(QStringLiteral("notes/note.not")), memo);
        QCOMPARE(dir.read(QStringLiteral("notes/3.zmt")), reminder);
        // Whatever else asks the run to end writes nothing either.
        w.saveOnQuit();
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(dir.read(QStringLiteral("Prices.old")), prices);
    }

    // The cases stop the load at different points, and gridRows tells how far it got: nothing is
    // displayed until the catalogue and the settings line have both been accepted.
    void failedLoadKeepsTheWindowAndItsCloseWritesNothing_data() {
        QTest::addColumn<QStringList>("catalogue");
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("gridRows");
        QStringList letterInArea = kCatalogue;
        // The same crop 2 with "x" as its sixth value, the area. The line before it is good, yet
        // the grid must stay empty.
        letterInArea[1] = QStringLiteral("2|Салат|5|2|010:00|x|5|1|Салатомешатель|");
        QTest::newRow("a letter in a catalogue area leaves the grid empty")
            << letterInArea << kPrices
            << QStringLiteral("'x' is not a valid integer value for field 'fField'") << 0;
        // A bad unpack: the close would have cut the price file to its settings line.
        const QString noCrops = QString::fromUtf16(kCatalogueWithoutCropsMessage);
        QTest::newRow("an empty catalogue gives no crop")
            << QStringList() << kPrices << noCrops << 0;
        QTest::newRow("a catalogue of empty lines and lines without separators gives no crop")
            << QStringList{QString(), QStringLiteral("5 Клубника"), QString(16, QChar(0))}
            << kPrices << noCrops << 0;
        // "10|" holds a valid first value and nothing after the separator, so the second value is
        // the empty text quoted in the message.
        QTest::newRow("a settings line lacking its second value stops before the prices")
            << kCatalogue << QStringList{QStringLiteral("10|")}
            << QStringLiteral("'' is not a valid integer value") << 0;
        QStringList badPrice = kPrices;
        // Index 2 is the second crop's price, so the first one has been read by then. The grid
        // shows all eight crops, not six, because the load stops before the level limit narrows
        // it.
        badPrice[2] = QStringLiteral("шесть");
        QTest::newRow("a price that is no number stops the prices")
            << kCatalogue << badPrice
            << QStringLiteral("'шесть' is not a valid floating point value for field 'fPrice'")
            << int(kCatalogue.size());
    }
    // A failed load leaves incomplete data in memory. The window stays open for the user, but its
    // close must not put that data over the good files.
    void failedLoadKeepsTheWindowAndItsCloseWritesNothing() {
        QFETCH(QStringList, catalogue);
        QFETCH(QStringList, prices);
        QFETCH(QString, message);
        QFETCH(int, gridRows);
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), catalogue);
        dir.writeLines(QStringLiteral("Prices.old"), prices);
        const QByteArray pricesBefore = dir.read(QStringLiteral("Prices.old"));

        RecordingMain w(dir.path(), FormatSettings::russian());
        // started() accepts Failed too, so this wait succeeds for a broken load; the state check
        // below tells the two apart.
        QVERIFY(showAndWait(w, [&] { return started(w); }));
        QCOMPARE(MessageBox::takeShown(), QStringList{QStringLiteral("error: ") + message});
        QCOMPARE(w.startupState(), State::Failed);
        QVERIFY(w.isVisible());
        QVERIFY(w.steps.isEmpty());
        QCOMPARE(w.dbgMain()->cropModel()->rowCount(), gridRows);

        // The close goes through at once and shows no box: with nothing to write, nothing can
        // fail.
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QVERIFY(!w.steps.contains(QStringLiteral("saveNotes")));
        QCOMPARE(dir.read(QStringLiteral("Prices.old")), pricesBefore);
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }

    void closeWritesPricesThenNotes() {
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), kCatalogue);
        dir.writeLines(QStringLiteral("Prices.old"), kPrices);
        RecordingMain w(dir.path(), FormatSettings::russian());
        QVERIFY(showAndWait(w, [&] { return started(w); }));
        w.steps.clear();
        QVERIFY(w.close());
        QCOMPARE(w.steps, QStringList{QStringLiteral("saveNotes")});
        QCOMPARE(w.startupState(), State::Closed);
        QCOMPARE(dir.read(QStringLiteral("Prices.old")), crlfBytes(kPricesWritten));
    }

    // The first two causes hit the price file and the third hits the notes, which come after it,
    // so both halves of the close sequence get to fail.
    void failedWriteKeepsTheWindowAndTheNextCloseWritesAll_data() {
        QTest::addColumn<QString>("cause");
        QTest::newRow("a folder stands where Prices.old goes") << QStringLiteral("folder");
        QTest::newRow("the program directory was removed") << QStringLiteral("nodir");
        QTest::newRow("the notes cannot be written") << QStringLiteral("notes");
    }
    // A close that cannot write must refuse, keep the data and leave the run going. Once the cause
    // is gone, a plain second close has to write everything, including the change made before the
    // failure.
    void failedWriteKeepsTheWindowAndTheNextCloseWritesAll() {
        QFETCH(QString, cause);
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), kCatalogue);
        dir.writeLines(QStringLiteral("Prices.old"), kPrices);
        RecordingMain w(dir.path(), FormatSettings::russian());
        QVERIFY(showAndWait(w, [&] { return started(w); }));
        QCOMPARE(w.startupState(), State::Running);
        // A change that must survive the failed close.
        w.mdMain().first();
        w.mdMain().setPriceText(QStringLiteral("42"), w.settings());
        w.mdMain().post();
        QStringList expected = kPricesWritten;
        expected[1] = QStringLiteral("42");

        // A folder under the file's name blocks the write even for root, which missing write
        // rights would not do.
        if (cause == QLatin1String("folder")) {
            QVERIFY(QFile::remove(dir.file(QStringLiteral("Prices.old"))));
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Prices.old")));
        } else if (cause == QLatin1String("nodir")) {
            QVERIFY(QDir(dir.path()).removeRecursively());
        } else {
            w.failSaveNotes = true;
        }
        w.steps.clear();
        // No choices have been queued, so the failed-close box goes unanswered; the window must
        // then stay open without a retry or a rescue copy.
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(w.startupState(), State::Running);
        const QStringList shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QLatin1String("error: ")), qPrintable(shown[0]));
        // The prices failing stops the close before the notes.
        QCOMPARE(w.steps.contains(QStringLiteral("saveNotes")), cause == QLatin1String("notes"));
        QCOMPARE(w.settings().LvlLimit, 3);
        // The save works on the rows of the open window, so the level filter must still be in
        // force after a failure: six rows, not eight.
        QCOMPARE(w.dbgMain()->cropModel()->rowCount(), 6);

        if (cause == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("Prices.old")));
        else if (cause == QLatin1String("nodir"))
            QVERIFY(QDir().mkpath(dir.path()));
        else
            w.failSaveNotes = false;
        w.steps.clear();
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QCOMPARE(w.steps, QStringList{QStringLiteral("saveNotes")});
        // This also covers the removed directory: it was made again empty, so the file cannot be a
        // leftover and has to come from memory.
        QCOMPARE(dir.read(QStringLiteral("Prices.old")), crlfBytes(expected));
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }

    // A failure count of 99 stands for a fault that lasts, so such a case can end in a rescue copy
    // only. The choices are used up one per box, and none are queued where the stop signal is to
    // decide.
    void aFailedCloseIsTriedAgainOrRescued_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<QList<MessageBox::CloseChoice>>("choices");
        QTest::addColumn<bool>("stopSignal");
        QTest::addColumn<QString>("outcome");
        using C = MessageBox::CloseChoice;
        QTest::newRow("try again after the fault was mended writes in place")
            << 1 << QList<C>{C::Retry} << false << QStringLiteral("saved");
        QTest::newRow("trying again while the fault lasts asks again")
            << 2 << QList<C>{C::Retry, C::Retry} << false << QStringLiteral("saved");
        QTest::newRow("the rescue copy ends the run")
            << 99 << QList<C>{C::Rescue} << false << QStringLiteral("rescued");
        QTest::newRow("a stop signal in the box tries again, which succeeds")
            << 1 << QList<C>{} << true << QStringLiteral("saved");
        QTest::newRow("a stop signal in the box tries again and then rescues")
            << 99 << QList<C>{} << true << QStringLiteral("rescued");
    }
    // close() must return true for both outcomes, since a rescue copy ends the run just as a
    // normal save does. Where the data went is told by the rescue folder and by the number of save
    // attempts.
    void aFailedCloseIsTriedAgainOrRescued() {
        QFETCH(int, failures);
        QFETCH(QList<MessageBox::CloseChoice>, choices);
        QFETCH(bool, stopSignal);
        QFETCH(QString, outcome);
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), kCatalogue);
        dir.writeLines(QStringLiteral("Prices.old"), kPrices);
        RecordingMain w(dir.path(), FormatSettings::russian());
        QVERIFY(showAndWait(w, [&] { return started(w); }));
        w.mdMain().first();
        w.mdMain().setPriceText(QStringLiteral("42"), w.settings());
        w.mdMain().post();
        QStringList expected = kPricesWritten;
        expected[1] = QStringLiteral("42");

        w.saveNotesFailures = failures;
        MessageBox::setCloseChoices(choices);
        if (stopSignal) {
            // The target is set along with the hook; without it stopWhileOpen() would do nothing
            // and the box would stay unanswered.
            g_stopTarget = &w;
            MessageBox::setWhileOpen(stopWhileOpen);
        }
        w.steps.clear();
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QCOMPARE(w.startupState(), State::Closed);
        const QStringList shown = MessageBox::takeShown();
        // One box per failure that was answered; a stop signal answers the first and goes on
        // without another.
        QCOMPARE(shown.size(), stopSignal ? 1 : choices.size());
        for (const QString& box : shown) {
            QVERIFY2(box.startsWith(QStringLiteral("error: Не удалось записать файл")),
                     qPrintable(box));
            // The box has to tell the user where a rescue copy would go, even in the cases where a
            // retry then succeeds and no copy is made.
            QVERIFY2(box.contains(QDir::toNativeSeparators(m_state->path() +
                                                           QStringLiteral("/tillmark/rescue/"))),
                     qPrintable(box));
        }
        const QString rescue = onlyRescueFolder(m_state->path());
        if (outcome == QLatin1String("saved")) {
            QVERIFY(rescue.isEmpty());
            // One attempt more than there were failures: with two failures the first close and the
            // first retry throw, and the second retry, the third attempt, succeeds.
            QCOMPARE(w.steps.count(QStringLiteral("saveNotes")), failures + 1);
        } else {
            QVERIFY(!rescue.isEmpty());
            QVERIFY2(QDir(rescue).dirName().contains(QRegularExpression(
                         QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d$"))),
                     qPrintable(rescue));
            // The rescued prices include the 42 entered before the close, so the copy comes from
            // memory and not from the old file.
            QCOMPARE(readFile(QDir(rescue).filePath(QStringLiteral("Prices.old"))),
                     crlfBytes(expected));
            // SaveNotes() would still throw here, so the rescue writes the notes by another way.
            // They are empty because this window's LoadNotes() reads nothing.
            QCOMPARE(readFile(QDir(rescue).filePath(QStringLiteral("notes/note.not"))),
                     QByteArray());
        }
        // The prices were written in place before the notes failed.
        QCOMPARE(dir.read(QStringLiteral("Prices.old")), crlfBytes(expected));
    }

    // Cancelling is the way back to work: no further attempt, no copy, and a window that can still
    // be edited and closed normally later.
    void aCancelledFailedCloseKeepsTheWindowAndEverythingInMemory() {
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), kCatalogue);
        dir.writeLines(QStringLiteral("Prices.old"), kPrices);
        RecordingMain w(dir.path(), FormatSettings::russian());
        QVERIFY(showAndWait(w, [&] { return started(w); }));
        w.saveNotesFailures = 99;
        MessageBox::setCloseChoices({MessageBox::CloseChoice::Cancel});
        w.steps.clear();
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(w.startupState(), State::Running);
        QCOMPARE(MessageBox::takeShown().size(), 1);
        // Tried once, not again, and nothing went to a rescue folder.
        QCOMPARE(w.steps, QStringList{QStringLiteral("saveNotes")});
        // Even the parent folder must be absent, so naming a rescue folder in the box does not
        // create it.
        QVERIFY(!QFileInfo::exists(m_state->filePath(QStringLiteral("tillmark/rescue"))));

        // The window goes on working; the next close writes what was done meanwhile.
        w.mdMain().first();
        // Another price than in the file, where the cancelled close has already written the
        // prices. Finding 44 proves that the second close wrote them again.
        w.mdMain().setPriceText(QStringLiteral("44"), w.settings());
        w.mdMain().post();
        w.saveNotesFailures = 0;
        QVERIFY(w.close());
        QCOMPARE(w.startupState(), State::Closed);
        QStringList expected = kPricesWritten;
        expected[1] = QStringLiteral("44");
        QCOMPARE(dir.read(QStringLiteral("Prices.old")), crlfBytes(expected));
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }

    // Three routes are closes that fail and one is a save that succeeds. What they share is that
    // the window stays open after the save has put the rows in crop-id order.
    void aCloseThatLeavesTheWindowOpenShowsTheOrderItLeftTheGridIn_data() {
        QTest::addColumn<QString>("route");
        QTest::newRow("the failed-close box cancelled") << QStringLiteral("cancel");
        QTest::newRow("the price file failed and the box was left unanswered")
            << QStringLiteral("prices");
        QTest::newRow("a rescue copy that could not be written") << QStringLiteral("rescue");
        QTest::newRow("the session's save, which keeps the run") << QStringLiteral("session");
    }
    void aCloseThatLeavesTheWindowOpenShowsTheOrderItLeftTheGridIn() {
        QFETCH(QString, route);
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), kCatalogue);
        dir.writeLines(QStringLiteral("Prices.old"), kPrices);
        RecordingMain w(dir.path(), FormatSettings::russian());
        QVERIFY(showAndWait(w, [&] { return started(w); }));
        // Taken before any sorting, while the grid is still in the order the load gave it; after
        // the save the grid must be back in exactly this order.
        const QStringList byId = gridColumn(w, 0);
        CropGrid* grid = w.dbgMain();
        // Pairs the marked title's text with its direction, so that the arrow the user sees can be
        // compared in one step. The section is a logical index and does not depend on where the
        // column stands.
        const auto indicator = [&] {
            return std::make_pair(CropModel::title(grid->titles()->sortIndicatorSection()),
                                  grid->titles()->sortIndicatorOrder());
        };
        // The player's order: by price, descending.
        w.dbgMainTitleBtnClick(1, CropField::fPrice);
        w.dbgMainTitleBtnClick(1, CropField::fPrice);
        QCOMPARE(indicator(), std::make_pair(QStringLiteral("Цена"), Qt::DescendingOrder));
        // Guards the later comparison: if the sort had changed nothing, finding the crop-id order
        // after the save would prove nothing.
        QVERIFY(gridColumn(w, 0) != byId);

        if (route == u"session"_qs) {
            // The save succeeds here and shows no box, so the order has to be restored on the good
            // path too, not just after an error.
            QVERIFY(w.writeBack());
        } else {
            if (route == u"prices"_qs) {
                QVERIFY(QFile::remove(dir.file(QStringLiteral("Prices.old"))));
                QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Prices.old")));
            } else {
                w.saveNotesFailures = 99;
            }
            if (route == u"cancel"_qs)
                MessageBox::setCloseChoices({MessageBox::CloseChoice::Cancel});
            if (route == u"rescue"_qs) {
                // A plain file where the state folder should be stops the rescue folder from being
                // made, so choosing the rescue fails and the window stays open.
                writeFile(m_state->filePath(QStringLiteral("tillmark")), "in the way");
                MessageBox::setCloseChoices({MessageBox::CloseChoice::Rescue});
            }
            QVERIFY(!w.close());
            QVERIFY(!MessageBox::takeShown().isEmpty());
        }
        QCOMPARE(w.startupState(), State::Running);
        // The save left the rows in crop-id order, which is what the title at position 7 sorts
        // by: that title shows it, as after a click on it.
        QCOMPARE(gridColumn(w, 0), byId);
        // The sort indicator gives a logical section, while the title is known by its place on
        // screen, so the index is converted before it is compared with 7.
        QCOMPARE(grid->titles()->visualIndex(grid->titles()->sortIndicatorSection()), 7);
        QCOMPARE(indicator(), std::make_pair(QStringLiteral("Уровень"), Qt::AscendingOrder));
        // The next click goes on from the order shown: on that title it turns the order round,
        // on another it sorts ascending, and the title shows what it did.
        w.dbgMainTitleBtnClick(7, CropField::fLvl);
        QCOMPARE(indicator(), std::make_pair(QStringLiteral("Уровень"), Qt::DescendingOrder));
        w.dbgMainTitleBtnClick(1, CropField::fPrice);
        QCOMPARE(indicator(), std::make_pair(QStringLiteral("Цена"), Qt::AscendingOrder));
    }

    // Each case lets the clock pass into another second between the naming of the folder and the
    // copy, once within a single box and once across two.
    void theRescueCopyGoesToTheFolderTheBoxNamed_data() {
        QTest::addColumn<QList<MessageBox::CloseChoice>>("choices");
        QTest::addColumn<bool>("stopSignal");
        using C = MessageBox::CloseChoice;
        QTest::newRow("a stop signal a second after the box opened") << QList<C>{} << true;
        QTest::newRow("the rescue chosen in a box a second after the first")
            << QList<C>{C::Retry, C::Rescue} << false;
    }
    // The user reads a folder name in the box and will look there later. The name must therefore
    // be fixed at the first failure and reused, not worked out from the clock again.
    void theRescueCopyGoesToTheFolderTheBoxNamed() {
        QFETCH(QList<MessageBox::CloseChoice>, choices);
        QFETCH(bool, stopSignal);
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), kCatalogue);
        dir.writeLines(QStringLiteral("Prices.old"), kPrices);
        RecordingMain w(dir.path(), FormatSettings::russian());
        QVERIFY(showAndWait(w, [&] { return started(w); }));
        w.saveNotesFailures = 99;
        MessageBox::setCloseChoices(choices);
        // With a null target the hook below only waits, so the case with queued choices gets the
        // same delay without a stop signal.
        g_stopTarget = stopSignal ? &w : nullptr;
        MessageBox::setWhileOpen(stopInTheNextSecond);
        QVERIFY(w.close());
        QCOMPARE(w.startupState(), State::Closed);
        const QString rescue = onlyRescueFolder(m_state->path());
        QVERIFY(!rescue.isEmpty());
        QVERIFY(QFileInfo::exists(QDir(rescue).filePath(QStringLiteral("Prices.old"))));
        const QStringList shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), stopSignal ? 1 : choices.size());
        // The line breaks on both sides require the path to stand alone on its line and to match
        // in full. Each box is checked, so the second must repeat the first one's folder.
        for (const QString& box : shown)
            QVERIFY2(box.contains(QLatin1Char('\n') + QDir::toNativeSeparators(rescue) +
                                  QLatin1Char('\n')),
                     qPrintable(box + QStringLiteral(" / ") + rescue));
    }

    // With both the normal save and the rescue failing, memory is the one place left that holds
    // the data, so the run must not end.
    void aRescueThatFailsKeepsTheWindow() {
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), kCatalogue);
        dir.writeLines(QStringLiteral("Prices.old"), kPrices);
        // The state folder cannot be made: a file stands in its place.
        writeFile(m_state->filePath(QStringLiteral("tillmark")), "in the way");
        RecordingMain w(dir.path(), FormatSettings::russian());
        QVERIFY(showAndWait(w, [&] { return started(w); }));
        w.saveNotesFailures = 99;
        MessageBox::setCloseChoices({MessageBox::CloseChoice::Rescue});
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(w.startupState(), State::Running);
        const QStringList shown = MessageBox::takeShown();
        // The first box reports the failed save and offers the choices; the second reports that
        // the rescue failed as well.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1], QStringLiteral("error: Не удалось создать папку \"%1\": часть пути не "
                                          "является папкой.\nКопию сохранить не удалось; "
                                          "программа остаётся открытой.")
                               .arg(m_state->filePath(QStringLiteral("tillmark/rescue"))));
        // A stop signal now runs the close sequence again, which succeeds once mended.
        w.saveNotesFailures = 0;
        // Outside a box the request can complete the close itself and returns true, whereas in an
        // open box stopWhileOpen() expects false.
        QVERIFY(w.stopRequested());
        QCOMPARE(w.startupState(), State::Closed);
    }

    // The warning comes at the start, before any work is done, and the run is a normal one
    // afterwards. It names the rescue folder, so the user knows where the data can go.
    void anUnwritableProgramDirectoryIsNamedOnceAtStart() {
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), kCatalogue);
        dir.writeLines(QStringLiteral("Prices.old"), kPrices);
        // Made after the files are in place, since none could be written later. It is declared
        // between the directory and the window, so it is undone after the window has gone and
        // before the directory is deleted.
        const ReadOnlyFolder readOnly(dir.path());
        if (!readOnly.isReadOnly())
            QSKIP("a read-only bind mount failed");
        RecordingMain w(dir.path(), FormatSettings::russian());
        QVERIFY(showAndWait(w, [&] { return started(w); }));
        QCOMPARE(w.startupState(), State::Running);
        const QStringList shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        // The reason: a read-only mount for root, missing rights for anybody else.
        QVERIFY2(
            shown[0].startsWith(
                QStringLiteral("information: В папку \"%1\" нельзя записывать: ").arg(dir.path())),
            qPrintable(shown[0]));
        QVERIFY2(shown[0].contains(m_state->filePath(QStringLiteral("tillmark/rescue"))),
                 qPrintable(shown[0]));
        // Later activations say nothing more.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activate);
        QCOMPARE(MessageBox::takeShown(), QStringList());
        // The close offers the rescue copy, which holds what the run had.
        MessageBox::setCloseChoices({MessageBox::CloseChoice::Rescue});
        QVERIFY(w.close());
        const QString rescue = onlyRescueFolder(m_state->path());
        QCOMPARE(readFile(QDir(rescue).filePath(QStringLiteral("Prices.old"))),
                 crlfBytes(kPricesWritten));
        // The two lists differ in the empty price, which a write turns into 0, so even a save
        // without any change made by the user would show here.
        QCOMPARE(dir.read(QStringLiteral("Prices.old")), crlfBytes(kPrices));
    }

    // At the end of a session there may be nobody to answer a box. The same failure must then lead
    // straight to the rescue copy, without one.
    void aSessionEndThatCannotSaveWritesTheRescueCopy_data() {
        QTest::addColumn<bool>("interactive");
        QTest::newRow("nobody can be asked: at once") << false;
        QTest::newRow("the user chooses the rescue copy") << true;
    }
    void aSessionEndThatCannotSaveWritesTheRescueCopy() {
        QFETCH(bool, interactive);
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), kCatalogue);
        dir.writeLines(QStringLiteral("Prices.old"), kPrices);
        RecordingMain w(dir.path(), FormatSettings::russian());
        QVERIFY(showAndWait(w, [&] { return started(w); }));
        w.saveNotesFailures = 99;
        MessageBox::setCloseChoices({MessageBox::CloseChoice::Rescue});
        // True means that the data is stored somewhere. Unlike a successful session save, which
        // leaves the run going, a rescue closes it, as the state check below shows.
        QVERIFY(w.writeBack(interactive));
        QCOMPARE(MessageBox::takeShown().size(), interactive ? 1 : 0);
        QCOMPARE(w.startupState(), State::Closed);
        const QString rescue = onlyRescueFolder(m_state->path());
        QCOMPARE(readFile(QDir(rescue).filePath(QStringLiteral("Prices.old"))),
                 crlfBytes(kPricesWritten));
        // The quit that follows writes nothing more.
        const int saves = w.steps.count(QStringLiteral("saveNotes"));
        w.saveOnQuit();
        QCOMPARE(w.steps.count(QStringLiteral("saveNotes")), saves);
    }

    // A session save can be followed by more work, because the session may not end after all, so
    // it must not count as the final save. The quit's save does, and after it the files are left
    // alone.
    void sessionSaveKeepsTheRunAndAQuitWritesOnce() {
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), kCatalogue);
        dir.writeLines(QStringLiteral("Prices.old"), kPrices);
        RecordingMain w(dir.path(), FormatSettings::russian());
        QVERIFY(showAndWait(w, [&] { return started(w); }));

        // The session's commit-data request writes without ending the run ...
        QVERIFY(w.writeBack());
        QCOMPARE(w.startupState(), State::Running);
        QCOMPARE(dir.read(QStringLiteral("Prices.old")), crlfBytes(kPricesWritten));
        // ... so what changes afterwards is written by the quit.
        w.mdMain().first();
        w.mdMain().setPriceText(QStringLiteral("43"), w.settings());
        w.mdMain().post();
        w.saveOnQuit();
        QStringList expected = kPricesWritten;
        expected[1] = QStringLiteral("43");
        QCOMPARE(dir.read(QStringLiteral("Prices.old")), crlfBytes(expected));
        QCOMPARE(w.startupState(), State::Closed);
        // One from the session's save and one from the quit; a third would mean that a later event
        // wrote again.
        QCOMPARE(w.steps.count(QStringLiteral("saveNotes")), 2);

        // A close after the quit's save writes nothing more.
        dir.writeLines(QStringLiteral("Prices.old"), {QStringLiteral("untouched")});
        QVERIFY(w.close());
        QCOMPARE(dir.read(QStringLiteral("Prices.old")), crlfBytes({QStringLiteral("untouched")}));
        QCOMPARE(w.steps.count(QStringLiteral("saveNotes")), 2);
    }

    // Each signal gets its own case, because its default action would end the process without a
    // save and each needs to be handled.
    void stopSignalRunsTheCloseSequence_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    // Runs the built program as a process of its own, since the way from a real signal to the
    // close sequence cannot be shown by calling stopRequested() in this one.
    void stopSignalRunsTheCloseSequence() {
        QFETCH(int, signalNumber);
        const QString dist = QStringLiteral(TILLMARK_DIST_DIR);
        // Two crops but just one price line, so the file written back has a line more than the one
        // read. That makes a completed save easy to tell from an untouched file.
        const QStringList catalogue = {
            QStringLiteral("1|Морковь|10|0|072:00|2|5|1|Салатомешатель|"),
            QStringLiteral("2|Салат|5|0|010:00|1|5|1|Салатомешатель|")};
        const QStringList prices = {QStringLiteral("5|0|0|0|0|0|0|0|"), QStringLiteral("12,50")};
        // Written back: the price in its shortest form, the second crop's from the catalogue.
        const QByteArray written = crlfBytes(
            {QStringLiteral("5|0|0|0|0|0|0|0|"), QStringLiteral("12,5"), QStringLiteral("5")});

        // A signal that comes before the start-up load has completed rightly writes nothing, so
        // the program gets longer to start on each try.
        bool rewritten = false;
        for (int waitMs : {300, 1000, 3000}) {
            ProgramDir dir;
            // The program reads its files from its own directory, so it is copied next to the test
            // data instead of being run from where it was built.
            QVERIFY(QFile::copy(QDir(dist).filePath(QStringLiteral("tillmark")),
                                dir.file(QStringLiteral("tillmark"))));
            QFile::setPermissions(dir.file(QStringLiteral("tillmark")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFile::copy(QDir(dist).filePath(QStringLiteral("Beep.wav")),
                        dir.file(QStringLiteral("Beep.wav")));
            dir.writeLines(QStringLiteral("Data.kvt"), catalogue);
            dir.writeLines(QStringLiteral("Prices.old"), prices);
            // A separate, empty working directory, so the program cannot find the files by way of
            // the current path.
            ProgramDir workingDir;

            // Declared after the directories and so destroyed before them. If a check fails and
            // the test returns early, QProcess ends the program before its files are deleted.
            QProcess program;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The offscreen platform lets the window exist without a display, as on a build
            // machine.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            program.setProcessEnvironment(env);
            program.setWorkingDirectory(workingDir.path());
            program.setProgram(dir.file(QStringLiteral("tillmark")));
            program.start();
            QVERIFY(program.waitForStarted(5000));
            QTest::qWait(waitMs);
            // A program that had already ended would make the signal pointless, and its normal
            // exit could pass for a good reaction to it.
            QCOMPARE(program.state(), QProcess::Running);
            ::kill(static_cast<pid_t>(program.processId()), signalNumber);
            QVERIFY(program.waitForFinished(10000));
            // Ended by its own close, not killed by the signal.
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 0);
            // Equality with the complete file means that the load was done before the signal came,
            // so no longer wait is needed.
            if (dir.read(QStringLiteral("Prices.old")) == written) {
                rewritten = true;
                break;
            }
            // A signal during the load must leave the old file exactly as it was; anything between
            // the old and the new contents fails at once and is not tried again.
            QCOMPARE(dir.read(QStringLiteral("Prices.old")), crlfBytes(prices));
        }
        // Without this the test would pass even if all three tries ended with an untouched file,
        // that is, if the signal never led to a save.
        QVERIFY(rewritten);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
