// The start-up load of 10,000 reminder files, as the program does it: the files read ahead on
// worker threads, then the load on the window's thread, which is what these figures time; and
// the end of those reminders, whose timers all go at once.
#include "base/clock/localclock.h"
#include "base/datetime.h"
#include "base/datetimetext.h"
#include "base/textfile.h"
#include "benchmain.h"
#include "reminders/notesstore.h"
#include "reminders/reminders.h"
#include "reminders/soundplayer.h"
#include "reminders/timerlist.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <thread>

using namespace tillmark;

namespace {

class SilentPlayer final : public SoundPlayer {
public:
    void play() override {}
};

/** A program directory whose notes folder holds n reminder files, due in the distant future in
 *  an order unlike their names' (so the load has a real sort to do). */
class GeneratedNotes {
public:
    explicit GeneratedNotes(int n) {
        const QDir program(m_dir.path());
        program.mkdir(QStringLiteral("notes"));
        const FormatSettings fs = FormatSettings::russian();
        for (int i = 1; i <= n; ++i) {
            const QDateTime due(QDate(2099, 12, 1 + i % 28), QTime(9, i % 60));
            writeLines(program.filePath(QStringLiteral("notes/%1.zmt").arg(i)),
                       {dateTimeToText(toDateTimeValue(due), fs),
                        QStringLiteral("Напоминание %1").arg(i)});
        }
        writeLines(program.filePath(QStringLiteral("notes/note.not")), {QStringLiteral("memo")});
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

GeneratedNotes& tenThousand() {
    static GeneratedNotes g(10000);
    return g;
}

struct Run {
    SystemLocalClock clock;
    SilentPlayer sound;
    TimerList timers;
    FormatSettings fs = FormatSettings::russian();
    Reminders reminders{fs, clock, sound, timers};
};

void BM_LoadNotes10k(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Run>();
        NotesReading ahead(tenThousand().path(), run->fs);
        // The program's readers are done long before its window asks for the files.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        NotesLoad out;
        state.ResumeTiming();
        LoadNotes(run->reminders, tenThousand().path(), out, ahead);
        benchmark::DoNotOptimize(run->reminders.mdDzin().rowCount());
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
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

BENCHMARK(BM_LoadNotes10k)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndReminders10k)->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runBenchmarks<QCoreApplication>(argc, argv);
}
