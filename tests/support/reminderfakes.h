// SPDX-License-Identifier: GPL-3.0-or-later
// Fakes for the reminder tests: clocks that move only when told, a hand-driven wake-up timer,
// a counting sound player and a recording reminder box.
#pragma once

#include "base/clock/elapsedclock.h"
#include "base/clock/localclock.h"
#include "reminders/reminderpresenter.h"
#include "reminders/reminders.h"
#include "reminders/soundplayer.h"
#include "reminders/timerlist.h"
#include "reminders/waketimer.h"

#include <QDateTime>
#include <QStringList>
#include <functional>

namespace tillmark::test {

/** A local clock standing at a set moment. Kept as a plain date and time (no time zone), so
 *  that moving it never meets a daylight-saving change of the machine running the tests;
 *  setRealMoment() puts it on real time instead, shown in the process's time zone, so that it
 *  meets those changes as the system's clock does. */
class FakeLocalClock final : public LocalClock {
public:
    explicit FakeLocalClock(const QDateTime& start = QDateTime(QDate(2030, 1, 10), QTime(12, 0)));

    DateTimeValue now() const override;
    ClockReading read() const override;
    /** The local date and time it shows. */
    QDateTime dateTime() const;

    void set(const QDateTime& local);
    /** From now on the clock runs on real time, standing at this moment (any time spec). */
    void setRealMoment(const QDateTime& moment);
    void advanceMs(qint64 ms);

private:
    QDateTime m_now;
    bool m_real = false;
    qint64 m_utcMs = 0;
};

/** An elapsed-time clock standing at a set count; starts at 1000 s. */
class FakeElapsedClock final : public ElapsedClock {
public:
    qint64 nowNs() const override { return m_ns; }
    void advanceNs(qint64 ns) { m_ns += ns; }

private:
    qint64 m_ns = 1'000'000'000'000;
};

/** A wake-up timer that only records what it was asked; the test delivers the wake-up. */
class ManualTimerDriver final : public WakeTimer {
public:
    explicit ManualTimerDriver(const FakeElapsedClock& clock) : m_clock(clock) {}

    void start(int ms) override;
    void stop() override { m_armed = false; }
    bool isActive() const override { return m_armed; }

    /** When the armed wake-up is due, on the elapsed clock. */
    qint64 dueNs() const { return m_dueNs; }
    /** Delivers the wake-up now (as the event loop would once it is due). */
    void fire();
    /** Moves a pending wake-up later: its wait is counted on a clock that stood still. */
    void postponeNs(qint64 ns) { m_dueNs += ns; }

    int startCount() const { return m_starts; }
    int lastIntervalMs() const { return m_lastMs; }
    /** The longest interval any start() asked for. */
    int longestIntervalMs() const { return m_longestMs; }

private:
    const FakeElapsedClock& m_clock;
    bool m_armed = false;
    qint64 m_dueNs = 0;
    int m_starts = 0;
    int m_lastMs = -1;
    int m_longestMs = -1;
};

/** Wall clock, elapsed clock and wake-up driver moving together, as in a running program. */
class FakeTime {
public:
    explicit FakeTime(const QDateTime& start = QDateTime(QDate(2030, 1, 10), QTime(12, 0)))
        : wall(start), driver(elapsed) {}

    /** Lets ms milliseconds pass. Every wake-up that comes due on the way is delivered at its
     *  moment, with both clocks standing there. A handler may call advance() itself, as a nested
     *  event loop (a modal box) lets time pass. */
    void advance(qint64 ms);
    /** Only the wall clock moves: somebody sets the system clock. */
    void jumpWallClock(qint64 ms) { wall.advanceMs(ms); }
    /** The machine sleeps for ms: both clocks move (boot time counts the sleep), and the
     *  pending wake-up, whose wait the event loop measures on a clock that stops during
     *  suspend, comes that much later. */
    void suspend(qint64 ms);

    FakeLocalClock wall;
    FakeElapsedClock elapsed;
    ManualTimerDriver driver;

private:
    void moveTo(qint64 ns);
};

/** Counts the plays. */
class FakeSoundPlayer final : public SoundPlayer {
public:
    void play() override { ++plays; }
    int plays = 0;
};

/** Sets the process's time zone (TZ) for its lifetime, then puts the previous one back. */
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QByteArray& zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    QByteArray m_old;
    bool m_had = false;
};

/** Records the texts of the reminder boxes; whileShown runs "while the box is open". */
class RecordingPresenter final : public ReminderPresenter {
public:
    void showReminder(const QString& text) override;

    QStringList shown;
    /** Boxes open at the moment (more than one when a reminder fired inside another's box). */
    int open = 0;
    int deepest = 0;
    std::function<void(const QString&)> whileShown;
};

/** Everything one reminder test drives: fake time, sound, boxes, the timer list and the reminders
 *  on them, in Russian settings, starting at 10 January 2030 12:00. */
struct ReminderRig {
    ReminderRig()
        : list(time.elapsed, time.driver), rem(FormatSettings::russian(), time.wall, sound, list) {
        rem.setPresenter(&boxes);
    }
    ReminderRig(const ReminderRig&) = delete;
    ReminderRig& operator=(const ReminderRig&) = delete;

    FakeTime time{QDateTime(QDate(2030, 1, 10), QTime(12, 0))};
    FakeSoundPlayer sound;
    RecordingPresenter boxes;
    TimerList list;
    Reminders rem;
};

} // namespace tillmark::test
