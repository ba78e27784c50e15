// SPDX-License-Identifier: GPL-3.0-or-later
// The timer list tlTimers: one-shot timers with handles, fired through the event loop.
#pragma once

#include "base/clock/elapsedclock.h"
#include "reminders/waketimer.h"

#include <QObject>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace tillmark {

/** One-shot timers identified by handles 1, 2, 3 … (never reused during the run).
 *
 *  Deadlines are measured on an elapsed-time clock (boot time by default), so a change of the
 *  system clock does not move a timer and a suspended machine fires what came due as soon as it
 *  wakes. Waits of any length are allowed: the list never asks its one wake-up timer for more
 *  than a step (60 s unless set otherwise), and re-checks the deadlines each time it wakes, so a
 *  timer never fires before its deadline. No wake-up is pending while nothing is pending.
 *
 *  Firing a timer first takes it out of the list (it never fires again, also while its handlers
 *  are still running), then calls its own callback, then emits timers(handle). The next wake-up
 *  is armed before the handlers run, so timers keep firing inside nested event loops that the
 *  handlers open (message boxes, dialogs). Timers with the same deadline fire in the order in
 *  which they were added. Handlers must not throw. */
class TimerList : public QObject {
    Q_OBJECT
public:
    /** A timer's own callback; receives the timer's handle. */
    using Callback = std::function<void(int handle)>;

    static constexpr int kDefaultStepMs = 60'000;

    /** A list on the boot-time clock with its own QTimer. Active from the start. */
    explicit TimerList(QObject* parent = nullptr);
    /** A seam for tests: a list on the given clock and wake-up timer, which must outlive it. */
    TimerList(ElapsedClock& clock, WakeTimer& wake, QObject* parent = nullptr);
    ~TimerList() override;

    /** Adds a one-shot timer that runs out intervalMs milliseconds from now (0 or less: at
     *  the next wake-up) and calls callback when it does. A timer added to a switched-off list
     *  runs once the list is active again; its interval still counts from now. */
    int addTimer(Callback callback, qint64 intervalMs);
    /** Adds one timer per interval, as addTimer would one after the other (handles in that
     *  order, each timer calling `callback`), with every interval counted from one reading of
     *  the clock (a load adds all its reminders at once). Returns the first handle, the
     *  others following it; 0 for no intervals. */
    int addTimers(const Callback& callback, std::span<const qint64> intervalsMs);
    /** Removes a pending timer, which will then not fire. A handle that is not pending (never
     *  handed out, already fired or deleted) is ignored. */
    void deleteTimer(int handle);
    /** deleteTimer for each handle, with one wake-up rearmed at the end. */
    void deleteTimers(std::span<const int> handles);

    /** A seam for tests: whether the list runs its timers. It switches itself off when a firing or
     * a deletion leaves no timer pending; setting it while it already has the value changes
     * nothing. */
    bool isActive() const { return m_active; }
    void setActive(bool active);

    bool isPending(int handle) const {
        return handle > 0 && static_cast<size_t>(handle) <= m_deadlines.size() &&
               m_deadlines[static_cast<size_t>(handle) - 1] != kNotPending;
    }
    /** A seam for tests: how many timers are pending. */
    int pendingCount() const { return static_cast<int>(m_pending.size()); }

    /** A seam for tests: the longest single wait of the wake-up timer, in milliseconds (at
     *  least 1; kDefaultStepMs unless set). It also bounds how late a timer can fire after the
     *  machine was suspended. */
    int maxStepMs() const { return m_stepMs; }
    void setMaxStepMs(int ms);

Q_SIGNALS:
    /** The list-wide event, raised after the timer's own callback. */
    void timers(int handle);

private:
    /** A pending timer's place in the firing order: its deadline, ties in the order of adding
     *  (handles grow). */
    using Due = std::pair<qint64, int>;

    void insert(int handle, qint64 deadlineNs, Callback callback);
    /** False when the handle is not pending. */
    bool erase(int handle);
    /** After timers went: the list switches itself off once none is pending. */
    void afterRemoval();
    void onWake();
    void reschedule();

    std::unique_ptr<ElapsedClock> m_ownClock;
    std::unique_ptr<QtWakeTimer> m_ownWake;
    ElapsedClock& m_clock;
    WakeTimer& m_wake;

    static constexpr qint64 kNotPending = std::numeric_limits<qint64>::min();

    std::map<Due, Callback> m_pending;
    /** By handle - 1, the deadline that finds a pending timer's entry; kNotPending once it has
     *  fired or was deleted. */
    std::vector<qint64> m_deadlines;
    int m_lastHandle = 0;
    bool m_active = true;
    int m_stepMs = kDefaultStepMs;
    qint64 m_wakeAtNs = 0;
};

} // namespace tillmark
