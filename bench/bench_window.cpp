// SPDX-License-Identifier: GPL-3.0-or-later
// The main window over 100,000 crops, offscreen, as the player meets it: the first sort by a text
// column (sort, the grid's reset and its repaint), the settings dialog's OK (from the click on OK
// to the repainted grid) and the close's save (the price and notes files, written into a
// temporary directory; run with TMPDIR on a tmpfs to leave the disk's sync out).
#include "app/program.h"
#include "benchfixtures.h"
#include "benchmain.h"
#include "crops/croptable.h"
#include "umain/crops/cropgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

using namespace tillmark;

namespace {

bench::GeneratedCrops& large() {
    static bench::GeneratedCrops g(100000);
    return g;
}

/** The program over the generated directory, shown and through its start-up load. */
std::unique_ptr<Program> started() {
    auto p = std::make_unique<Program>(large().path(), FormatSettings::russian());
    p->fmMain.show();
    while (p->fmMain.startupState() == TfmMain::StartupState::Created ||
           p->fmMain.startupState() == TfmMain::StartupState::Loading)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return p;
}

/** A second of the event loop, as a player spends before anything else: what the window does
 *  after its start-up (the text orders of the crop table) is then done. */
void idleASecond() {
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void repaintGrid(TfmMain& w) {
    w.dbgMain()->viewport()->repaint();
}

// The first click on "Растение": with the argument 0 right after the start-up load, with 1 after
// the window has been up for a second, as a player's first click comes.
void BM_FirstTextSortShown100k(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto p = started();
        if (state.range(0) == 1)
            idleASecond();
        state.ResumeTiming();
        p->fmMain.dbgMainTitleBtnClick(0, CropField::fName);
        repaintGrid(p->fmMain);
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
    }
}

// OK in the settings dialog, alternating the level limit between 22 and 11 so that every OK
// re-filters as well as recalculates.
void BM_SettingsOk100k(benchmark::State& state) {
    auto p = started();
    idleASecond();
    int level = 10;
    for (auto _ : state) {
        QElapsedTimer clock;
        QTimer::singleShot(0, &p->fmMain, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->findChild<QComboBox*>(QStringLiteral("cbName"))->setCurrentIndex(level);
            clock.start();
            dialog->accept();
        });
        p->fmMain.btPrefClick();
        repaintGrid(p->fmMain);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        level = level == 10 ? 21 : 10;
    }
}

void BM_CloseSave100k(benchmark::State& state) {
    auto p = started();
    idleASecond();
    for (auto _ : state)
        benchmark::DoNotOptimize(p->fmMain.writeBack());
}

} // namespace

BENCHMARK(BM_FirstTextSortShown100k)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsOk100k)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseSave100k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::runBenchmarks<QApplication>(argc, argv);
}
