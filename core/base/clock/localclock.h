// SPDX-License-Identifier: GPL-3.0-or-later
// The current local date and time, behind a seam so that tests can fix "now".
#pragma once

#include "base/datetime.h"

#include <QtGlobal>

namespace tillmark {

/** One reading of the clock: the local date and time, and the same moment in real time. */
struct ClockReading {
    DateTimeValue local = 0;
    /** Milliseconds since 1970-01-01 00:00 UTC. */
    qint64 utcMs = 0;
};

/** Source of the current local date-time. Reminders compare due moments with it and measure
 *  the wait of a new timer from it. */
class LocalClock {
public:
    virtual ~LocalClock() = default;
    /** The current local date and time, with milliseconds. */
    virtual DateTimeValue now() const = 0;
    /** now() together with its real moment. By default the local reading taken through the
     *  time zone, which in an hour that the end of summer time repeats is its first showing;
     *  a clock that knows the real moment gives it. */
    virtual ClockReading read() const {
        const DateTimeValue local = now();
        return {local, utcMSecsOf(local)};
    }
};

/** The system's local time. */
class SystemLocalClock final : public LocalClock {
public:
    DateTimeValue now() const override;
    ClockReading read() const override;
};

} // namespace tillmark
