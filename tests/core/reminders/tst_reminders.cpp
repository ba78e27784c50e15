// SPDX-License-Identifier: GPL-3.0-or-later
// Reminder commands and firing: add, edit, delete, the firing sequence with its boxes and
// sound, re-entrant firing, clock changes and many reminders; one test on real timers.
#include "base/datetimetext.h"
#include "base/textfile.h"
#include "reminderfakes.h"
#include "reminders/reminders.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace tillmark;
using namespace tillmark::test;

namespace {

// The rig's fake clock is expected to start at this moment: texts such as "10.01.2030 12:03:20"
// and the thirty-day test are worked out from it, so changing it means changing those too.
const QDateTime kStart(QDate(2030, 1, 10), QTime(12, 0));

// Splits a moment into the separate date and time that the dialog hands over. Milliseconds pass
// through untouched, so cutting to whole seconds is left to the code under test.
ReminderInput input(const QDateTime& at, const QString& text = QString()) {
    return ReminderInput{at.date(), at.time(), text};
}

// The reminder's due moment in the text form of the files and the grid.
QString dueText(const Reminders& r, int row) {
    // Reads the row by index and formats it with the reminders' own settings, so the check follows
    // the same date format as the object it tests.
    return dateTimeToText(r.mdDzin().row(row).fDate, r.formatSettings());
}

// Collects the texts in row order, which lets a test check sorting and removal in one comparison.
// Rows are read by index through a const reference, so the current row stays where it was.
QStringList notes(const Reminders& r) {
    QStringList out;
    for (int i = 0; i < r.mdDzin().rowCount(); ++i)
        out << r.mdDzin().row(i).fNote;
    return out;
}

// Everything one test drives: fake time, sound, boxes, the timer list and the reminders.
struct Rig : ReminderRig {
    // Fake wall-clock time, which stands still until a test calls advance, set or jumpWallClock.
    QDateTime now() const { return time.wall.dateTime(); }
    // The offset counts from the fake clock at the call, so several adds in a row without an
    // advance share one base: add(600) and add(300) are due five minutes apart. Returns what
    // addReminder returns, false when nothing was added.
    bool add(int secondsAhead, const QString& text) {
        return rem.addReminder(input(now().addSecs(secondsAhead), text));
    }
};

} // namespace

