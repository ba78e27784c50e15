// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminderfakes.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace tillmark::test {

namespace {

constexpr qint64 kNsPerMs = 1'000'000;

// A plain date and time: UTC has no daylight-saving changes.
QDateTime plain(const QDateTime& local) {
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

} // namespace

FakeLocalClock::FakeLocalClock(const QDateTime& start) : m_now(plain(start)) {}

DateTimeValue FakeLocalClock::now() const {
    if (m_real)
        return localValueOf(m_utcMs);
    // toDateTimeValue reads only the date and time of day, which are the plain local ones.
    return toDateTimeValue(m_now);
}

ClockReading FakeLocalClock::read() const {
    if (m_real)
        return {localValueOf(m_utcMs), m_utcMs};
    return LocalClock::read();
}

QDateTime FakeLocalClock::dateTime() const {
    if (m_real)
        return QDateTime::fromMSecsSinceEpoch(m_utcMs, Qt::LocalTime);
    return m_now;
}

void FakeLocalClock::set(const QDateTime& local) {
    m_real = false;
    m_now = plain(local);
}

void FakeLocalClock::setRealMoment(const QDateTime& moment) {
    m_real = true;
    m_utcMs = moment.toMSecsSinceEpoch();
}

void FakeLocalClock::advanceMs(qint64 ms) {
    if (m_real)
        m_utcMs += ms;
    else
        m_now = m_now.addMSecs(ms);
}

ScopedTimeZone::ScopedTimeZone(const QByteArray& zone)
    : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    ::tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (m_had)
        qputenv("TZ", m_old);
    else
        qunsetenv("TZ");
    ::tzset();
}

void ManualTimerDriver::start(int ms) {
    if (ms < 0)
        throw std::logic_error("wake-up timer started with a negative interval");
    m_armed = true;
    m_dueNs = m_clock.nowNs() + qint64{ms} * kNsPerMs;
    ++m_starts;
    m_lastMs = ms;
    m_longestMs = std::max(m_longestMs, ms);
}

void ManualTimerDriver::fire() {
    // Like a single-shot QTimer: no longer active while its handler runs.
    m_armed = false;
    wakeUp();
}

void FakeTime::advance(qint64 ms) {
    const qint64 target = elapsed.nowNs() + ms * kNsPerMs;
    long guard = 0;
    while (driver.isActive() && driver.dueNs() <= target) {
        if (++guard > 50'000'000)
            throw std::logic_error("wake-up timer re-armed without end");
        moveTo(std::max(elapsed.nowNs(), driver.dueNs()));
        driver.fire();
    }
    moveTo(std::max(elapsed.nowNs(), target));
}

void FakeTime::suspend(qint64 ms) {
    wall.advanceMs(ms);
    elapsed.advanceNs(ms * kNsPerMs);
    if (driver.isActive())
        driver.postponeNs(ms * kNsPerMs);
}

void FakeTime::moveTo(qint64 ns) {
    const qint64 delta = ns - elapsed.nowNs();
    elapsed.advanceNs(delta);
    wall.advanceMs(delta / kNsPerMs);
}

void RecordingPresenter::showReminder(const QString& text) {
    shown.append(text);
    ++open;
    deepest = std::max(deepest, open);
    if (whileShown)
        whileShown(text);
    --open;
}

} // namespace tillmark::test
