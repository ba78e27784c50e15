// SPDX-License-Identifier: GPL-3.0-or-later
// Elapsed time for timer deadlines: steady against changes of the system clock, and counting
// the time the machine spends suspended.
#pragma once

#include <QtGlobal>

namespace tillmark {

/** A clock that only moves forward, in nanoseconds from an arbitrary origin. Timer deadlines
 *  are measured on it, so setting the system clock never moves a timer. */
class ElapsedClock {
public:
    virtual ~ElapsedClock() = default;
    virtual qint64 nowNs() const = 0;
};

/** CLOCK_BOOTTIME: elapsed time including suspend, so that a reminder due while the machine
 *  slept fires as soon as it wakes up. Falls back to CLOCK_MONOTONIC where the system has no
 *  boot-time clock. */
class BootTimeClock final : public ElapsedClock {
public:
    qint64 nowNs() const override;
};

} // namespace tillmark
