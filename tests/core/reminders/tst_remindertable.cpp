// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder table mdDzin: cutting the text, the sort with its ties and current row, the
// locate by handle, deletion and the signals a view follows.
#include "reminders/remindertable.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <vector>

using namespace tillmark;

namespace {

// A date-time value "day d, h o'clock" without going through a QDateTime.
DateTimeValue at(int day, int hour) {
    // Dividing by 24.0 keeps the hour as a fraction of a day, so at(3, 12) gives 47003.5. With
    // hour 0 the sum is a whole number, which lets the tests build equal moments that compare as
    // exactly equal.
    return 47000 + day + hour / 24.0;
}

// Lists the row ids from top to bottom, so one comparison checks the whole order of the table.
QList<int> ids(const ReminderTable& t) {
    QList<int> out;
    for (int i = 0; i < t.rowCount(); ++i)
        out.append(t.row(i).fid);
    return out;
}

// Appends `rows` rows (ids and handles 1, 2, 3 …) due at pseudo-random whole days below
// `days`, the same for a seed on every run; `next` then goes on with the same sequence.
struct RandomDays {
    explicit RandomDays(quint32 seed) : m_seed(seed) {}
    quint32 next(quint32 range) {
        // The unsigned multiplication wraps around at 32 bits by definition, so a seed gives the
        // same sequence on each platform.
        m_seed = m_seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped before the remainder is taken. The range must not be zero.
        return (m_seed >> 8) % range;
    }
    // Ids rise in the order of appending, so among rows with equal moments ascending ids mean
    // creation order.
    void fill(ReminderTable& t, int rows, int days) {
        for (int i = 0; i < rows; ++i)
            t.append(i + 1, at(static_cast<int>(next(static_cast<quint32>(days))), 0), {}, i + 1);
    }

private:
    quint32 m_seed;
};

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the slot it is named after. Each test builds its own table, so no state passes from one
// to the next. A failing QCOMPARE or QVERIFY returns from the slot at once, which skips the checks
// after it.
class TestReminderTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void appendMakesTheNewRowCurrentAndCutsTheText_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("stored");
        QTest::newRow("an empty text stays empty") << 0 << 0;
        QTest::newRow("a text of 255 characters is kept whole") << 255 << 255;
        QTest::newRow("a text of 256 characters loses its last one") << 256 << 255;
        QTest::newRow("a text of 300 characters keeps its first 255") << 300 << 255;
    }
    void appendMakesTheNewRowCurrentAndCutsTheText() {
        QFETCH(int, length);
        QFETCH(int, stored);
        ReminderTable t;
        t.append(1, at(1, 0), QStringLiteral("first"), 11);
        QString text;
        // The letters cycle through 32 Cyrillic characters, which take two bytes each in UTF-8.
        // The limit is thus checked in characters: a cut at 255 bytes would keep only about half
        // as many.
        for (int i = 0; i < length; ++i)
            text += QChar(u'а' + i % 32);
        const int index = t.append(2, at(2, 0), text, 12);
        QCOMPARE(index, 1);
        QCOMPARE(t.currentIndex(), 1);
        QCOMPARE(t.current().fNote, text.left(stored));
        QCOMPARE(t.current().fNote.size(), stored);
        // Posting to row 0 while row 1 is current shows that an edit goes by index, and that it
        // cuts the text just as append does.
        t.post(0, at(3, 0), text, 13);
        QCOMPARE(t.row(0).fNote.size(), stored);
    }

    void sortOrdersByDueMomentTiesInCreationOrderKeepingTheCurrentRow() {
        ReminderTable t;
        t.append(1, at(5, 0), {}, 1);
        t.append(2, at(3, 0), {}, 2);
        t.append(3, at(5, 0), {}, 3);
        t.append(4, at(1, 0), {}, 4);
        t.append(5, at(3, 0), {}, 5);
        t.setCurrentIndex(2); // fid 3
        // The spy starts after the current row has been set, so it counts only what the sort
        // sends.
        QSignalSpy current(&t, &ReminderTable::currentChanged);
        t.sortByDate();
        // Day 1 holds id 4, day 3 holds 2 and 5, day 5 holds 1 and 3. The current row, id 3,
        // therefore moves from index 2 to 4 and is announced once with its new index.
        QCOMPARE(ids(t), (QList<int>{4, 2, 5, 1, 3}));
        QCOMPARE(t.current().fid, 3);
        QCOMPARE(current.count(), 1);
        QCOMPARE(current.last().at(0).toInt(), 4);
    }

    void tiesFollowCreationEvenWhenAnEditPutThemOutOfOrder() {
        // Y was created first; X, created later, is earlier and sorts first. An edit that
        // moves X to Y's moment leaves X in front until the next sort, which restores creation
        // order among the two.
        ReminderTable t;
        t.append(1, at(5, 0), QStringLiteral("Y"), 1);
        t.append(2, at(1, 0), QStringLiteral("X"), 2);
        t.sortByDate();
        QCOMPARE(ids(t), (QList<int>{2, 1}));
        // Both rows are now due on day 5 with X on top. A stable sort by date alone would leave
        // them so; only comparing creation order as well brings Y back to the front.
        t.post(0, at(5, 0), QStringLiteral("X"), 2);
        QCOMPARE(ids(t), (QList<int>{2, 1}));
        t.sortByDate();
        QCOMPARE(ids(t), (QList<int>{1, 2}));
    }

    // Hundreds of rows with many equal moments, some moved by edits between sorts: each sort
    // gives creation order within a moment, every row once, and the current row stays put.
    void largeSortsMatchAStableSortByMoment() {
        ReminderTable t;
        RandomDays random(2024);
        random.fill(t, 700, 40);
        for (int round = 0; round < 4; ++round) {
            t.setCurrentIndex(static_cast<int>(random.next(700)));
            // The id is remembered rather than the index, because the sort moves the row.
            const int currentId = t.current().fid;
            std::vector<ReminderRow> expected;
            for (int i = 0; i < t.rowCount(); ++i)
                expected.push_back(t.row(i));
            // The expected order is worked out from a copy of the rows taken before the table
            // sorts. The comparison falls back on seq for equal dates, since edits in earlier
            // rounds may have left such rows out of creation order.
            std::stable_sort(expected.begin(), expected.end(),
                             [](const ReminderRow& a, const ReminderRow& b) {
                                 return a.fDate != b.fDate ? a.fDate < b.fDate : a.seq < b.seq;
                             });
            t.sortByDate();
            QCOMPARE(t.rowCount(), 700);
            for (int i = 0; i < t.rowCount(); ++i)
                QCOMPARE(t.row(i).fid, expected[static_cast<size_t>(i)].fid);
            QCOMPARE(t.current().fid, currentId);
            for (int k = 0; k < 50; ++k) {
                // The index is drawn in a statement of its own, because the order in which
                // function arguments are evaluated is not fixed and the sequence must be the same
                // on every run.
                const int index = static_cast<int>(random.next(700));
                // Passing the row's own handle back leaves it unchanged, so the edit moves only
                // the due day and clears nothing that the comparison looks at.
                t.post(index, at(static_cast<int>(random.next(40)), 0), {}, t.row(index).fHandle);
            }
        }
    }

    void aSortThatChangesNothingSendsNoReset() {
        ReminderTable t;
        t.append(1, at(1, 0), {}, 1);
        t.append(2, at(2, 0), {}, 2);
        QSignalSpy reset(&t, &ReminderTable::reset);
        t.sortByDate();
        QCOMPARE(reset.count(), 0);
        // Day 3 puts row 0 behind the row of day 2, so the next sort has work to do. The count of
        // one afterwards also shows that post itself sends no reset.
        t.post(0, at(3, 0), {}, 1);
        t.sortByDate();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(ids(t), (QList<int>{2, 1}));
    }

    void removingTheCurrentRowMovesToTheNextOrElseTheLast_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("expectedFid"); // 0: no current row
        // Rows 1, 2, 3 with index 1 current: once id 2 is gone, id 3 slides into index 1 and
        // becomes current.
        QTest::newRow("removing a middle current row goes to the row after") << 1 << 1 << 3;
        QTest::newRow("removing the last current row goes to the new last") << 2 << 2 << 2;
        // The current row stays id 3, but its index drops from 2 to 1, so the test compares ids
        // and not indexes.
        QTest::newRow("removing a row before the current keeps the current") << 2 << 0 << 3;
        QTest::newRow("removing a row after the current keeps the current") << 0 << 2 << 1;
    }
    void removingTheCurrentRowMovesToTheNextOrElseTheLast() {
        QFETCH(int, current);
        QFETCH(int, removed);
        QFETCH(int, expectedFid);
        ReminderTable t;
        for (int i = 1; i <= 3; ++i)
            t.append(i, at(i, 0), {}, 10 + i);
        t.setCurrentIndex(current);
        t.removeAt(removed);
        QCOMPARE(t.rowCount(), 2);
        QCOMPARE(t.current().fid, expectedFid);
    }

    void removingTheOnlyRowLeavesNoCurrentRow() {
        ReminderTable t;
        t.append(1, at(1, 0), {}, 1);
        QSignalSpy current(&t, &ReminderTable::currentChanged);
        t.removeAt(0);
        QVERIFY(!t.hasCurrent());
        QCOMPARE(t.currentIndex(), -1);
        QCOMPARE(current.count(), 1);
        // Views learn that no row is current from the index -1.
        QCOMPARE(current.last().at(0).toInt(), -1);
    }

    void locateByHandleTestsTheCurrentRowFirstThenFromTheTop() {
        ReminderTable t;
        t.append(1, at(1, 0), {}, 7);
        t.append(2, at(2, 0), {}, 8);
        t.append(3, at(3, 0), {}, 9);
        t.setCurrentIndex(1);
        QVERIFY(t.locateHandle(8));
        QCOMPARE(t.currentIndex(), 1);
        QVERIFY(t.locateHandle(9));
        QCOMPARE(t.currentIndex(), 2);
        // A failed search returns false and leaves the current row where the last successful one
        // put it.
        QVERIFY(!t.locateHandle(42));
        QCOMPARE(t.currentIndex(), 2);
        // Unlike locateHandle, this only looks up the index: row 0 is found while row 2 stays
        // current.
        QCOMPARE(t.indexOfHandle(7), 0);
        QCOMPARE(t.currentIndex(), 2);
        QCOMPARE(t.indexOfHandle(0), -1);
    }

    void settingAnIndexOutOfRangeIsIgnored() {
        ReminderTable t;
        // In an empty table even index 0 is out of range, so the current index stays -1.
        t.setCurrentIndex(0);
        QCOMPARE(t.currentIndex(), -1);
        t.append(1, at(1, 0), {}, 1);
        t.setCurrentIndex(5);
        // The index -1 is ignored too, so it cannot be used to clear the current row.
        t.setCurrentIndex(-1);
        QCOMPARE(t.currentIndex(), 0);
    }

    void aViewHearsEachChangeBeforeAndAfterIt() {
        ReminderTable t;
        QStringList heard;
        // Each message records the row count at the moment of the signal, which shows whether it
        // came before or after the change: "0 of 0" before the first insertion, "0 of 1" after it.
        connect(&t, &ReminderTable::rowAboutToBeInserted, this, [&](int i) {
            heard << QStringLiteral("insert? %1 of %2").arg(i).arg(t.rowCount());
        });
        connect(&t, &ReminderTable::rowInserted, this, [&](int i) {
            heard << QStringLiteral("inserted %1 of %2").arg(i).arg(t.rowCount());
        });
        connect(&t, &ReminderTable::rowAboutToBeRemoved, this, [&](int i) {
            heard << QStringLiteral("remove? %1 of %2").arg(i).arg(t.rowCount());
        });
        connect(&t, &ReminderTable::rowRemoved, this, [&](int i) {
            heard << QStringLiteral("removed %1 of %2").arg(i).arg(t.rowCount());
        });
        connect(&t, &ReminderTable::rowChanged, this,
                [&](int i) { heard << QStringLiteral("changed %1").arg(i); });
        connect(&t, &ReminderTable::aboutToReset, this, [&] { heard << QStringLiteral("reset?"); });
        // Reading row 0 here shows that the new order is already in place when reset is sent. It
        // needs a table with at least one row.
        connect(&t, &ReminderTable::reset, this,
                [&] { heard << QStringLiteral("reset fid %1").arg(t.row(0).fid); });
        connect(&t, &ReminderTable::currentChanged, this,
                [&](int i) { heard << QStringLiteral("current %1").arg(i); });

        t.append(1, at(2, 0), {}, 1);
        t.append(2, at(1, 0), {}, 2);
        // Id 2 is current at index 1 and due first, so the sort moves it to index 0 and
        // currentChanged follows the reset.
        t.sortByDate();
        t.post(1, at(3, 0), QStringLiteral("x"), 1);
        // The current row is removed and the one behind it takes index 0. The signal is sent
        // although the number is the same, because it now stands for another row.
        t.removeAt(0);
        QCOMPARE(heard,
                 (QStringList{QStringLiteral("insert? 0 of 0"), QStringLiteral("inserted 0 of 1"),
                              QStringLiteral("current 0"), QStringLiteral("insert? 1 of 1"),
                              QStringLiteral("inserted 1 of 2"), QStringLiteral("current 1"),
                              QStringLiteral("reset?"), QStringLiteral("reset fid 2"),
                              QStringLiteral("current 0"), QStringLiteral("changed 1"),
                              QStringLiteral("remove? 0 of 2"), QStringLiteral("removed 0 of 1"),
                              QStringLiteral("current 0")}));
    }

    void rowsAppendedTogetherAreAnnouncedOnceAndTheLastIsCurrent() {
        ReminderTable t;
        t.append(7, at(5, 0), QStringLiteral("first"), 1);
        QStringList heard;
        // The single-row signal is watched as well, so the expected list also proves that a batch
        // does not send it.
        connect(&t, &ReminderTable::rowAboutToBeInserted, this,
                [&](int i) { heard << QStringLiteral("insert? %1").arg(i); });
        connect(&t, &ReminderTable::rowsAboutToBeInserted, this, [&](int first, int last) {
            heard << QStringLiteral("insert? %1-%2 of %3").arg(first).arg(last).arg(t.rowCount());
        });
        connect(&t, &ReminderTable::rowsInserted, this, [&](int first, int last) {
            heard << QStringLiteral("inserted %1-%2 of %3").arg(first).arg(last).arg(t.rowCount());
        });
        connect(&t, &ReminderTable::currentChanged, this,
                [&](int i) { heard << QStringLiteral("current %1").arg(i); });

        // An empty batch sends no signal and leaves the current row alone.
        t.appendRows({});
        QCOMPARE(heard, QStringList());
        QCOMPARE(t.currentIndex(), 0);

        const QString longText(300, QLatin1Char('z'));
        t.appendRows({{3, at(2, 0), QStringLiteral("a"), 2},
                      {9, at(1, 0), longText, 3},
                      {4, at(1, 0), QStringLiteral("c"), 4}});
        // Three rows join a table of one, so they take indexes 1 to 3; the count is 1 before and 4
        // after, and the current row is announced once, for the last of them.
        QCOMPARE(heard,
                 (QStringList{QStringLiteral("insert? 1-3 of 1"),
                              QStringLiteral("inserted 1-3 of 4"), QStringLiteral("current 3")}));
        QCOMPARE(t.rowCount(), 4);
        QCOMPARE(t.row(1).fid, 3);
        QCOMPARE(t.row(2).fNote, longText.left(ReminderTable::kNoteWidth));
        QCOMPARE(t.row(3).fHandle, 4);
        // Creation order goes on across both ways of appending: equal due moments keep it.
        t.sortByDate();
        // Ids 9 and 4 share day 1, and 9 stays in front because it was appended first, although
        // its id is larger. Id 4, current since the batch, moves from index 3 to 1.
        QCOMPARE(t.row(0).fid, 9);
        QCOMPARE(t.row(1).fid, 4);
        QCOMPARE(t.row(2).fid, 3);
        QCOMPARE(t.row(3).fid, 7);
        QCOMPARE(t.current().fid, 4);
    }
};

// This main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestReminderTable)
#include "tst_remindertable.moc"
