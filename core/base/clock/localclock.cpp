// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/clock/localclock.h"

#include <QDateTime>

namespace tillmark {

DateTimeValue SystemLocalClock::now() const {
    return toDateTimeValue(QDateTime::currentDateTime());
}

} // namespace tillmark
