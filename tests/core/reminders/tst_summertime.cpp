// SPDX-License-Identifier: GPL-3.0-or-later
// Reminders across changes to and from summer time (Europe/Berlin): the wait is the real time
// until the wall clock shows the due moment, for the add command and for the start-up load.
#include "base/datetime.h"
#include "base/datetimetext.h"
#include "reminderfakes.h"
#include "reminders/notesstore.h"
#include "reminders/reminders.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace tillmark;
using namespace tillmark::test;

namespace {

constexpr qint64 kMinuteMs = 60'000;
constexpr qint64 kHourMs = 60 * kMinuteMs;
constexpr qint64 kDayMs = 24 * kHourMs;

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// A date and time as the wall clock shows it, kept without a zone: a local QDateTime would be
// invalid in the skipped hour and stand for one of the two in the repeated one.
QDateTime wall(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// The date and time a QDateTime shows in its own time spec.
QString shown(const QDateTime& local) {
    return local.toString(u"dd.MM.yyyy HH:mm:ss.zzz");
}

DateTimeValue value(const QDateTime& plainWall) {
    return toDateTimeValue(plainWall);
}

} // namespace

class TestSummerTime : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScopedTimeZone> m_zone;

    // The columns every firing row has: when the reminder is set and for when, how long it must
    // wait in real time, and what the wall clock shows when it fires.
    static void firingColumns() {
        QTest::addColumn<QDateTime>("armedAt"); // a real moment
        QTest::addColumn<QDateTime>("due");     // the wall clock's date and time
        QTest::addColumn<qint64>("waitMs");
        QTest::addColumn<QDateTime>("firesAtWall");
        // Spring: at 2:00 CET the clock goes to 3:00 CEST. Autumn: at 3:00 CEST back to 2:00 CET.
        QTest::newRow("spring, just after the change: not an hour late")
            << utc(2027, 3, 28, 0, 59) << wall(2027, 3, 28, 3, 0, 30) << 90'000LL
            << wall(2027, 3, 28, 3, 0, 30);
        QTest::newRow("autumn, just after the change: not an hour early")
            << utc(2027, 10, 30, 23, 59) << wall(2027, 10, 31, 3, 0, 30) << 2 * kHourMs + 90'000
            << wall(2027, 10, 31, 3, 0, 30);
        QTest::newRow("inside the skipped hour: at its end")
            << utc(2027, 3, 28, 0, 59) << wall(2027, 3, 28, 2, 30) << kMinuteMs
            << wall(2027, 3, 28, 3, 0);
        QTest::newRow("the skipped hour's first second: at its end")
            << utc(2027, 3, 28, 0, 59) << wall(2027, 3, 28, 2, 0) << kMinuteMs
            << wall(2027, 3, 28, 3, 0);
        QTest::newRow("inside the repeated hour: its first showing")
            << utc(2027, 10, 30, 23, 59) << wall(2027, 10, 31, 2, 30) << 31 * kMinuteMs
            << wall(2027, 10, 31, 2, 30);
        QTest::newRow("inside the repeated hour, set in its second pass: that pass")
            << utc(2027, 10, 31, 1, 10) << wall(2027, 10, 31, 2, 30) << 20 * kMinuteMs
            << wall(2027, 10, 31, 2, 30);
        QTest::newRow("30 days across the autumn change")
            << utc(2027, 10, 15, 10, 0) << wall(2027, 11, 14, 12, 0) << 30 * kDayMs + kHourMs
            << wall(2027, 11, 14, 12, 0);
        QTest::newRow("30 days across the spring change")
            << utc(2027, 3, 10, 11, 0) << wall(2027, 4, 9, 12, 0) << 30 * kDayMs - kHourMs
            << wall(2027, 4, 9, 12, 0);
    }

    // Lets the rig's time run up to a millisecond before the wait is over, then the last one:
    // the reminder fires then and not before, with the wall clock showing firesAtWall.
    static void checkFiring(ReminderRig& rig, qint64 waitMs, const QDateTime& firesAtWall) {
        QString wallAtFiring;
        rig.boxes.whileShown = [&](const QString&) {
            wallAtFiring = shown(rig.time.wall.dateTime());
        };
        rig.time.advance(waitMs - 1);
        QVERIFY2(rig.boxes.shown.isEmpty(), qPrintable(u"fired early, at "_qs + wallAtFiring));
        rig.time.advance(1);
        QCOMPARE(rig.boxes.shown, QStringList{u"due"_qs});
        QCOMPARE(rig.sound.plays, 1);
        QCOMPARE(wallAtFiring, shown(firesAtWall));
    }

private Q_SLOTS:
    void initTestCase() { m_zone = std::make_unique<ScopedTimeZone>("Europe/Berlin"); }
    void cleanupTestCase() { m_zone.reset(); }