// Each test except the last builds a fresh Rig and moves fake time by hand. advance runs the
// timers that fall due before it returns, so sound, boxes and rows can be checked on the next
// line. Many tests stop one step short of the due moment, check that nothing happened, then take
// the last step. The whileShown hook runs while a box is open, which is how order and re-entrant
// firing are observed. A slot ending in _data supplies the rows that the test of the same name
// reads with QFETCH.
class TestReminders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theAddDialogIsPresetWithNowAndAnEmptyText() {
        Rig rig;
        // The extra 400 ms prove that the dialog is preset with the full clock reading; the cut to
        // whole seconds comes later, when the reminder is added.
        rig.time.wall.set(QDateTime(QDate(2030, 1, 10), QTime(12, 0, 5, 400)));
        const ReminderDialogValues v = rig.rem.addDialog();
        QCOMPARE(v.caption, QStringLiteral("Добавить новую заметку"));
        QCOMPARE(v.date, QDate(2030, 1, 10));
        QCOMPARE(v.time, QTime(12, 0, 5, 400));
        QVERIFY(v.text.isEmpty());
    }

    // The offsets are added to the dialog's preset, 12:00:05.400. With 0 the choice is cut to
    // 12:00:05.000, which is already 400 ms behind the clock, so pressing OK at once adds nothing.
    void anAddNotAfterNowAddsNothingAndUsesNoId_data() {
        QTest::addColumn<int>("offsetMs");
        QTest::newRow("OK pressed at once: now cut to the second") << 0;
        QTest::newRow("one second in the past") << -1000;
        QTest::newRow("a day in the past") << -86'400'000;
    }
    void anAddNotAfterNowAddsNothingAndUsesNoId() {
        QFETCH(int, offsetMs);
        Rig rig;
        rig.time.wall.set(QDateTime(QDate(2030, 1, 10), QTime(12, 0, 5, 400)));
        // The spy is attached before any command, so it also catches the report made by a refused
        // add on an empty list: one signal, saying the buttons are off.
        QSignalSpy buttons(&rig.rem, &Reminders::provbuttonsChanged);
        const ReminderDialogValues v = rig.rem.addDialog();
        const QDateTime chosen = QDateTime(v.date, v.time).addMSecs(offsetMs);
        QVERIFY(!rig.rem.addReminder(input(chosen, QStringLiteral("never"))));
        QCOMPARE(rig.rem.mdDzin().rowCount(), 0);
        QCOMPARE(rig.rem.NextNoteID(), 1);
        // A refused add must not leave a timer behind, since no row would own it.
        QCOMPARE(rig.list.pendingCount(), 0);
        QCOMPARE(buttons.count(), 1);
        QCOMPARE(buttons.last().at(0).toBool(), false);
        // The id was not used up.
        QVERIFY(rig.add(60, QStringLiteral("later")));
        QCOMPARE(rig.rem.mdDzin().current().fid, 1);
        QCOMPARE(rig.rem.NextNoteID(), 2);
    }

    void anAddStoresTheDueMomentInWholeSecondsAndArmsItsTimer() {
        Rig rig;
        QSignalSpy buttons(&rig.rem, &Reminders::provbuttonsChanged);
        // The 999 ms must be dropped: 12:05:30.999 is stored as 12:05:30. Kept milliseconds would
        // make the timer fire at 330,999 ms instead of the 330,000 ms checked below.
        const QDateTime due = QDateTime(QDate(2030, 1, 10), QTime(12, 5, 30, 999));
        // The spaces around the text are deliberate: neither the stored note nor the box may trim
        // them.
        QVERIFY(rig.rem.addReminder(input(due, QStringLiteral("  полить  "))));
        const ReminderRow& r = rig.rem.mdDzin().current();
        QCOMPARE(r.fid, 1);
        QCOMPARE(dueText(rig.rem, 0), QStringLiteral("10.01.2030 12:05:30"));
        QCOMPARE(r.fNote, QStringLiteral("  полить  "));
        // The row holds the handle of its timer, which is the link used later to find the row when
        // the timer fires and to remove the timer when the row goes.
        QVERIFY(rig.list.isPending(r.fHandle));
        QVERIFY(rig.rem.provbuttons());
        QCOMPARE(buttons.count(), 1);
        QCOMPARE(buttons.last().at(0).toBool(), true);
        // Due 5 min 30 s after now, not a millisecond earlier.
        rig.time.advance(330'000 - 1);
        QCOMPARE(rig.sound.plays, 0);
        rig.time.advance(1);
        QCOMPARE(rig.boxes.shown, QStringList{QStringLiteral("  полить  ")});
    }

    // The limit counts whole characters, not UTF-16 units. In each row the expected text has
    // exactly 255 characters, though its QString size may be larger: 255 emoji take 510 units.
    void aLongTextIsStoredAndShownAsItsFirst255Characters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QString letters;
        for (int i = 0; i < 300; ++i)
            letters += QChar(u'A' + i % 26);
        // Plain letters take one unit each, so here left(255) gives the right cut. For the emoji
        // rows it would not, as it counts units.
        QTest::newRow("300 letters") << letters << letters.left(255);
        // Outside the code page and two UTF-16 units each, each is one "?" in the file.
        const QString carrot = QStringLiteral("\U0001F955");
        QTest::newRow("300 emoji") << carrot.repeated(300) << carrot.repeated(255);
        // 254 letters and the emoji make 255 characters but 256 units. A cut at 255 units would
        // leave half a surrogate pair at the end.
        QTest::newRow("an emoji as the 255th character is kept whole")
            << QString(254, QLatin1Char('a')) + carrot + QStringLiteral("bcd")
            << QString(254, QLatin1Char('a')) + carrot;
        // Here the letters already fill the limit, so the emoji must go completely rather than
        // leave its first half behind.
        QTest::newRow("an emoji as the 256th character is cut")
            << QString(255, QLatin1Char('a')) + carrot << QString(255, QLatin1Char('a'));
        // A high surrogate with no partner still counts as one character, so 254 of the 299
        // letters fit after it.
        QTest::newRow("a lone surrogate is one character")
            << QString(QChar(0xD83E)) + QString(299, QLatin1Char('a'))
            << QString(QChar(0xD83E)) + QString(254, QLatin1Char('a'));
    }
    void aLongTextIsStoredAndShownAsItsFirst255Characters() {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        Rig rig;
        QVERIFY(rig.add(10, text));
        QCOMPARE(rig.rem.mdDzin().current().fNote, stored);
        // The file's line holds 255 characters of the code page.
        QCOMPARE(encodeCp1251(stored).size(), 255);
        // The box must show the shortened text, not the one passed to add.
        rig.time.advance(10'000);
        QCOMPARE(rig.boxes.shown, QStringList{stored});
    }

    // The sort has to be stable: A, C and E are all due at 600 s and must keep the order in which
    // they were added, both in the grid and when firing.
    void addsSortByDueMomentWithEqualMomentsInAddOrder() {
        Rig rig;
        QVERIFY(rig.add(600, QStringLiteral("A")));
        QVERIFY(rig.add(300, QStringLiteral("B")));
        QVERIFY(rig.add(600, QStringLiteral("C")));
        // After sorting, the new reminder is the current one wherever it landed. C sits in row 2
        // here; later E lands in row 3 with D behind it, so current is not simply the last row.
        QCOMPARE(rig.rem.mdDzin().current().fNote, QStringLiteral("C"));
        QVERIFY(rig.add(900, QStringLiteral("D")));
        QVERIFY(rig.add(600, QStringLiteral("E")));
        QCOMPARE(notes(rig.rem),
                 (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C"),
                              QStringLiteral("E"), QStringLiteral("D")}));
        QCOMPARE(rig.rem.mdDzin().current().fNote, QStringLiteral("E"));
        // Five adds used ids 1 to 5. Sorting changes row positions but not the ids.
        QCOMPARE(rig.rem.NextNoteID(), 6);
        // 900 s is the moment of D, the latest one, so a single advance passes every due moment
        // and the boxes record the complete firing order.
        rig.time.advance(900'000);
        QCOMPARE(rig.boxes.shown,
                 (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C"),
                              QStringLiteral("E"), QStringLiteral("D")}));
        QCOMPARE(rig.sound.plays, 5);
    }

    void aCancelledAddStillSortsAndUpdatesTheButtons() {
        Rig rig;
        QVERIFY(rig.add(100, QStringLiteral("first")));
        QVERIFY(rig.add(200, QStringLiteral("second")));
        // An edit moves "first" behind "second" without re-sorting.
        rig.rem.mdDzin().setCurrentIndex(0);
        const auto edit = rig.rem.beginEdit();
        QVERIFY(edit);
        // Now "first" is due at 300 s and "second" at 200 s, yet the rows stay as they were. This
        // leaves the list unsorted, so the cancelled add below has something visible to sort.
        QCOMPARE(rig.rem.finishEdit(*edit, input(rig.now().addSecs(300), QStringLiteral("first"))),
                 EditOutcome::Changed);
        QCOMPARE(notes(rig.rem), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        QSignalSpy buttons(&rig.rem, &Reminders::provbuttonsChanged);
        // An empty optional stands for a cancelled dialog. Nothing is added and no id is used, but
        // the sort and the button update still run.
        QVERIFY(!rig.rem.addReminder(std::nullopt));
        QCOMPARE(notes(rig.rem), (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
        QCOMPARE(rig.rem.NextNoteID(), 3);
        QCOMPARE(buttons.count(), 0); // still enabled: no change to report
        QVERIFY(rig.rem.provbuttons());
    }

    // Besides the preset values, beginEdit hands back the id and handle of the reminder, which tie
    // the open dialog to that reminder until finishEdit. The caption is the reminder's own text,
    // unlike the fixed caption of the add dialog.
    void theEditDialogIsPresetFromTheCurrentReminder() {
        Rig rig;
        QVERIFY(rig.rem.addReminder(
            input(QDateTime(QDate(2030, 1, 11), QTime(9, 5)), QStringLiteral("рассада"))));
        const auto edit = rig.rem.beginEdit();
        QVERIFY(edit);
        QCOMPARE(edit->fid, 1);
        QCOMPARE(edit->fHandle, rig.rem.mdDzin().current().fHandle);
        QCOMPARE(edit->dialog.caption, QStringLiteral("рассада"));
        QCOMPARE(edit->dialog.text, QStringLiteral("рассада"));
        QCOMPARE(edit->dialog.date, QDate(2030, 1, 11));
        QCOMPARE(edit->dialog.time, QTime(9, 5));
    }

    // With no current row beginEdit returns an empty optional, so a caller has to test the result
    // before reading the dialog values.
    void anEditWithoutARowOnlyUpdatesTheButtons() {
        Rig rig;
        QSignalSpy buttons(&rig.rem, &Reminders::provbuttonsChanged);
        QVERIFY(!rig.rem.beginEdit());
        QCOMPARE(buttons.count(), 1);
        QCOMPARE(buttons.last().at(0).toBool(), false);
    }

    void editingOnlyTheTextKeepsTheTimerAndItsHandle() {
        Rig rig;
        QVERIFY(rig.add(600, QStringLiteral("old")));
        const int handle = rig.rem.mdDzin().current().fHandle;
        const auto edit = rig.rem.beginEdit();
        QVERIFY(edit);
        // The clock has not moved since the add, so this is the same due moment as before and only
        // the text differs. That is what lets the existing timer stay.
        ReminderInput changed = input(rig.now().addSecs(600), QStringLiteral("new"));
        QCOMPARE(rig.rem.finishEdit(*edit, changed), EditOutcome::Changed);
        QCOMPARE(rig.rem.mdDzin().current().fHandle, handle);
        QCOMPARE(rig.rem.mdDzin().current().fNote, QStringLiteral("new"));
        QCOMPARE(rig.list.pendingCount(), 1);
        // The timer armed under the old text shows the new one, so the text is taken from the row
        // at firing time and not fixed when the timer is armed.
        rig.time.advance(600'000);
        QCOMPARE(rig.boxes.shown, QStringList{QStringLiteral("new")});
    }

    void editingTheTimeReplacesTheTimerAndKeepsTheRowInPlace() {
        Rig rig;
        QVERIFY(rig.add(100, QStringLiteral("A")));
        QVERIFY(rig.add(200, QStringLiteral("B")));
        QVERIFY(rig.add(300, QStringLiteral("C")));
        rig.rem.mdDzin().setCurrentIndex(0);
        const int oldHandle = rig.rem.mdDzin().current().fHandle;
        const auto edit = rig.rem.beginEdit();
        QVERIFY(edit);
        // 250 s falls between B at 200 s and C at 300 s, so A belongs in the middle. It stays in
        // row 0 until something sorts the list.
        QCOMPARE(rig.rem.finishEdit(*edit, input(rig.now().addSecs(250), QStringLiteral("A"))),
                 EditOutcome::Changed);
        const int newHandle = rig.rem.mdDzin().row(0).fHandle;
        // A new timer gets a higher handle than the one it replaces, so the old handle cannot be
        // mistaken for it.
        QVERIFY(newHandle > oldHandle);
        QVERIFY(!rig.list.isPending(oldHandle));
        QVERIFY(rig.list.isPending(newHandle));
        QCOMPARE(notes(rig.rem),
                 (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        // The next add re-sorts it into place.
        QVERIFY(rig.add(400, QStringLiteral("D")));
        QCOMPARE(notes(rig.rem), (QStringList{QStringLiteral("B"), QStringLiteral("A"),
                                              QStringLiteral("C"), QStringLiteral("D")}));
        // Only the new timer fires: nothing at the old moment.
        rig.time.advance(100'000);
        QVERIFY(rig.boxes.shown.isEmpty());
        // This brings the time to 400 s, past B at 200, A at 250, C at 300 and D at 400.
        rig.time.advance(300'000);
        QCOMPARE(rig.boxes.shown, (QStringList{QStringLiteral("B"), QStringLiteral("A"),
                                               QStringLiteral("C"), QStringLiteral("D")}));
    }

    void editingToANewTimeSwitchesTheListOnAgain() {
        Rig rig;
        QVERIFY(rig.add(100, QStringLiteral("A")));
        const auto edit = rig.rem.beginEdit();
        QVERIFY(edit);
        // Switches the list off while the dialog is open. Setting a new time has to switch it on
        // again, or the replacement timer would not fire.
        rig.list.setActive(false);
        QCOMPARE(rig.rem.finishEdit(*edit, input(rig.now().addSecs(50), QStringLiteral("A"))),
                 EditOutcome::Changed);
        QVERIFY(rig.list.isActive());
        rig.time.advance(50'000);
        QCOMPARE(rig.boxes.shown, QStringList{QStringLiteral("A")});
    }

    // A due moment must lie strictly after now. The clock stands on a whole second here, so an
    // offset of 0 gives exactly now, and that already counts as too late.
    void editingToAMomentNotAfterNowDeletesSilently_data() {
        QTest::addColumn<int>("secondsAhead");
        QTest::newRow("to exactly now") << 0;
        QTest::newRow("to an hour ago") << -3600;
    }
    void editingToAMomentNotAfterNowDeletesSilently() {
        QFETCH(int, secondsAhead);
        Rig rig;
        QVERIFY(rig.add(100, QStringLiteral("A")));
        QVERIFY(rig.add(200, QStringLiteral("B")));
        rig.rem.mdDzin().setCurrentIndex(1);
        const int handle = rig.rem.mdDzin().current().fHandle;
        QSignalSpy buttons(&rig.rem, &Reminders::provbuttonsChanged);
        const auto edit = rig.rem.beginEdit();
        QVERIFY(edit);
        QCOMPARE(
            rig.rem.finishEdit(*edit, input(rig.now().addSecs(secondsAhead), QStringLiteral("B"))),
            EditOutcome::Deleted);
        QCOMPARE(notes(rig.rem), QStringList{QStringLiteral("A")});
        // The timer has to go together with the row. The long advance below passes B's old moment
        // at 200 s and still yields just A's box and one sound.
        QVERIFY(!rig.list.isPending(handle));
        QCOMPARE(buttons.count(), 0); // a row is left
        rig.time.advance(1000'000);
        QCOMPARE(rig.boxes.shown, QStringList{QStringLiteral("A")});
        QCOMPARE(rig.sound.plays, 1);

        // The last one edited away: the buttons go off and the list switches off.
        QVERIFY(rig.add(100, QStringLiteral("C")));
        const auto last = rig.rem.beginEdit();
        QVERIFY(last);
        // The text is left empty here: the moment alone decides that the reminder is deleted.
        QCOMPARE(rig.rem.finishEdit(*last, input(rig.now().addSecs(secondsAhead))),
                 EditOutcome::Deleted);
        QCOMPARE(buttons.last().at(0).toBool(), false);
        QVERIFY(!rig.list.isActive());
        // Still the one sound from A: deleting through an edit plays nothing.
        QCOMPARE(rig.sound.plays, 1);
    }

    void aCancelledEditChangesNothing() {
        Rig rig;
        QVERIFY(rig.add(100, QStringLiteral("A")));
        // A copy, not a reference, so that the comparisons below are against the values from
        // before the edit.
        const ReminderRow before = rig.rem.mdDzin().current();
        const auto edit = rig.rem.beginEdit();
        QVERIFY(edit);
        QCOMPARE(rig.rem.finishEdit(*edit, std::nullopt), EditOutcome::Cancelled);
        QCOMPARE(rig.rem.mdDzin().current().fHandle, before.fHandle);
        QCOMPARE(rig.rem.mdDzin().current().fDate, before.fDate);
        QCOMPARE(rig.rem.mdDzin().current().fNote, before.fNote);
    }

    // The edit must find its reminder through what beginEdit recorded. Going by the current row at
    // closing time would overwrite B here, as B has become current while C was being edited.
    void anEditActsOnItsReminderWhateverRowIsCurrentWhenTheDialogCloses() {
        Rig rig;
        QVERIFY(rig.add(100, QStringLiteral("A")));
        QVERIFY(rig.add(200, QStringLiteral("B")));
        QVERIFY(rig.add(300, QStringLiteral("C")));
        rig.rem.mdDzin().setCurrentIndex(2);
        const auto edit = rig.rem.beginEdit();
        QVERIFY(edit);
        // While the dialog is open, A fires and moves the current row to B.
        rig.time.advance(100'000);
        QCOMPARE(rig.boxes.shown, QStringList{QStringLiteral("A")});
        QCOMPARE(rig.rem.mdDzin().current().fNote, QStringLiteral("B"));
        // 100 s have passed, so now + 200 s is 12:05:00, the moment C already had. Only the text
        // changes, and the edited row becomes current again.
        QCOMPARE(rig.rem.finishEdit(*edit, input(rig.now().addSecs(200), QStringLiteral("C2"))),
                 EditOutcome::Changed);
        QCOMPARE(notes(rig.rem), (QStringList{QStringLiteral("B"), QStringLiteral("C2")}));
        QCOMPARE(rig.rem.mdDzin().current().fNote, QStringLiteral("C2"));
        QCOMPARE(dueText(rig.rem, 0), QStringLiteral("10.01.2030 12:03:20"));
        QCOMPARE(dueText(rig.rem, 1), QStringLiteral("10.01.2030 12:05:00"));
    }

    // Both outcomes of the dialog are tried because a later moment could wrongly bring A back, and
    // a past one could wrongly delete B, the row that is left.
    void anEditWhoseReminderFiredMeanwhileIsDropped_data() {
        QTest::addColumn<int>("secondsAhead");
        QTest::newRow("the dialog returns a later moment") << 900;
        QTest::newRow("the dialog returns a moment in the past") << -60;
    }
    void anEditWhoseReminderFiredMeanwhileIsDropped() {
        QFETCH(int, secondsAhead);
        Rig rig;
        QVERIFY(rig.add(100, QStringLiteral("A")));
        QVERIFY(rig.add(500, QStringLiteral("B")));
        rig.rem.mdDzin().setCurrentIndex(0);
        const auto edit = rig.rem.beginEdit();
        QVERIFY(edit);
        rig.time.advance(100'000); // A fires while its dialog is open
        QCOMPARE(rig.boxes.shown, QStringList{QStringLiteral("A")});
        // Copied before finishEdit runs, so any change to B's text, moment or timer would show up
        // in the comparisons.
        const ReminderRow b = rig.rem.mdDzin().row(0);
        QCOMPARE(
            rig.rem.finishEdit(*edit, input(rig.now().addSecs(secondsAhead), QStringLiteral("A2"))),
            EditOutcome::Dropped);
        QCOMPARE(rig.rem.mdDzin().rowCount(), 1);
        QCOMPARE(rig.rem.mdDzin().row(0).fNote, b.fNote);
        QCOMPARE(rig.rem.mdDzin().row(0).fDate, b.fDate);
        QCOMPARE(rig.rem.mdDzin().row(0).fHandle, b.fHandle);
        QCOMPARE(rig.list.pendingCount(), 1);
        QCOMPARE(rig.rem.NextNoteID(), 3);
        // This passes both B at 500 s and the 1,000 s at which "A2" would have fired in the first
        // data row, had the edit been taken over.
        rig.time.advance(2000'000);
        QCOMPARE(rig.boxes.shown, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    }

    // Two deletes give one button signal: the first leaves a row, so the state does not change,
    // and the second empties the list. A third call finds no row and returns false.
    void deleteRemovesTheCurrentReminderAndItsTimer() {
        Rig rig;
        QVERIFY(rig.add(100, QStringLiteral("A")));
        QVERIFY(rig.add(200, QStringLiteral("B")));
        rig.rem.mdDzin().setCurrentIndex(0);
        QSignalSpy buttons(&rig.rem, &Reminders::provbuttonsChanged);
        QVERIFY(rig.rem.deleteCurrent());
        QCOMPARE(notes(rig.rem), QStringList{QStringLiteral("B")});
        QVERIFY(rig.rem.deleteCurrent());
        QVERIFY(rig.rem.mdDzin().isEmpty());
        QCOMPARE(buttons.count(), 1);
        QCOMPARE(buttons.last().at(0).toBool(), false);
        QVERIFY(!rig.list.isActive());
        QVERIFY(!rig.rem.deleteCurrent());
        // Goes well past 100 s and 200 s to show that neither deleted reminder left a timer that
        // still fires.
        rig.time.advance(1000'000);
        QVERIFY(rig.boxes.shown.isEmpty());
        QCOMPARE(rig.sound.plays, 0);
    }

    void firingPlaysTheSoundRemovesTheRowThenShowsTheBoxThenUpdatesTheButtons() {
        Rig rig;
        QVERIFY(rig.add(60, QStringLiteral("last")));
        QSignalSpy buttons(&rig.rem, &Reminders::provbuttonsChanged);
        QStringList seen;
        // Records the state at the instant the box is open. The sound has played and the row is
        // already gone, but the button signal is still to come. Checking after advance returns
        // could not tell these steps apart.
        rig.boxes.whileShown = [&](const QString& text) {
            seen << QStringLiteral("box %1: plays %2 rows %3 button signals %4")
                        .arg(text)
                        .arg(rig.sound.plays)
                        .arg(rig.rem.mdDzin().rowCount())
                        .arg(buttons.count());
        };
        rig.time.advance(60'000);
        QCOMPARE(seen, QStringList{QStringLiteral("box last: plays 1 rows 0 button signals 0")});
        QCOMPARE(buttons.count(), 1);
        QCOMPARE(buttons.last().at(0).toBool(), false);
        // The last firing switched the list off; an add switches it on again.
        QVERIFY(!rig.list.isActive());
        QVERIFY(rig.add(30, QStringLiteral("again")));
        QVERIFY(rig.list.isActive());
        rig.time.advance(30'000);
        QCOMPARE(rig.boxes.shown, (QStringList{QStringLiteral("last"), QStringLiteral("again")}));
        QCOMPARE(rig.sound.plays, 2);
        // Three changes in turn: off after the first firing, on with the new add, off after the
        // second firing.
        QCOMPARE(buttons.count(), 3);
        QCOMPARE(buttons.last().at(0).toBool(), false);
    }

    void twoRemindersDueTogetherBothFireEachWithSoundAndBox_data() {
        QTest::addColumn<bool>("boxRunsALoop");
        QTest::newRow("each box is closed at once") << false;
        QTest::newRow("the second box opens on top of the first") << true;
    }
    void twoRemindersDueTogetherBothFireEachWithSoundAndBox() {
        QFETCH(bool, boxRunsALoop);
        Rig rig;
        QVERIFY(rig.add(120, QStringLiteral("first")));
        QVERIFY(rig.add(120, QStringLiteral("second")));
        QCOMPARE(notes(rig.rem), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        // advance(0) moves no time but runs what is already due, as a box with its own event loop
        // would. The second reminder therefore fires inside the first box, giving a depth of 2;
        // without the hook each box closes before the next opens, giving 1.
        if (boxRunsALoop)
            rig.boxes.whileShown = [&](const QString&) { rig.time.advance(0); };
        rig.time.advance(120'000);
        QCOMPARE(rig.boxes.shown, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        QCOMPARE(rig.boxes.deepest, boxRunsALoop ? 2 : 1);
        QCOMPARE(rig.sound.plays, 2);
        QVERIFY(rig.rem.mdDzin().isEmpty());
    }

    void aReminderFiresInsideAnotherOnesOpenBox() {
        Rig rig;
        QVERIFY(rig.add(60, QStringLiteral("outer")));
        QVERIFY(rig.add(90, QStringLiteral("inner")));
        QVERIFY(rig.add(600, QStringLiteral("later")));
        QStringList trace;
        // The row count is taken on opening: outer's row has left before its box appears, so 2 of
        // 3 remain, and inner's removal leaves 1.
        rig.boxes.whileShown = [&](const QString& text) {
            trace << QStringLiteral("open %1, rows %2").arg(text).arg(rig.rem.mdDzin().rowCount());
            // The check on the text keeps the nested advance to the outer box. It carries time
            // from 60 s to 180 s, past inner at 90 s but short of later at 600 s.
            if (text == QStringLiteral("outer"))
                rig.time.advance(120'000); // the user reads for two minutes
            trace << QStringLiteral("close %1").arg(text);
        };
        rig.time.advance(60'000);
        QCOMPARE(
            trace,
            (QStringList{QStringLiteral("open outer, rows 2"), QStringLiteral("open inner, rows 1"),
                         QStringLiteral("close inner"), QStringLiteral("close outer")}));
        QCOMPARE(rig.sound.plays, 2);
        QCOMPARE(notes(rig.rem), QStringList{QStringLiteral("later")});
        rig.time.advance(600'000);
        QCOMPARE(rig.boxes.shown.size(), 3);
    }

    void aTimerWithoutARowRemovesAndShowsNothing() {
        Rig rig;
        QVERIFY(rig.add(100, QStringLiteral("A")));
        QVERIFY(rig.add(200, QStringLiteral("B")));
        rig.rem.mdDzin().setCurrentIndex(1);
        rig.list.addTimer(nullptr, 50); // a timer that no row owns
        // Stops at 50 s, before A is due at 100 s, so the timer without a row is the one being
        // tested.
        rig.time.advance(50'000);
        QVERIFY(rig.boxes.shown.isEmpty());
        QCOMPARE(notes(rig.rem), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        QCOMPARE(rig.rem.mdDzin().currentIndex(), 1);
        // Calls the timer handler directly with a handle that no row holds. It must match nothing
        // and leave both rows alone, rather than fall back to the current row.
        rig.rem.tlTimersTimers(-7);
        QCOMPARE(rig.rem.mdDzin().rowCount(), 2);
    }

    void aChangeOfTheSystemClockDoesNotMoveAReminder_data() {
        QTest::addColumn<qint64>("jumpMs");
        QTest::newRow("the clock is set an hour forward") << qint64{3'600'000};
        QTest::newRow("the clock is set an hour back") << qint64{-3'600'000};
    }
    void aChangeOfTheSystemClockDoesNotMoveAReminder() {
        QFETCH(qint64, jumpMs);
        Rig rig;
        QVERIFY(rig.add(600, QStringLiteral("tea")));
        rig.time.advance(60'000);
        // Shifts the wall clock without letting time pass. Set forward, it reads 13:01, already
        // past the due 12:10, yet nothing may fire; set back, the reminder must not come an hour
        // late. The wait stays 60 s + 540 s = 600 s of elapsed time.
        rig.time.jumpWallClock(jumpMs);
        rig.time.advance(540'000 - 1);
        QVERIFY(rig.boxes.shown.isEmpty());
        rig.time.advance(1);
        QCOMPARE(rig.boxes.shown, QStringList{QStringLiteral("tea")});
    }

    void aReminderThirtyDaysAheadFiresThenAndNotEarlier() {
        Rig rig;
        rig.list.setMaxStepMs(3'600'000); // keeps the number of simulated wake-ups small
        QVERIFY(rig.rem.addReminder(input(kStart.addDays(30), QStringLiteral("harvest"))));
        // 30 days are 2,592,000,000 ms, more than a 32-bit int can hold, hence the LL. The list
        // has to cover such a wait in several shorter steps.
        rig.time.advance(30LL * 86'400'000 - 1);
        QVERIFY(rig.boxes.shown.isEmpty());
        // No single wait may exceed the configured step, so the driver must have been re-armed
        // along the way.
        QVERIFY(rig.time.driver.longestIntervalMs() <= 3'600'000);
        rig.time.advance(1);
        QCOMPARE(rig.boxes.shown, QStringList{QStringLiteral("harvest")});
        QCOMPARE(rig.now(), kStart.addDays(30));
    }

    void theIntervalIsTheDifferenceRoundedToTheNearestMillisecond_data() {
        QTest::addColumn<double>("aheadMs");
        QTest::addColumn<qint64>("firesAfterMs");
        QTest::newRow("1.4 ms rounds down") << 1.4 << qint64{1};
        QTest::newRow("1.6 ms rounds up") << 1.6 << qint64{2};
        QTest::newRow("0.3 ms is due at once") << 0.3 << qint64{0};
    }
    void theIntervalIsTheDifferenceRoundedToTheNearestMillisecond() {
        QFETCH(double, aheadMs);
        QFETCH(qint64, firesAfterMs);
        Rig rig;
        const ClockReading now = rig.time.wall.read();
        int fired = 0;
        // armTimer creates no row, so there is no box to look at; the list's own signal is counted
        // instead.
        connect(&rig.list, &TimerList::timers, this, [&](int) { ++fired; });
        // Date values count in days, so milliseconds are divided by 86,400,000. armTimer is called
        // directly because addReminder cuts to whole seconds, which would lose these fractions.
        rig.rem.armTimer(now.local + aheadMs / 86'400'000.0, now);
        if (firesAfterMs > 0) {
            rig.time.advance(firesAfterMs - 1);
            QCOMPARE(fired, 0);
        }
        // For an interval of 0 the advance of 0 is enough to run a timer that is due at once.
        rig.time.advance(firesAfterMs > 0 ? 1 : 0);
        QCOMPARE(fired, 1);
    }

    void manyRemindersFireInDueOrderEachOnce() {
        Rig rig;
        // 1200 reminders over ten hours, many sharing a moment.
        quint32 seed = 7;
        // A fixed seed with unsigned wrap-around repeats the same sequence on each run, so a
        // failure can be reproduced. Offsets run from 1 s to 1 + 599 * 60 = 35,941 s; with 600
        // possible moments for 1,200 reminders, ties are certain.
        for (int i = 0; i < 1200; ++i) {
            seed = seed * 1664525u + 1013904223u;
            QVERIFY(rig.add(1 + static_cast<int>((seed >> 10) % 600) * 60, QString::number(i)));
        }
        QCOMPARE(rig.list.pendingCount(), 1200);
        // Taken before firing, because each firing removes its row.
        QStringList expected = notes(rig.rem); // sorted: due order, ties in add order
        // 36,001 s lies beyond the largest possible offset, so no reminder is left waiting.
        rig.time.advance(36'001'000);
        QCOMPARE(rig.boxes.shown.size(), 1200);
        QCOMPARE(rig.boxes.shown, expected);
        QCOMPARE(rig.sound.plays, 1200);
        QVERIFY(rig.rem.mdDzin().isEmpty());
        QVERIFY(!rig.list.isActive());
        // With the last reminder gone the driver must be idle too, not waking up for an empty
        // list.
        QVERIFY(!rig.time.driver.isActive());
    }

    void aReminderOneSecondAheadFiresAboutASecondLaterOnRealTimers() {
        SystemLocalClock clock;
        FakeSoundPlayer sound;
        RecordingPresenter boxes;
        TimerList list;
        // Declared after the clock, sound, boxes and timer list it works with, so it is destroyed
        // before them.
        Reminders rem(FormatSettings::russian(), clock, sound, list);
        rem.setPresenter(&boxes);
        DateTimeValue shownAt = 0;
        // Notes the time as the box opens. Reading the clock after the polling wait below would
        // add that wait's delay.
        boxes.whileShown = [&](const QString&) { shownAt = clock.now(); };

        // Start just after a whole second, so that "now + 1 s" cut to the second is nearly a
        // full second ahead.
        QElapsedTimer aligning;
        aligning.start();
        // Starting at 0.030 s leaves 970 ms after the cut, while starting at 0.800 s would leave
        // just 200 ms. The 3-second limit ends the loop even if the window keeps being missed.
        while (QTime::currentTime().msec() > 50 && aligning.elapsed() < 3000)
            QTest::qWait(2);
        const QDateTime now = QDateTime::currentDateTime();
        QElapsedTimer waited;
        waited.start();
        QVERIFY(rem.addReminder(input(now.addSecs(1), QStringLiteral("tick"))));
        // Read before the event loop runs again, since firing removes the row.
        const DateTimeValue due = rem.mdDzin().current().fDate;
        const qint64 aheadMs = static_cast<qint64>((due - toDateTimeValue(now)) * 86'400'000.0);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.shown, QStringList{QStringLiteral("tick")}, 5000);
        QCOMPARE(sound.plays, 1);
        // Generous bounds: not before the due moment, and well within a few seconds.
        QVERIFY2(shownAt >= due - 0.05 / 86'400.0, "fired before its due moment");
        // Confirms that the alignment worked; with a shorter lead the timing checks would prove
        // little.
        QVERIFY(aheadMs >= 900);
        // The 50 ms of slack allow for the cut to whole milliseconds and small differences between
        // the wall clock and the elapsed timer.
        QVERIFY(waited.elapsed() >= aheadMs - 50);
        QVERIFY(waited.elapsed() <= aheadMs + 3000);
        QVERIFY(rem.mdDzin().isEmpty());
    }
};

// Runs the tests with a core application and no GUI. The event loop it provides is what the
// real-timer test needs, and boxes are recorded rather than drawn.
QTEST_GUILESS_MAIN(TestReminders)
#include "tst_reminders.moc"
