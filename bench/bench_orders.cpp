// SPDX-License-Identifier: GPL-3.0-or-later
// The order calculator and the growth schedule on large inputs: a 100,000-line order against the
// shipped catalogue, and a schedule over 100,000 crops.
#include "base/datetime.h"
#include "base/textfile.h"
#include "benchmain.h"
#include "cataloguelines.h"
#include "orders/ordercalc.h"
#include "orders/schedule.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

using namespace tillmark;

namespace {

const QString kAssets = QStringLiteral(TILLMARK_SOURCE_DIR "/assets");

// Catalogue lines: the shipped file when present, otherwise 40 crops made up here.
QStringList catalogueLines() {
    if (const auto shipped = TextFolder(kAssets).readLines("Data.kvt"))
        return *shipped;
    QStringList lines;
    for (int id = 1; id <= 40; ++id)
        lines << QStringLiteral("%1|Растение %2|%3,5|0|%4:%5|%6|4|%7|Уровень|")
                     .arg(id)
                     .arg(QChar(0x410 + id))
                     .arg(id * 3)
                     .arg(id * 4, 3, 10, QLatin1Char('0'))
                     .arg(id % 60, 2, 10, QLatin1Char('0'))
                     .arg(1 + id % 4)
                     .arg(id);
    return lines;
}

struct Table {
    Table(const QStringList& lines, int copies) {
        settings.LvlLimit = 100;
        settings.Poliv = 10;
        table = std::make_unique<CropTable>(FormatSettings::russian());
        table->setLevelLimit(settings.LvlLimit);
        for (int c = 0; c < copies; ++c)
            for (const QString& l : lines)
                loadCatalogueLine(*table, l);
        table->first();
    }
    Settings settings;
    std::unique_ptr<CropTable> table;
};

// An order of n lines naming the catalogue's crops in turn, with a line in ten that does not
// price and an offer line at the end.
QStringList orderLines(const CropTable& t, int n) {
    QStringList lines;
    lines.reserve(n);
    for (int i = 0; i < n - 1; ++i) {
        if (i % 10 == 9) {
            lines << QStringLiteral("Заказ номер %1 от покупателя").arg(i);
            continue;
        }
        const CropRow& r = t.row(i % t.rowCount());
        lines << QStringLiteral("%1x %2").arg(1 + i % 25).arg(r.fName);
    }
    lines << QStringLiteral("Сумма: 1.234.567 сТ.");
    return lines;
}

void BM_CalcOrder100k(benchmark::State& state) {
    Table t(catalogueLines(), 1);
    const QStringList lines = orderLines(*t.table, 100000);
    for (auto _ : state) {
        const OrderResult r = CalcOrder(*t.table, lines, 1234567);
        benchmark::DoNotOptimize(r.points);
    }
}

// The whole pasted text of a million lines: what one recalculation of the order page costs in the
// core.
void BM_ScanAndCalcOrder1M(benchmark::State& state) {
    Table t(catalogueLines(), 1);
    const QStringList lines = orderLines(*t.table, 1000000);
    for (auto _ : state) {
        const OfferScan s = ScanOffer(lines, FormatSettings::russian());
        const OrderResult r = CalcOrder(*t.table, lines, s.amount.value_or(0));
        benchmark::DoNotOptimize(r.points);
    }
}

void BM_ScanOffer100k(benchmark::State& state) {
    Table t(catalogueLines(), 1);
    const QStringList lines = orderLines(*t.table, 100000);
    for (auto _ : state) {
        const OfferScan s = ScanOffer(lines, FormatSettings::russian());
        benchmark::DoNotOptimize(s.amount);
    }
}

// The shipped catalogue repeated to 100,000 rows (about two in five grow above 48 hours), or,
// with the argument 1, rows that all do. The schedule alone: bench_schedulepage measures it
// with the chart drawn.
void BM_CalcSchedule100k(benchmark::State& state) {
    QStringList lines = catalogueLines();
    if (state.range(0) == 1) {
        for (QString& l : lines)
            l = l.section(QLatin1Char('|'), 0, 3) + QStringLiteral("|150:00|") +
                l.section(QLatin1Char('|'), 5);
    }
    Table t(lines, 100000 / static_cast<int>(lines.size()));
    const DateTimeValue start = toDateTimeValue(QDateTime(QDate(2010, 1, 24), QTime(9, 30)));
    std::size_t bars = 0;
    for (auto _ : state) {
        const Schedule s = CalcSchedule(*t.table, start, t.settings);
        bars = s.bars.size();
        benchmark::DoNotOptimize(bars);
    }
    state.counters["rows"] = t.table->rowCount();
    state.counters["bars"] = static_cast<double>(bars);
}

} // namespace

BENCHMARK(BM_CalcOrder100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanOffer100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAndCalcOrder1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcSchedule100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runBenchmarks<QCoreApplication>(argc, argv);
}
