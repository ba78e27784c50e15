#include "crops/profit.h"

#include "base/convert.h"
#include "base/error.h"

#include <cmath>
#include <limits>

namespace tillmark {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the profitability arithmetic needs the 80-bit extended format");

namespace {

long double checkedDivide(long double numerator, long double denominator) {
    if (denominator == 0) {
        if (numerator == 0 || std::isnan(numerator))
            raiseInvalidOperation();
        raiseDivisionByZero();
    }
    return numerator / denominator;
}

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

double baseGrowHours(const QString& time, const FormatSettings& fs) {
    const QStringView view(time);
    const long double h = strToFloat(growTimeHours(view), fs);
    const long double m = strToFloat(growTimeMinutes(view), fs);
    return static_cast<double>(h + m / 60.0L);
}

double computeRenta(const CropRow& row, const Settings& settings, const FormatSettings& fs) {
    const double base = baseGrowHours(row.fTime, fs);
    const double total = GrowHours(row.fID.value_or(0), base, settings);
    const long double price = row.fPrice.value_or(0.0);
    const long double yield = row.fUroj.value_or(0);
    const long double area = row.fField.value_or(0);

    const long double q = checkedDivide(2400.0L, 0.03L + static_cast<long double>(total));
    const long double x = price * q;
    const long double y = x * (yield - 1.0L);
    const long double z = checkedDivide(y, area);
    const long double r = std::nearbyintl(z);
    return static_cast<double>(r / 100.0L);
}

void mdMainfPriceChange(CropRow& row, const Settings& settings, const FormatSettings& fs) {
    if (row.fTime.isEmpty())
        return;
    row.fRenta = computeRenta(row, settings, fs);
}

void RecalcRefresh(CropTable& table, const Settings& settings) {
    CropTable::BatchUpdate batch(table);
    table.first();
    while (!table.eof()) {
        table.setPrice(table.current().fPrice, settings);
        table.post();
        table.next();
    }
}

} // namespace tillmark
