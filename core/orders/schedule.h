// SPDX-License-Identifier: GPL-3.0-or-later
// The growth schedule: when each long-growing visible crop would be ready if planted at a moment.
#pragma once

#include "base/colour.h"
#include "base/datetime.h"
#include "base/formatsettings.h"
#include "crops/croptable.h"
#include "crops/settings.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <functional>
#include <vector>

namespace tillmark {

/** Crops ready within this many hours (inclusive) are left off the schedule. */
inline constexpr double kScheduleMinHours = 48;

/** The date axis of the chart: start + 2 days to start + 11 days. */
struct ScheduleWindow {
    DateTimeValue minimum = 0;
    DateTimeValue maximum = 0;
};

/** One bar of the chart. */
struct ScheduleBar {
    DateTimeValue ready = 0; // start + effective hours / 24
    double position = 0;     // 0 for the first bar made, then 1, 2, ...
    // Characters 1-5 and 11-16 of ready's date-time text, a blank and the name: "26.01 13:30
    // Яблоко", "27.01 2:30: Яблоко" for a one-digit hour, "27.01 Яблоко" at midnight.
    QString label;
    Rgb colour;       // CropColor of the crop's id
    QString name;     // the crop's fName
    double hours = 0; // effective growth hours (GrowHours)
};

struct Schedule {
    ScheduleWindow window;
    std::vector<ScheduleBar> bars;
};

/** Colour used for crop ids that have no colour of their own. */
inline constexpr Rgb kCropColorOther{70, 130, 180};

/** The bar colour of a crop id: a fixed table for the long-growing crops 24-40, kCropColorOther for
 *  every other id. */
Rgb CropColor(int id);

/** The planting moment from the pickers: the date in the short date format and the time of day in
 *  the long time format, joined and read back, so whole seconds. */
DateTimeValue scheduleStart(const QDate& date, const QTime& time, const FormatSettings& fs);

/** The window for a start moment. */
ScheduleWindow scheduleWindow(DateTimeValue start);

/** Receives each bar as soon as it is made. */
using ScheduleBarSink = std::function<void(const ScheduleBar&)>;

/** Walks every visible row of the table in its present order: characters 1-3 of fTime as whole
 *  hours, GrowHours with the table's settings, and a bar for every crop above 48 effective hours.
 *  Leaves the cursor on the last visible row. A crop whose hours are not a number raises
 *  "'%s' is not a valid floating point value" there, leaving the cursor on it: the bars made
 *  before it have already gone to onBar, the crops after it are not looked at. */
Schedule CalcSchedule(CropTable& table, DateTimeValue start, const Settings& settings,
                      const ScheduleBarSink& onBar = {});

} // namespace tillmark
