// SPDX-License-Identifier: GPL-3.0-or-later
#include "crops/profit.h"

#include "base/convert.h"
#include "base/error.h"

#include <cmath>
#include <limits>

namespace tillmark {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the profitability arithmetic needs the 80-bit extended format");

namespace {

// The percentage is widened before the subtraction so that an extreme value cannot overflow int. A
// crop held in two slots is cut twice: 100 hours with 10 and 20 percent become 90, then 72.
double researchCut(int id, int slotId, int slotPercent, double t) {
    if (id != slotId)
        return t;
    return static_cast<double>(static_cast<long double>(100 - static_cast<long long>(slotPercent)) *
                               static_cast<long double>(t) / 100.0L);
}

} // namespace

double GrowHours(int id, double hours, const Settings& s) {
    double t = hours;
    t = researchCut(id, s.ResID1, s.ResProc1, t);
    t = researchCut(id, s.ResID2, s.ResProc2, t);
    t = researchCut(id, s.ResID3, s.ResProc3, t);

    const long double factor = 95.0L - static_cast<long double>(s.Poliv);
    double total = 0;
    // Each pass cuts the remaining time and takes one day off it. With Poliv 5 the factor is 90:
    // 50 hours become 45, of which 24 are counted and 21 remain; these become 18.9, and the total
    // is 42.9.
    for (int pass = 0;; ++pass) {
        if (pass == kMaxWateringPasses) {
            total = static_cast<double>(static_cast<long double>(total) + t);
            break;
        }
        t = static_cast<double>(factor * static_cast<long double>(t) / 100.0L);
        if (t >= 24) {
            total = static_cast<double>(static_cast<long double>(total) + 24.0L);
            t = static_cast<double>(static_cast<long double>(t) - 24.0L);
        } else {
            total = static_cast<double>(static_cast<long double>(total) + t);
            t = 0;
        }
        if (t == 0 || std::isnan(t))
            break;
    }
    return total;
}

namespace {

double hoursAndMinutes(long double hours, long double minutes) {
    return static_cast<double>(hours + minutes / 60.0L);
}

} // namespace

double baseGrowHours(const QString& time, const FormatSettings& fs) {
    const QStringView view(time);
    const long double h = strToFloat(growTimeHours(view), fs);
    const long double m = strToFloat(growTimeMinutes(view), fs);
    return hoursAndMinutes(h, m);
}

namespace {

double rentaFromBaseHours(const CropRow& row, double base, const Settings& settings) {
    const double total = GrowHours(row.fID.value_or(0), base, settings);
    const long double price = row.fPrice.value_or(0.0);
    const long double yield = row.fUroj.value_or(0);
    const long double area = row.fField.value_or(0);

    const long double q = checkedDivide(2400.0L, 0.03L + static_cast<long double>(total));
    const long double x = price * q;
    const long double y = x * (yield - 1.0L);
    const long double z = checkedDivide(y, area);
    // rintl rounds as nearbyintl does (to nearest, ties to even, in the default mode) without
    // saving and restoring the floating-point environment, which costs more than the rest here.
    const long double r = std::rintl(z);
    return static_cast<double>(r / 100.0L);
}

} // namespace

void mdMainfPriceChange(CropRow& row, const Settings& settings, const FormatSettings& fs) {
    if (row.fTime.isEmpty())
        return;
    row.fRenta = rentaFromBaseHours(row, baseGrowHours(row.fTime, fs), settings);
}

void RecalcRefresh(CropTable& table, const Settings& settings) {
    CropTable::BatchUpdate batch(table);
    table.first();
    // Row by row as the cursor would walk them, without moving it for each; it ends where such a
    // walk ends: on the failing row, or at the end of the visible rows.
    const std::vector<int>& rows = table.visibleRows();
    for (size_t pos = 0; pos < rows.size(); ++pos) {
        try {
            table.setPriceAt(rows[pos], table.row(rows[pos]).fPrice, settings);
        } catch (...) {
            table.moveToVisible(static_cast<int>(pos));
            throw;
        }
    }
    // With no visible rows there is no last position to move to, so the cursor stays where first()
    // put it.
    if (!rows.empty()) {
        table.moveToVisible(static_cast<int>(rows.size()) - 1);
        table.next();
    }
}

} // namespace tillmark
