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
    const size_t before = m_heap.size();
    // Room for a batch at once, still growing by doubling for timers added one at a time.
    if (before + intervalsMs.size() > m_heap.capacity())
        m_heap.reserve(std::max(before + intervalsMs.size(), 2 * m_heap.capacity()));
    for (const qint64 ms : intervalsMs)
        m_heap.push_back(Entry{now + std::clamp<qint64>(ms, 0, kMaxIntervalMs) * kNsPerMs,
                               ++m_lastHandle, callback});
    // Heaped whole when the batch is the larger part, else added one by one.
    if (intervalsMs.size() > before) {
        std::make_heap(m_heap.begin(), m_heap.end(), firesAfter);
    } else {
        for (size_t i = before + 1; i <= m_heap.size(); ++i)
            std::push_heap(m_heap.begin(), m_heap.begin() + static_cast<std::ptrdiff_t>(i),
                           firesAfter);
    }
    m_pendingHandles.resize(static_cast<size_t>(m_lastHandle), true);
    m_pendingCount += static_cast<int>(intervalsMs.size());
    reschedule();
    return first;
}

void TimerList::deleteTimer(int handle) {
    if (!isPending(handle))
        return;
    m_pendingHandles[static_cast<size_t>(handle) - 1] = false;
    --m_pendingCount;
    ++m_deletedInHeap;
    // Deleted timers are found only at the front: past half the heap they go all at once.
    if (m_pendingCount == 0 || m_deletedInHeap > m_pendingCount)
        dropAllDeleted();
    else
        dropDeletedFront();
    reschedule();
}

void TimerList::deleteTimers(std::span<const int> handles) {
    int deleted = 0;
    for (const int handle : handles) {
        if (!isPending(handle))
            continue;
        m_pendingHandles[static_cast<size_t>(handle) - 1] = false;
        ++deleted;
    }
    if (deleted == 0)
        return;
    m_pendingCount -= deleted;
    dropAllDeleted();
    reschedule();
}

void TimerList::dropAllDeleted() {
    if (m_pendingCount == 0) {
        forgetAll();
        return;
    }
    std::erase_if(m_heap, [this](const Entry& e) { return !isPending(e.handle); });
    std::make_heap(m_heap.begin(), m_heap.end(), firesAfter);
    m_deletedInHeap = 0;
}

void TimerList::dropDeletedFront() {
    while (!m_heap.empty() && !isPending(m_heap.front().handle)) {
        std::pop_heap(m_heap.begin(), m_heap.end(), firesAfter);
        m_heap.pop_back();
        --m_deletedInHeap;
    }
}

void TimerList::forgetAll() {
    m_heap.clear();
    m_deletedInHeap = 0;
    m_active = false;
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
    while (m_active && m_pendingCount > 0) {
        // The front is pending: deleted timers never stay there.
        if (m_heap.front().deadlineNs > m_clock.nowNs())
            break;
        const int handle = m_heap.front().handle;
        const Callback callback = std::move(m_heap.front().callback);
        std::pop_heap(m_heap.begin(), m_heap.end(), firesAfter);
        m_heap.pop_back();
        m_pendingHandles[static_cast<size_t>(handle) - 1] = false;
        --m_pendingCount;
        if (m_pendingCount == 0)
            forgetAll();
        else
            dropDeletedFront();
        // Armed before calling out: a handler may sit in a nested event loop for minutes.
        reschedule();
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
    if (!m_active || m_pendingCount == 0) {
        m_wake.stop();
        return;
    }
    // An earlier wake-up than needed only re-checks and re-arms, so it may stay. One that is
    // armed was at most a step away when armed (a shorter step stops it), so it comes no later
    // than a step from now: the first deadline alone decides, without asking the clock.
    const qint64 first = m_heap.front().deadlineNs;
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
