// SPDX-License-Identifier: GPL-3.0-or-later
// What the reminder fuzz targets share: a fixed clock, timers that never run, no sound, and a
// fresh program directory per input.
#pragma once

#include "base/clock/elapsedclock.h"
#include "base/clock/localclock.h"
#include "base/datetime.h"
#include "reminders/reminders.h"
#include "reminders/soundplayer.h"
#include "reminders/timerlist.h"
#include "reminders/waketimer.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace tillmark::fuzz {

struct FixedClock final : LocalClock {
    DateTimeValue now() const override {
        return toDateTimeValue(QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    }
};
struct StillClock final : ElapsedClock {
    qint64 nowNs() const override { return 0; }
};
struct NoWake final : WakeTimer {
    void start(int) override {}
    void stop() override {}
    bool isActive() const override { return false; }
};
struct Silent final : SoundPlayer {
    void play() override {}
};

/** The reminders of one run, on the fixed clock. */
struct Run {
    Run() : timers(elapsed, wake), reminders(FormatSettings::russian(), clock, sound, timers) {}
    FixedClock clock;
    StillClock elapsed;
    NoWake wake;
    Silent sound;
    TimerList timers;
    Reminders reminders;
};

inline void ensureApplication() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

/** The notes folder of a program directory kept for the whole run, emptied for each input. */
inline QDir freshNotes(const QString& programDir) {
    QDir notes(QDir(programDir).filePath(QStringLiteral("notes")));
    notes.removeRecursively();
    QDir(programDir).mkpath(QStringLiteral("notes"));
    return notes;
}

} // namespace tillmark::fuzz
