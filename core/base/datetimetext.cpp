// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/datetimetext.h"

#include <QVarLengthArray>

namespace tillmark {

namespace {

using Buffer = QVarLengthArray<char16_t, 64>;

// Digits come out lowest first, so they are collected and then written backwards. The width is a
// minimum that pads with zeros and never cuts: 5 at width 2 gives "05", 2024 at width 2 stays
// "2024". The value must not be negative, as the cast to unsigned would turn it into a huge
// number.
void appendNumber(Buffer& out, int value, int width) {
    char digits[16];
    int n = 0;
    unsigned v = static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    for (int k = n; k < width; ++k)
        out.append(u'0');
    while (n > 0)
        out.append(static_cast<char16_t>(digits[--n]));
}

} // namespace

DateTimeTextFormatter::DateTimeTextFormatter(const FormatSettings& fs)
    : m_dateFormat(fs.shortDateFormat), m_timeFormat(fs.longTimeFormat) {
    // Both formats must compile, as text() takes either the direct path or Qt's for the whole
    // value. When the date format fails, the time format isn't compiled at all, so the token lists
    // count only while m_direct is true.
    m_direct = compile(m_dateFormat, true, m_date) && compile(m_timeFormat, false, m_time);
}

// Cuts the format into runs of one repeated character: "dd.MM.yyyy" gives five tokens. On false,
// `out` may hold the tokens found so far.
bool DateTimeTextFormatter::compile(const QString& format, bool date, std::vector<Token>& out) {
    out.clear();
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        const char16_t u = c.unicode();
        Token t;
        if (date && (u == u'd' || u == u'M') && run <= 2) {
            t.field = static_cast<char>(u);
            t.width = static_cast<int>(run);
        } else if (date && u == u'y' && (run == 2 || run == 4)) {
            t.field = 'y';
            t.width = static_cast<int>(run);
        } else if (!date && (u == u'h' || u == u'H') && run <= 2) {
            // Both letters can share a field because a format with AM/PM is refused below, and
            // without it Qt also writes h as 0 to 23.
            t.field = 'h';
            t.width = static_cast<int>(run);
        } else if (!date && (u == u'm' || u == u's') && run <= 2) {
            t.field = static_cast<char>(u);
            t.width = static_cast<int>(run);
        } else if (c.isLetter() || c == QLatin1Char('\'')) {
            // Runs of unsupported length end here too, such as "ddd" or a single "y".
            return false; // names, AM/PM, milliseconds, zones, quoting: Qt writes those
        } else {
            for (qsizetype k = 0; k < run; ++k) {
                Token lit;
                lit.literal = c;
                out.push_back(lit);
            }
            i += run;
            continue;
        }
        out.push_back(t);
        i += run;
    }
    return true;
}

QString DateTimeTextFormatter::text(DateTimeValue value) const {
    // Without the local time conversion that a QDateTime would make.
    const auto [date, ms] = splitDateTimeValue(value);
    int y = 0, mo = 0, d = 0;
    date.getDate(&y, &mo, &d);
    if (!m_direct || y < 1 || y > 9999) {
        QString out = date.toString(m_dateFormat);
        if (ms != 0)
            out += QLatin1Char(' ') +
                   QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)).toString(m_timeFormat);
        return out;
    }
    Buffer out;
    for (const Token& t : m_date) {
        switch (t.field) {
        case 'd':
            appendNumber(out, d, t.width);
            break;
        case 'M':
            appendNumber(out, mo, t.width);
            break;
        case 'y':
            // 2005 becomes "05" at width 2, and 987 becomes "0987" at width 4.
            appendNumber(out, t.width == 2 ? y % 100 : y, t.width);
            break;
        default:
            out.append(t.literal.unicode());
        }
    }
    if (ms != 0) {
        // Milliseconds are cut, not rounded: 32700999 ms gives 32700 s, written 9:05:00 with
        // "H:mm:ss". The split has already carried a full day into the date, so hours stay below
        // 24.
        const int secs = static_cast<int>(ms / 1000);
        out.append(u' ');
        for (const Token& t : m_time) {
            switch (t.field) {
            case 'h':
                appendNumber(out, secs / 3600, t.width);
                break;
            case 'm':
                appendNumber(out, secs / 60 % 60, t.width);
                break;
            case 's':
                appendNumber(out, secs % 60, t.width);
                break;
            default:
                out.append(t.literal.unicode());
            }
        }
    }
    return QString(reinterpret_cast<const QChar*>(out.constData()), out.size());
}

QString dateTimeToText(DateTimeValue value, const FormatSettings& fs) {
    return DateTimeTextFormatter(fs).text(value);
}

} // namespace tillmark
