// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/clock/localclock.h"

#include <QDateTime>

namespace tillmark {

// Derives local date-times from the system's UTC milliseconds through localValueOf().
DateTimeValue SystemLocalClock::now() const {
    return localValueOf(QDateTime::currentMSecsSinceEpoch());
}

ClockReading SystemLocalClock::read() const {
    // One reading feeds both members, so they describe the same millisecond.
    const qint64 utcMs = QDateTime::currentMSecsSinceEpoch();
    return {localValueOf(utcMs), utcMs};
}

} // namespace tillmark
