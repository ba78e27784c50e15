// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/clock/elapsedclock.h"

#include <ctime>

namespace tillmark {

// Turns a kernel clock reading into one nanosecond count, trying boot time first.
qint64 BootTimeClock::nowNs() const {
    timespec ts{};
#ifdef CLOCK_BOOTTIME
    // Where CLOCK_BOOTTIME is undefined, the monotonic read below runs unconditionally.
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0)
#endif
        clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

} // namespace tillmark
