// SPDX-License-Identifier: GPL-3.0-or-later
// Loading, sorting and recalculating the crop table: the shipped files and a 100,000-crop
// catalogue.
#include "benchfixtures.h"
#include "benchmain.h"
#include "crops/catalogue.h"
#include "crops/pricefile.h"
#include "crops/profit.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace tillmark;

namespace {

bench::GeneratedCrops& large() {
    static bench::GeneratedCrops g(100000);
    return g;
}

void loadAll(benchmark::State& state, const QString& dir,
             const FormatSettings& fs = FormatSettings::russian()) {
    for (auto _ : state) {
        Settings s;
        CropTable t(fs);
        LoadCatalogue(t, dir);
        LoadPrices(t, s, dir);
        benchmark::DoNotOptimize(t.rowCount());
    }
}

void BM_LoadShipped(benchmark::State& state) {
    loadAll(state, bench::kAssets);
}
void BM_Load100k(benchmark::State& state) {
    loadAll(state, large().path());
}
// On a system that uses a point, as the start-up measurement runs (LC_ALL=C.UTF-8), every
// number of the files is read with its comma standing for the point.
void BM_Load100kPointSystem(benchmark::State& state) {
    loadAll(state, large().path(), FormatSettings::withPoint());
}

// The first sort of a freshly loaded table (what the first title click costs, collation
// included), then a second sort of the same table by the same field.
void BM_Sort100k(benchmark::State& state) {
    const CropField field = static_cast<CropField>(state.range(0));
    const bool first = state.range(1) == 0;
    Settings s;
    std::unique_ptr<CropTable> t;
    for (auto _ : state) {
        state.PauseTiming();
        t.reset(); // the old table's end is not part of the sort
        t = std::make_unique<CropTable>(FormatSettings::russian());
        LoadCatalogue(*t, large().path());
        LoadPrices(*t, s, large().path());
        if (!first)
            t->sort(field, false);
        state.ResumeTiming();
        t->sort(field, !first);
    }
}

void BM_RecalcRefresh100k(benchmark::State& state) {
    Settings s;
    CropTable t(FormatSettings::russian());
    LoadCatalogue(t, large().path());
    LoadPrices(t, s, large().path());
    for (auto _ : state)
        RecalcRefresh(t, s);
}

} // namespace

BENCHMARK(BM_LoadShipped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load100kPointSystem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort100k)
    ->ArgNames({"field", "again"})
    ->Args({int(CropField::fName), 0})
    ->Args({int(CropField::fName), 1})
    ->Args({int(CropField::fPrice), 0})
    ->Args({int(CropField::fLvlName), 0})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcRefresh100k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runBenchmarks<QCoreApplication>(argc, argv);
}
