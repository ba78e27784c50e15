// SPDX-License-Identifier: GPL-3.0-or-later
#include "orders/schedule.h"

#include "base/convert.h"
#include "base/datetimetext.h"
#include "crops/profit.h"

namespace tillmark {

namespace {

// The time slice starts at the blank after a ten-character date, so no separator is added between
// date and time, only one before the name.
QString label(const DateTimeTextFormatter& format, DateTimeValue ready, const QString& name) {
    // Characters 1-5 and 11-16 of the text, cut at its end.
    const QString t = format.text(ready);
    QString out;
    // 5 date characters, up to 6 for the time and 1 blank make the 12.
    out.reserve(12 + name.size());
    out += QStringView(t).left(5);
    if (t.size() > 10)
        out += QStringView(t).mid(10, 6);
    out += QLatin1Char(' ');
    out += name;
    return out;
}

// The sum is formed in long double and rounded to double once, on return.
double addDays(DateTimeValue start, long double days) {
    return static_cast<double>(static_cast<long double>(start) + days);
}

} // namespace

// The table has gaps: 31, 33, 34, 36 and 38 fall through to the default colour.
Rgb CropColor(int id) {
    switch (id) {
    case 24:
        return {255, 216, 0}; // Мирабель
    case 25:
        return {112, 181, 66}; // Яблоко
    case 26:
        return {255, 117, 24}; // Тыква
    case 27:
        return {239, 211, 52}; // Груша
    case 28:
        return {186, 60, 100}; // Вишня
    case 29:
        return {166, 95, 226}; // Слива
    case 30:
        return {221, 118, 47}; // Грецкий орех
    case 32:
        return {221, 66, 47}; // Орхидеи
    case 35:
        return {128, 128, 0}; // Оливки
    case 37:
        return {75, 0, 130}; // Красн. капуста
    case 39:
        return {141, 66, 122}; // Лаванда
    case 40:
        return {117, 90, 87}; // Кофе
    default:
        return kCropColorOther;
    }
}

DateTimeValue scheduleStart(const QDate& date, const QTime& time, const FormatSettings& fs) {
    return composeDateTime(date, time, fs);
}

// The lower edge equals the 48-hour cut-off, but the upper edge filters nothing: a crop of 300
// hours is ready after 12.5 days and still gets its bar, past the maximum.
ScheduleWindow scheduleWindow(DateTimeValue start) {
    return {addDays(start, 2), addDays(start, 11)};
}

Schedule CalcSchedule(CropTable& table, DateTimeValue start, const Settings& settings,
                      const ScheduleBarSink& onBar) {
    const FormatSettings& fs = table.formatSettings();
    Schedule schedule;
    schedule.window = scheduleWindow(start);
    const DateTimeTextFormatter format(fs);
    // One reset and cursor notification at the end (or at the error) instead of one per row.
    CropTable::BatchUpdate batch(table);
    double n = 0;
    table.first();
    schedule.bars.reserve(static_cast<size_t>(table.visibleCount()));
    while (!table.eof()) {
        const CropRow& crop = table.current();
        // Whole hours only: the minutes do not count here.
        const double hours = static_cast<double>(strToFloat(growTimeHours(crop.fTime), fs));
        // A row without an id counts as id 0, which takes the default colour.
        const int id = crop.fID.value_or(0);
        const double e = GrowHours(id, hours, settings);
        if (e > kScheduleMinHours) {
            ScheduleBar bar;
            // 60 effective hours, for example, put the bar 2.5 days after the start.
            bar.ready = addDays(start, static_cast<double>(static_cast<long double>(e) / 24.0L));
            bar.position = n;
            bar.label = label(format, bar.ready, crop.fName);
            bar.colour = CropColor(id);
            bar.name = crop.fName;
            bar.hours = e;
            if (onBar)
                onBar(bar);
            // Moving comes after the sink call, which needs the label and name still in place.
            schedule.bars.push_back(std::move(bar));
            // Skipped crops leave no gap: rows of 50, 40 and 60 effective hours give positions 0,
            // none and 1.
            n = n + 1;
        }
        // Skipped rows must advance too, or the loop would never reach the end.
        table.next();
    }
    return schedule;
}

} // namespace tillmark
