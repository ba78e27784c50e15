// SPDX-License-Identifier: GPL-3.0-or-later
// Effective growth time and profitability of crops, in x87 extended arithmetic so that every
// rounding matches the prices players compare with.
#pragma once

#include "crops/croptable.h"
#include "crops/settings.h"

namespace tillmark {

/** More watering passes than this only come from a hand-edited watering bonus below -5, where the
 *  remaining time would grow without end; the rest then completes the crop in one step. */
inline constexpr int kMaxWateringPasses = 10000;

/** Effective growth hours of crop `id` from its base hours: the research slots that hold the crop
 *  cut the time by their percentages (in slot order), then each day's watering cuts what remains
 *  by (5 + Poliv) percent. Pure: reads only its arguments. */
double GrowHours(int id, double hours, const Settings& settings);

/** The hours part of a growth-time text "hhh:mm": characters 1-3. */
inline QStringView growTimeHours(QStringView time) {
    return time.left(3);
}
/** The minutes part: characters 5-6, empty for a shorter text. */
inline QStringView growTimeMinutes(QStringView time) {
    return time.size() > 4 ? time.mid(4, 2) : QStringView();
}

/** Base growth hours of a growth-time text "hhh:mm": characters 1-3 as hours plus characters 5-6
 *  as minutes / 60. Raises "'%s' is not a valid floating point value" for a part that is not a
 *  number. */
double baseGrowHours(const QString& time, const FormatSettings& fs);

/** The price hook, run by every price assignment of the crop table: fRenta = price x (Y - 1) x
 *  24 / ((total + 0.03) x A) in hundredths, total from GrowHours. Does nothing when fTime is
 *  empty. Raises "Floating point division by zero" / "Invalid floating point operation" for an
 *  area of 0, and leaves fRenta unchanged on any error. */
void mdMainfPriceChange(CropRow& row, const Settings& settings, const FormatSettings& fs);

/** Recomputes fRenta of every visible row by assigning each price to itself. */
void RecalcRefresh(CropTable& table, const Settings& settings);

} // namespace tillmark