    void theRealMomentOfAWallClockTime_data() {
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<QDateTime>("notBefore");
        QTest::addColumn<QDateTime>("moment");
        const QDateTime any;
        QTest::newRow("winter") << wall(2027, 1, 15, 12, 0) << any << utc(2027, 1, 15, 11, 0);
        QTest::newRow("summer") << wall(2027, 6, 15, 12, 0) << any << utc(2027, 6, 15, 10, 0);
        QTest::newRow("the last second before the spring change")
            << wall(2027, 3, 28, 1, 59, 59) << any << utc(2027, 3, 28, 0, 59, 59);
        QTest::newRow("skipped: the end of the jump")
            << wall(2027, 3, 28, 2, 30) << any << utc(2027, 3, 28, 1, 0);
        QTest::newRow("the first second after the spring change")
            << wall(2027, 3, 28, 3, 0) << any << utc(2027, 3, 28, 1, 0);
        QTest::newRow("repeated: the first showing")
            << wall(2027, 10, 31, 2, 30) << any << utc(2027, 10, 31, 0, 30);
        QTest::newRow("repeated, the first showing passed: the second")
            << wall(2027, 10, 31, 2, 30) << utc(2027, 10, 31, 0, 30, 1) << utc(2027, 10, 31, 1, 30);
        QTest::newRow("repeated, both passed: the second")
            << wall(2027, 10, 31, 2, 30) << utc(2027, 10, 31, 1, 45) << utc(2027, 10, 31, 1, 30);
        QTest::newRow("after the autumn change")
            << wall(2027, 10, 31, 3, 0, 30) << any << utc(2027, 10, 31, 2, 0, 30);
    }
    void theRealMomentOfAWallClockTime() {
        QFETCH(QDateTime, local);
        QFETCH(QDateTime, notBefore);
        QFETCH(QDateTime, moment);
        const qint64 got = notBefore.isValid()
                               ? utcMSecsOf(value(local), notBefore.toMSecsSinceEpoch())
                               : utcMSecsOf(value(local));
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(got, Qt::UTC), moment);
        // The wait until it, from a moment long before, with and without the days of a load.
        const qint64 fromMs = utc(2026, 12, 1, 8, 0).toMSecsSinceEpoch();
        LocalDays days;
        for (LocalDays* d : {static_cast<LocalDays*>(nullptr), &days})
            QCOMPARE(msecsUntil(value(local), localValueOf(fromMs), fromMs, d),
                     utcMSecsOf(value(local), fromMs) - fromMs);
        // And back: the wall clock shows the time, or the first one after the jump.
        const QDateTime back = fromDateTimeValue(localValueOf(moment.toMSecsSinceEpoch()));
        QCOMPARE(shown(back), shown(QDateTime::fromMSecsSinceEpoch(got, Qt::LocalTime)));
    }

    void anAddedReminderFiresWhenTheWallClockShowsItsMoment_data() { firingColumns(); }
    void anAddedReminderFiresWhenTheWallClockShowsItsMoment() {
        QFETCH(QDateTime, armedAt);
        QFETCH(QDateTime, due);
        QFETCH(qint64, waitMs);
        QFETCH(QDateTime, firesAtWall);
        ReminderRig rig;
        rig.list.setMaxStepMs(static_cast<int>(kHourMs)); // few simulated wake-ups over 30 days
        rig.time.wall.setRealMoment(armedAt);
        QVERIFY(rig.rem.addReminder(ReminderInput{due.date(), due.time(), u"due"_qs}));
        // The due moment is kept as the player set it, also one that the clock skips.
        QCOMPARE(rig.rem.mdDzin().current().fDate, value(due));
        checkFiring(rig, waitMs, firesAtWall);
    }

    void aLoadedReminderFiresWhenTheWallClockShowsItsMoment_data() { firingColumns(); }
    void aLoadedReminderFiresWhenTheWallClockShowsItsMoment() {
        QFETCH(QDateTime, armedAt);
        QFETCH(QDateTime, due);
        QFETCH(qint64, waitMs);
        QFETCH(QDateTime, firesAtWall);
        ReminderRig rig;
        rig.list.setMaxStepMs(static_cast<int>(kHourMs));
        rig.time.wall.setRealMoment(armedAt);
        QTemporaryDir program;
        QVERIFY(QDir(program.path()).mkdir(u"notes"_qs));
        writeFile(
            program.filePath(u"notes/1.zmt"_qs),
            cp1251(dateTimeToText(value(due), FormatSettings::russian()) + u"\r\ndue\r\n"_qs));
        NotesLoad out;
        LoadNotes(rig.rem, program.path(), out);
        QCOMPARE(rig.rem.mdDzin().rowCount(), 1);
        checkFiring(rig, waitMs, firesAtWall);
    }

    void aClockSetDuringTheWaitMovesNoReminder_data() {
        QTest::addColumn<qint64>("jumpMs");
        QTest::newRow("an hour forward") << kHourMs;
        QTest::newRow("an hour back") << -kHourMs;
    }
    void aClockSetDuringTheWaitMovesNoReminder() {
        QFETCH(qint64, jumpMs);
        ReminderRig rig;
        rig.time.wall.setRealMoment(utc(2027, 10, 30, 23, 59));
        QVERIFY(
            rig.rem.addReminder(ReminderInput{QDate(2027, 10, 31), QTime(3, 0, 30), u"due"_qs}));
        rig.time.advance(kMinuteMs);
        rig.time.jumpWallClock(jumpMs);
        rig.time.advance(2 * kHourMs + 30'000 - 1);
        QVERIFY(rig.boxes.shown.isEmpty());
        rig.time.advance(1);
        QCOMPARE(rig.boxes.shown, QStringList{u"due"_qs});
    }
};

QTEST_GUILESS_MAIN(TestSummerTime)
#include "tst_summertime.moc"
