// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up load of many reminder files, one pass on the window's thread (its slope from 1,000
// to 100,000 files); the close's save of as many pending reminders, when none of their files
// changes and when all do; and the end of those reminders, whose timers all go at once.
#include "base/clock/localclock.h"
#include "base/datetime.h"
#include "base/datetimetext.h"
#include "base/textfile.h"
#include "benchfixtures.h"
#include "benchmain.h"
#include "reminders/notesstore.h"
#include "reminders/reminders.h"
#include "reminders/soundplayer.h"
#include "reminders/timerlist.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <memory>

using namespace tillmark;

namespace {

class SilentPlayer final : public SoundPlayer {
public:
    void play() override {}
};

/** A program directory whose notes folder holds n reminder files and a memo. */
class GeneratedNotes {
public:
    explicit GeneratedNotes(int n) {
        QDir(m_dir.path()).mkdir(QStringLiteral("notes"));
        bench::writeReminderFiles(m_dir.path(), n, {});
        writeLines(m_dir.filePath(QStringLiteral("notes/note.not")), {QStringLiteral("memo")});
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

GeneratedNotes& generated(int n) {
    static std::map<int, std::unique_ptr<GeneratedNotes>> folders;
    auto& g = folders[n];
    if (!g)
        g = std::make_unique<GeneratedNotes>(n);
    return *g;
}

GeneratedNotes& tenThousand() {
    return generated(10000);
}

struct Run {
    SystemLocalClock clock;
    SilentPlayer sound;
    TimerList timers;
    FormatSettings fs = FormatSettings::russian();
    Reminders reminders{fs, clock, sound, timers};
};

void BM_LoadNotes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const QString dir = generated(n).path();
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Run>();
        NotesLoad out;
        state.ResumeTiming();
        LoadNotes(run->reminders, dir, out);
        benchmark::DoNotOptimize(run->reminders.mdDzin().rowCount());
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_file"] = benchmark::Counter(
        static_cast<double>(n) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// The close's save of n pending reminders whose files hold their bytes already (changed = 0),
// or whose files all hold another text (changed = 1), as a run that edited each would find
// them. The folder lies under TMPDIR: on a disk, each replaced file costs a flush.
void BM_SaveNotes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool changed = state.range(1) != 0;
    QTemporaryDir program;
    QDir(program.path()).mkdir(QStringLiteral("notes"));
    bench::writeReminderFiles(program.path(), n, {});
    Run run;
    NotesLoad out;
    LoadNotes(run.reminders, program.path(), out);
    for (auto _ : state) {
        if (changed) {
            state.PauseTiming();
            bench::writeReminderFiles(program.path(), n, QStringLiteral(" (old)"));
            state.ResumeTiming();
        }
        if (!SaveNotes(run.reminders, program.path(), out.memo))
            std::abort();
    }
}

// The end of the program's reminders: every timer is taken out of the list.
void BM_EndReminders10k(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Run>();
        NotesLoad out;
        LoadNotes(run->reminders, tenThousand().path(), out);
        state.ResumeTiming();
        run.reset();
    }
}

} // namespace

BENCHMARK(BM_LoadNotes)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveNotes)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndReminders10k)->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runBenchmarks<QCoreApplication>(argc, argv);
}
