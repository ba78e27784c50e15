// SPDX-License-Identifier: GPL-3.0-or-later
// What each crop earns for a player who harvests only when visiting the field every N hours: a
// ripe crop waits for the next visit, so its cycle is its growth time rounded up to whole visits.
#pragma once

#include "base/datetime.h"
#include "crops/croptable.h"
#include "crops/settings.h"

#include <QString>
#include <optional>
#include <vector>

namespace tillmark {

/** The visit interval in hours: at least, at most, and before the player changes it. */
inline constexpr int kMinVisitHours = 1;
inline constexpr int kMaxVisitHours = 240;
inline constexpr int kDefaultVisitHours = 8;

/** The visits, `visitHours` apart, that pass from planting until a crop of `totalHours`
 *  effective growth hours can be taken: ceil((total + 0.03) / N) in extended precision, the 0.03
 *  hours being what the profitability adds to every harvest. At least 1, also for a time that a
 *  hand-edited watering bonus has made negative: nothing is taken before the first visit.
 *  `visitHours` is at least 1. */
long double visitsUntilHarvest(double totalHours, int visitHours);

/** Harvests per 24 hours when each takes `visits` visits `visitHours` apart: 24 / (k x N),
 *  rounded to hundredths (ties to even). */
double harvestsPerDay(long double visits, int visitHours);

/** Money per square of field per day when each harvest takes `visits` visits `visitHours`
 *  apart: price x (Y - 1) x 24 / (k x N x A), evaluated as the profitability is (extended
 *  precision, in the order 2400 / (k x N), x price, x (Y - 1), / A), rounded to hundredths
 *  (ties to even). An empty price, yield or area reads as 0. An area of 0 raises "Floating point
 *  division by zero", or "Invalid floating point operation" when the dividend is 0 too (price 0
 *  or yield 1). */
double dailyIncome(const CropRow& row, long double visits, int visitHours);

/** One crop of the plan. */
struct HarvestPlanRow {
    /** List index of the crop in the crop table. */
    int index = -1;
    QString name;
    /** Effective growth hours (GrowHours of hours plus minutes); nothing when fTime is empty or
     *  its hours or minutes do not read as a number. */
    std::optional<double> hours;
    /** When a crop planted at the plan's moment is ready, rounded up to the whole second. */
    DateTimeValue ready = 0;
    /** Visits until harvest and harvests per day; 0 without hours. */
    long double visits = 0;
    /** The visit that takes the crop: the plan's moment plus visits x N hours, rounded up to the
     *  whole second as the ready moment is, so never before it. 0 without hours. */
    DateTimeValue harvestVisit = 0;
    double harvestsPerDay = 0;
    /** Income per square per day; nothing without hours or when its computation raised. */
    std::optional<double> income;
    /** What the computation raised (the profitability's messages), else empty. */
    QString error;
};

/** The plan for every visible row of `table`, planted at `plantedAt`, best income first; crops
 *  without an income (no growth time, an error) follow, and equal incomes keep the table's
 *  present order. Reads the rows only: neither the cursor nor any field moves. A row whose
 *  computation fails carries its error instead of raising it, so that one bad catalogue line
 *  does not hide the others. */
std::vector<HarvestPlanRow> HarvestPlan(const CropTable& table, const Settings& settings,
                                        int visitHours, DateTimeValue plantedAt);

/** Effective growth hours as the crop grid writes growth times: at least three digits of hours,
 *  a colon and two of minutes, rounded to the nearest minute ("065:16" for 65.271 hours). */
QString growTimeText(double hours);

} // namespace tillmark
