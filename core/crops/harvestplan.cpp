// SPDX-License-Identifier: GPL-3.0-or-later
#include "crops/harvestplan.h"

#include "base/error.h"
#include "crops/profit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tillmark {

// Turns each visible crop's growth time into whole visits, and the visits into a harvest rate and
// a daily income, by which the plan is then sorted. HarvestPlan() drives the helpers in that
// order, since each result feeds the next, and keeps a failure inside the row it concerns.
// Intermediate values stay in long double, because an earlier rounding to double could tip a
// ceiling or a tie the other way.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the income arithmetic needs the 80-bit extended format");

namespace {

// Under the default rounding mode ties go to even: 0.125 becomes 12.5, then 12, and gives 0.12.
long double roundToHundredths(long double value) {
    return std::rintl(value * 100.0L) / 100.0L;
}

// Moments count in days, hence the division of the hours by 24.
DateTimeValue momentAfter(DateTimeValue plantedAt, double hours) {
    // Up to the whole second, so that a reminder at that moment never comes before the crop is
    // ripe.
    return upToWholeSecond(static_cast<double>(static_cast<long double>(plantedAt) +
                                               static_cast<long double>(hours) / 24.0L));
}

} // namespace

long double visitsUntilHarvest(double totalHours, int visitHours) {
    Q_ASSERT(visitHours >= 1);
    // The added 0.03 pushes an exact fit to the next visit: 8 hours with visits every 8 gives 8.03
    // / 8, just above 1, so 2 visits.
    const long double k = std::ceil((0.03L + static_cast<long double>(totalHours)) /
                                    static_cast<long double>(visitHours));
    return std::isnan(k) ? 1.0L : std::max(k, 1.0L);
}

double harvestsPerDay(long double visits, int visitHours) {
    return static_cast<double>(
        roundToHundredths(24.0L / (visits * static_cast<long double>(visitHours))));
}

double dailyIncome(const CropRow& row, long double visits, int visitHours) {
    const long double price = row.fPrice.value_or(0.0);
    const long double yield = row.fUroj.value_or(0);
    const long double area = row.fField.value_or(0);
    // 2400 is 24 hours times 100, so the result is in hundredths until the last line rounds and
    // divides by 100. Price 1, yield 5, area 4 and one visit of 8 hours give 300, 300, 1200, 300
    // and finally 3.00.
    const long double q = checkedDivide(2400.0L, visits * static_cast<long double>(visitHours));
    const long double x = price * q;
    const long double y = x * (yield - 1.0L);
    const long double z = checkedDivide(y, area);
    return static_cast<double>(std::rintl(z) / 100.0L);
}

std::vector<HarvestPlanRow> HarvestPlan(const CropTable& table, const Settings& settings,
                                        int visitHours, DateTimeValue plantedAt) {
    const FormatSettings& fs = table.formatSettings();
    std::vector<HarvestPlanRow> plan;
    plan.reserve(table.visibleRows().size());
    for (const int index : table.visibleRows()) {
        const CropRow& crop = table.row(index);
        HarvestPlanRow& out = plan.emplace_back();
        out.index = index;
        out.name = crop.fName;
        // The row stays in the plan with its name and no income, which sorts it behind the earning
        // crops.
        if (crop.fTime.isEmpty())
            continue;
        // Fields are filled step by step, so those set before an error remain: an area of 0 still
        // leaves the hours, moments and visits, and only the income is absent.
        try {
            const double total =
                GrowHours(crop.fID.value_or(0), baseGrowHours(crop.fTime, fs), settings);
            out.hours = total;
            out.ready = momentAfter(plantedAt, total);
            out.visits = visitsUntilHarvest(total, visitHours);
            // Both moments from the one planting moment, so that they never disagree.
            out.harvestVisit = momentAfter(
                plantedAt, static_cast<double>(out.visits * static_cast<long double>(visitHours)));
            out.harvestsPerDay = harvestsPerDay(out.visits, visitHours);
            out.income = dailyIncome(crop, out.visits, visitHours);
        } catch (const Error& e) {
            out.error = e.message();
        }
    }
    std::stable_sort(plan.begin(), plan.end(),
                     [](const HarvestPlanRow& a, const HarvestPlanRow& b) {
                         // Two rows without an income compare as equal, so the stable sort leaves
                         // them in table order.
                         if (a.income.has_value() != b.income.has_value())
                             return a.income.has_value();
                         return a.income && *a.income > *b.income;
                     });
    return plan;
}

QString growTimeText(double hours) {
    // Rounding to whole minutes comes before the split, so that it carries into the hours: 1.995
    // hours is 119.7 minutes, rounded to 120, and reads "002:00", not "001:60".
    const long long minutes = std::llround(static_cast<long double>(hours) * 60.0L);
    const QChar zero(u'0');
    // The sign is kept apart so that hours and minutes are both split from a positive number: -1.5
    // hours gives "-001:30".
    const QString sign = minutes < 0 ? QStringLiteral("-") : QString();
    const long long m = minutes < 0 ? -minutes : minutes;
    return sign + QStringLiteral("%1:%2").arg(m / 60, 3, 10, zero).arg(m % 60, 2, 10, zero);
}

} // namespace tillmark
