// SPDX-License-Identifier: GPL-3.0-or-later
// Loading, sorting and recalculating the crop table: the shipped files and a 100,000-crop
// catalogue; the memory a catalogue of short lines takes, per byte of the file.
#include "base/error.h"
#include "benchfixtures.h"
#include "benchmain.h"
#include "crops/catalogue.h"
#include "crops/pricefile.h"
#include "crops/profit.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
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

// The heap the loaded table holds (counted by the allocator, so the figure does not depend on
// timing), per byte of the file: 4 MiB of one line repeated, from empty lines (which the load
// refuses) to lines of a real crop's length.
void BM_CatalogueMemory(benchmark::State& state) {
    static const char* const kLines[] = {
        "\n",                                                      // empty lines
        "\r\n",                                                    // empty lines, CR LF
        "1|\r\n",                                                  // a lone id
        "1|A|2|3|1:00|1|\n",                                       // the shortest lines that load
        "1|A|2|3|001:00|1|1|1|Lvl|\r\n",                           // short texts, every field
        "13|Abcdefghijklmnop|12,5|0|008:30|1|4|2|Abcdefghij|\r\n", // a real crop's length
    };
    const QByteArray line(kLines[state.range(0)]);
    QTemporaryDir dir;
    const QByteArray file = line.repeated(static_cast<qsizetype>((4 << 20) / line.size()));
    writeFileBytes(dir.filePath(QStringLiteral("Data.kvt")), file);
    // In use: the heap's chunks and the large blocks mapped on their own.
    auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    double perByte = 0;
    for (auto _ : state) {
        const size_t before = inUse();
        CropTable t(FormatSettings::russian());
        try {
            LoadCatalogue(t, dir.path());
        } catch (const Error&) {
            state.counters["refused"] = 1;
        }
        perByte = static_cast<double>(inUse() - before) / file.size();
        benchmark::DoNotOptimize(t.rowCount());
    }
    state.counters["heap_per_file_byte"] = perByte;
}

} // namespace

BENCHMARK(BM_CatalogueMemory)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond);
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
