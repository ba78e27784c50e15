// SPDX-License-Identifier: GPL-3.0-or-later
// The current local date and time, behind a seam so that tests can fix "now".
#pragma once

#include "base/datetime.h"

namespace tillmark {

/** Source of the current local date-time. Reminders compare due moments with it and measure
 *  the wait of a new timer from it. */
class LocalClock {
public:
    virtual ~LocalClock() = default;
    /** The current local date and time, with milliseconds. */
    virtual DateTimeValue now() const = 0;
};

/** The system's local time (QDateTime::currentDateTime()). */
class SystemLocalClock final : public LocalClock {
public:
    DateTimeValue now() const override;
};

} // namespace tillmark
