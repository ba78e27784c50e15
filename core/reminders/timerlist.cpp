// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminders/timerlist.h"

#include <QPointer>
#include <algorithm>
#include <limits>

namespace tillmark {

namespace {

constexpr qint64 kNsPerMs = 1'000'000;

// Far enough that deadline arithmetic cannot overflow, yet beyond any real wait.
constexpr qint64 kMaxIntervalMs = std::numeric_limits<qint64>::max() / kNsPerMs / 4;

} // namespace

TimerList::TimerList(QObject* parent)
    : QObject(parent), m_ownClock(std::make_unique<BootTimeClock>()),
      m_ownWake(std::make_unique<QtWakeTimer>()), m_clock(*m_ownClock), m_wake(*m_ownWake) {
    m_wake.setHandler([this] { onWake(); });
}

TimerList::TimerList(ElapsedClock& clock, WakeTimer& wake, QObject* parent)
    : QObject(parent), m_clock(clock), m_wake(wake) {
    m_wake.setHandler([this] { onWake(); });
}

TimerList::~TimerList() {
    m_wake.stop();
    m_wake.setHandler({});
}

void TimerList::insert(int handle, qint64 deadlineNs, Callback callback) {
    Q_ASSERT(static_cast<size_t>(handle) == m_deadlines.size() + 1);
    m_pending.emplace(Due{deadlineNs, handle}, std::move(callback));
    m_deadlines.push_back(deadlineNs);
}

bool TimerList::erase(int handle) {
    if (!isPending(handle))
        return false;
    qint64& deadline = m_deadlines[static_cast<size_t>(handle) - 1];
    m_pending.erase(Due{deadline, handle});
    deadline = kNotPending;
    return true;
}

void TimerList::afterRemoval() {
    if (m_pending.empty())
        m_active = false;
    reschedule();
}

int TimerList::addTimer(Callback callback, qint64 intervalMs) {
    return addTimers(callback, std::span<const qint64>(&intervalMs, 1));
}

int TimerList::addTimers(const Callback& callback, std::span<const qint64> intervalsMs) {
    if (intervalsMs.empty())
        return 0;
    Q_ASSERT(intervalsMs.size() <=
             static_cast<size_t>(std::numeric_limits<int>::max() - m_lastHandle));
    const int first = m_lastHandle + 1;
    const qint64 now = m_clock.nowNs();
    for (const qint64 ms : intervalsMs)
        insert(++m_lastHandle, now + std::clamp<qint64>(ms, 0, kMaxIntervalMs) * kNsPerMs,
               callback);
    reschedule();
    return first;
}

void TimerList::deleteTimer(int handle) {
    deleteTimers(std::span<const int>(&handle, 1));
}

void TimerList::deleteTimers(std::span<const int> handles) {
    bool deleted = false;
    for (const int handle : handles)
        deleted = erase(handle) || deleted;
    if (deleted)
        afterRemoval();
}

void TimerList::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    reschedule();
}

void TimerList::setMaxStepMs(int ms) {
    m_stepMs = std::max(ms, 1);
    // A wake-up armed for a longer step would overshoot the new bound.
    m_wake.stop();
    reschedule();
}

void TimerList::onWake() {
    const QPointer<TimerList> alive(this);
    while (m_active && !m_pending.empty()) {
        const auto next = m_pending.begin();
        if (next->first.first > m_clock.nowNs())
            break;
        const int handle = next->first.second;
        const Callback callback = std::move(next->second);
        erase(handle);
        // Armed before calling out: a handler may sit in a nested event loop for minutes.
        afterRemoval();
        if (callback)
            callback(handle);
        if (!alive)
            return;
        Q_EMIT timers(handle);
        if (!alive)
            return;
    }
    reschedule();
}

void TimerList::reschedule() {
    if (!m_active || m_pending.empty()) {
        m_wake.stop();
        return;
    }
    // An earlier wake-up than needed only re-checks and re-arms, so it may stay. One that is
    // armed was at most a step away when armed (a shorter step stops it), so it comes no later
    // than a step from now: the first deadline alone decides, without asking the clock.
    const qint64 first = m_pending.begin()->first.first;
    if (m_wake.isActive() && m_wakeAtNs <= first)
        return;
    const qint64 now = m_clock.nowNs();
    const qint64 wakeAt = std::min(first, now + qint64{m_stepMs} * kNsPerMs);
    const qint64 waitNs = std::max<qint64>(0, wakeAt - now);
    // Rounded up, so that the wake-up never comes before the deadline.
    const int ms = static_cast<int>((waitNs + kNsPerMs - 1) / kNsPerMs);
    m_wakeAtNs = wakeAt;
    m_wake.start(ms);
}

} // namespace tillmark
