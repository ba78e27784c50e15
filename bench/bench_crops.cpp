// Loading, sorting and recalculating the crop table: the shipped files and a 100,000-crop
// catalogue.
#include "base/textfile.h"
#include "crops/catalogue.h"
#include "crops/pricefile.h"
#include "crops/profit.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tillmark;

namespace {

const QString kAssets = QStringLiteral(TILLMARK_SOURCE_DIR "/assets");

// A catalogue of n crops in the shipped format, with its price file, in a temporary directory.
class Generated {
public:
    explicit Generated(int n) {
        QStringList catalogue, prices{QStringLiteral("22|10|8|25|0|30|20|0|")};
        for (int id = 1; id <= n; ++id) {
            catalogue << QStringLiteral("%1|Растение %2|%3,5|12,34|%4:%5|%6|%7|%8|Уровень %8|")
                             .arg(id)
                             .arg(id)
                             .arg(id % 500)
                             .arg(id % 200, 3, 10, QLatin1Char('0'))
                             .arg(id % 60, 2, 10, QLatin1Char('0'))
                             .arg(1 + id % 4)
                             .arg(2 + id % 9)
                             .arg(1 + id % 22);
            prices << QStringLiteral("%1,25").arg(id % 300);
        }
        writeLines(m_dir.filePath(QStringLiteral("Data.kvt")), catalogue);
        writeLines(m_dir.filePath(QStringLiteral("Prices.old")), prices);
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

Generated& large() {
    static Generated g(100000);
    return g;
}

void loadAll(benchmark::State& state, const QString& dir) {
    for (auto _ : state) {
        Settings s;
        CropTable t(FormatSettings::russian());
        LoadCatalogue(t, dir);
        LoadPrices(t, s, dir);
        benchmark::DoNotOptimize(t.rowCount());
    }
}

void BM_LoadShipped(benchmark::State& state) {
    loadAll(state, kAssets);
}
void BM_Load100k(benchmark::State& state) {
    loadAll(state, large().path());
}

void BM_Sort100k(benchmark::State& state) {
    Settings s;
    CropTable t(FormatSettings::russian());
    LoadCatalogue(t, large().path());
    LoadPrices(t, s, large().path());
    const CropField field = static_cast<CropField>(state.range(0));
    bool desc = false;
    for (auto _ : state) {
        t.sort(field, desc);
        desc = !desc;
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
BENCHMARK(BM_Sort100k)
    ->Arg(int(CropField::fName))
    ->Arg(int(CropField::fPrice))
    ->Arg(int(CropField::fLvlName))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcRefresh100k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
