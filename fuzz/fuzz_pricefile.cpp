// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a price file: it loads or raises the system's message, and what loads saves back
// to a file that loads to the same settings and prices.
#include "base/error.h"
#include "cataloguelines.h"
#include "crops/pricefile.h"

#include <QFile>
#include <QTemporaryDir>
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

/** The program directory the input is written into as its Prices.old. */
QString programDir() {
    static const QTemporaryDir dir;
    return dir.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QFile file(programDir() + QLatin1String("/Prices.old"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size))
        std::abort();
    file.close();
    const FormatSettings fs = FormatSettings::russian();
    Settings settings;
    CropTable table(fs);
    loadRows(table);
    try {
        if (LoadPrices(table, settings, programDir()) != LoadOutcome::Done)
            std::abort();
    } catch (const Error&) {
        return 0;
    }
    const Settings loaded = settings;
    try {
        SavePrices(table, settings, programDir());
    } catch (const Error&) {
        std::abort();
    }
    if (!(settings == loaded))
        std::abort();

    Settings again;
    CropTable reread(fs);
    loadRows(reread);
    try {
        if (LoadPrices(reread, again, programDir()) != LoadOutcome::Done)
            std::abort();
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
