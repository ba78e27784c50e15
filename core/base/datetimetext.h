// SPDX-License-Identifier: GPL-3.0-or-later
// The text form of date-time values: the one writer behind reminder files, the reminder grid and
// the schedule labels, fast enough to label every crop without a local QDateTime for each.
#pragma once

#include "base/datetime.h"
#include "base/formatsettings.h"

#include <QString>
#include <vector>

namespace tillmark {

/** Writes a value as the short date, then, unless the time of day is exactly 00:00:00, one blank
 *  and the long time. Formats made of day, month, year, hour, minute and second numbers with
 *  non-letter separators are written directly from the value's fields; any other format (names
 *  of days or months, AM/PM, quoted text, milliseconds) goes through Qt's formatting. The value
 *  is wall-clock time: a moment that a daylight-saving change skips is written as it stands. */
class DateTimeTextFormatter {
public:
    explicit DateTimeTextFormatter(const FormatSettings& fs);

    QString text(DateTimeValue value) const;

private:
    struct Token {
        char field = 0; // 'd', 'M', 'y', 'h', 'm', 's', or 0 for a literal
        int width = 0;  // digits at least (2 for "dd"), or 4 / 2 for the year
        QChar literal;
    };
    static bool compile(const QString& format, bool date, std::vector<Token>& out);

    QString m_dateFormat;
    QString m_timeFormat;
    std::vector<Token> m_date;
    std::vector<Token> m_time;
    bool m_direct = false;
};

/** One value's text, as DateTimeTextFormatter writes it: "21.12.2024 9:05:00", or "22.12.2024"
 *  at midnight (Russian settings). For many values with the same settings keep a formatter. */
QString dateTimeToText(DateTimeValue value, const FormatSettings& fs);

} // namespace tillmark
