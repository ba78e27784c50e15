// SPDX-License-Identifier: GPL-3.0-or-later
// Any text as a pasted order: ScanOffer and CalcOrder never crash, hang or read past a line, and
// the result is consistent with itself.
#include "cataloguelines.h"
#include "orders/ordercalc.h"

#include <QFile>
#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace tillmark;

namespace {

void loadCrops(CropTable& table) {
    for (const char16_t* line :
         {u"3|Огурец|12,5|0|008:30|1|4|2|Т|", u"5|Клубника|30|0|012:00|2|5|3|Т|",
          u"7|Лук|0|0|006:00|1|3|4|Т|", u"9|Огородник||0|bad|1|3|4|Т|",
          u"11|Xtra|1E300|0|999:99|2147483647|3|4|Т|", u"12|Empty|||||||Т|"})
        loadCatalogueLine(table, QString::fromUtf16(line));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The clipboard's text is Unicode already: read the bytes as UTF-8 (and so reach every script).
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const FormatSettings& fs : {FormatSettings::russian(), FormatSettings::withPoint()}) {
        Settings settings;
        settings.LvlLimit = 22;
        CropTable table(fs);
        table.setLevelLimit(settings.LvlLimit);
        loadCrops(table);
        table.first();
        const OfferScan scan = ScanOffer(lines, fs);
        if (scan.amount && !scan.seen)
            std::abort();
        const OrderResult result = CalcOrder(table, lines, scan.amount.value_or(0));
        if (static_cast<qsizetype>(result.rows.size()) > lines.size())
            std::abort();
        if (result.verdictFormed && (result.verdictText.isEmpty() || result.sumText.isEmpty()))
            std::abort();
        const int rows = orderResultRowCount(result);
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < 4; ++col)
                (void)orderResultCell(result, row, col, fs);
        if (!table.hasCurrent())
            std::abort();
    }
    return 0;
}
