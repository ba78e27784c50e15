// Any bytes as a price file: it loads or raises the system's message, and what loads saves back
// to a file that loads to the same settings and prices.
#include "base/error.h"
#include "base/textfile.h"
#include "crops/catalogue.h"
#include "crops/pricefile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace tillmark;

namespace {

void loadRows(CropTable& table) {
    for (int id = 1; id <= 5; ++id)
        loadCatalogueLine(
            table, QStringLiteral("%1|C%1|%1|1|0%2:30|1|4|%3|T|").arg(id).arg(id * 19).arg(id * 5));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList lines = splitLines(decodeCp1251(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))));
    const FormatSettings fs = FormatSettings::russian();
    Settings settings;
    CropTable table(fs);
    loadRows(table);
    try {
        applyPriceLines(table, settings, lines);
    } catch (const Error&) {
        return 0;
    }
    const Settings loaded = settings;
    const QStringList saved = priceFileLines(table, settings);
    if (!(settings == loaded))
        std::abort();

    Settings again;
    CropTable reread(fs);
    loadRows(reread);
    try {
        applyPriceLines(reread, again, saved);
    } catch (const Error&) {
        std::abort(); // what the program writes it must read back
    }
    if (!(again == loaded))
        std::abort();
    for (int i = 0; i < table.rowCount(); ++i) {
        const double a = table.row(i).fPrice.value_or(0), b = reread.row(i).fPrice.value_or(0);
        // 15 significant digits are kept; NaN and infinities cannot come from a file.
        if (std::abs(a - b) > std::abs(a) * 1e-14)
            std::abort();
    }
    return 0;
}
