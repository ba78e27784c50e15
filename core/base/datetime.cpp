// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/datetime.h"

#include "base/error.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tillmark {

namespace {

constexpr qint64 kMsPerDay = 86400000;
const QDate kEpoch(1899, 12, 30);

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Order of day, month and year in a date format: e.g. "dMy" for "dd.MM.yyyy".
QString fieldOrder(const QString& format) {
    QString order;
    for (QChar c : format) {
        if ((c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) &&
            !order.contains(c))
            order += c;
    }
    return order.size() == 3 ? order : QStringLiteral("dMy");
}

/** One separator of a format as the reader uses it. */
struct Separator {
    QString format; // as the format writes it, blanks included
    QString marks;  // the format without its blanks
    bool blanks = false;

    static Separator of(const QString& format) {
        return {format, QString(format).remove(QLatin1Char(' ')),
                format.contains(QLatin1Char(' '))};
    }
};

// The texts between the fields of a format, in order: "." and "." for "dd.MM.yyyy".
std::vector<Separator> separatorsOf(const QString& format, QStringView fields) {
    std::vector<Separator> seps;
    QString current;
    bool afterField = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (fields.contains(c)) {
            if (afterField && !current.isEmpty())
                seps.push_back(Separator::of(current));
            current.clear();
            afterField = true;
        } else if (afterField) {
            current += c;
        }
    }
    return seps;
}

struct Scanner {
    const QString& s;
    qsizetype i = 0;

    void skipBlanks() {
        while (i < s.size() && s[i] == QLatin1Char(' '))
            ++i;
    }
    bool atEnd() const { return i >= s.size(); }
    bool atDigit() const { return !atEnd() && isDigit(s[i]); }
    std::optional<int> number(int maxDigits = 9) {
        int value = 0, n = 0;
        while (i < s.size() && isDigit(s[i]) && n < maxDigits) {
            value = value * 10 + (s[i].unicode() - '0');
            ++i;
            ++n;
        }
        if (n == 0)
            return std::nullopt;
        return value;
    }

    /** Passes over a separator as the format writes it, up to the next number: its marks as
     *  they stand (in a time a colon too), blanks around them where the format has blanks. A
     *  separator the format does not give may be any one mark. False, with nothing passed
     *  over, when no such separator comes before a digit. */
    bool separator(const Separator& sep, bool time) {
        const qsizetype start = i;
        const bool blanks = sep.blanks;
        const QString& marks = sep.marks;
        if (blanks)
            skipBlanks();
        if (!marks.isEmpty() && QStringView(s).mid(i).startsWith(marks))
            i += marks.size();
        else if (time && !atEnd() && s[i] == QLatin1Char(':'))
            ++i;
        else if (sep.format.isEmpty() && !atEnd() && !isDigit(s[i]) && s[i] != QLatin1Char(' '))
            ++i;
        else if (!marks.isEmpty() || !blanks) {
            i = start;
            return false;
        }
        if (blanks)
            skipBlanks();
        if (i == start || !atDigit()) {
            i = start;
            return false;
        }
        return true;
    }
};

/** What the reader needs of a pair of formats: the date's separators and field order, the
 *  time's separators. */
struct FormatPlan {
    QString dateFormat;
    QString timeFormat;
    std::vector<Separator> dateSeps;
    QString order;
    std::vector<Separator> timeSeps;

    /** The date's separator after field k; none where the format gives none. */
    const Separator& dateSeparator(size_t k) const {
        static const Separator none;
        return k < dateSeps.size() ? dateSeps[k] : none;
    }
    /** The time's separator after field k; a colon where the format gives none. */
    const Separator& timeSeparator(size_t k) const {
        static const Separator colon = Separator::of(QStringLiteral(":"));
        return k < timeSeps.size() ? timeSeps[k] : colon;
    }
};

// Worked out once for a pair of formats, not for every reading: a load reads thousands of
// date-times with one or two pairs of them (the system's, then the Russian ones).
const FormatPlan& planFor(const FormatSettings& fs) {
    static std::array<FormatPlan, 2> plans;
    static size_t replace = 0;
    for (const FormatPlan& plan : plans) {
        if (!plan.dateFormat.isNull() && plan.dateFormat == fs.shortDateFormat &&
            plan.timeFormat == fs.longTimeFormat)
            return plan;
    }
    FormatPlan& plan = plans[replace];
    replace = (replace + 1) % plans.size();
    plan =
        FormatPlan{fs.shortDateFormat, fs.longTimeFormat, separatorsOf(fs.shortDateFormat, u"dMy"),
                   fieldOrder(fs.shortDateFormat), separatorsOf(fs.longTimeFormat, u"Hhms")};
    return plan;
}

DateTimeValue valueOf(const QDate& date, const QTime& time) {
    const qint64 days = kEpoch.daysTo(date);
    const qint64 ms = time.msecsSinceStartOfDay();
    if (days >= 0)
        return static_cast<double>(days) + static_cast<double>(ms) / kMsPerDay;
    // Before the epoch the fraction still counts forward from midnight.
    return static_cast<double>(days) - static_cast<double>(ms) / kMsPerDay;
}

} // namespace

DateTimeValue toDateTimeValue(const QDateTime& dt) {
    return valueOf(dt.date(), dt.time());
}

std::optional<int> LocalDays::steadyOffset(const QDate& date) {
    const auto [it, added] = m_offsets.try_emplace(date.toJulianDay());
    if (added) {
        const QTime midnight(0, 0);
        const QDateTime start(date, midnight);
        const QDateTime noon(date, QTime(12, 0));
        const QDateTime end(date.addDays(1), midnight);
        if (start.time() == midnight && end.time() == midnight && start.msecsTo(end) == kMsPerDay &&
            start.offsetFromUtc() == noon.offsetFromUtc() &&
            noon.offsetFromUtc() == end.offsetFromUtc())
            it->second = noon.offsetFromUtc();
    }
    return it->second;
}

DateTimeParts splitDateTimeValue(DateTimeValue value) {
    double whole = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - whole) * kMsPerDay);
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        whole += value < 0 ? -1 : 1;
    }
    return {kEpoch.addDays(static_cast<qint64>(whole)), static_cast<int>(ms)};
}

QDateTime fromDateTimeValue(DateTimeValue value) {
    const DateTimeParts parts = splitDateTimeValue(value);
    return QDateTime(parts.date, QTime::fromMSecsSinceStartOfDay(parts.msecsOfDay));
}

namespace {

constexpr qint64 kUnixEpochJulianDay = 2440588; // 1 January 1970

// The value's date and time of day as milliseconds since 1970 on a clock without a zone.
qint64 wallMSecs(DateTimeValue value) {
    const DateTimeParts parts = splitDateTimeValue(value);
    return (parts.date.toJulianDay() - kUnixEpochJulianDay) * kMsPerDay + parts.msecsOfDay;
}

// The local zone's offset from UTC at a real moment, in milliseconds.
qint64 offsetMSecsAt(qint64 utcMs) {
    return qint64{QDateTime::fromMSecsSinceEpoch(utcMs, Qt::LocalTime).offsetFromUtc()} * 1000;
}

} // namespace

DateTimeValue localValueOf(qint64 utcMs) {
    return toDateTimeValue(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::LocalTime));
}

qint64 utcMSecsOf(DateTimeValue value, qint64 notBeforeUtcMs) {
    const qint64 wall = wallMSecs(value);
    // No zone is more than 14 hours off UTC, so a day either side lies before and after every
    // moment the wall clock can show this value; no zone changes its offset twice in two days.
    const qint64 before = offsetMSecsAt(wall - kMsPerDay);
    const qint64 after = offsetMSecsAt(wall + kMsPerDay);
    // Each offset that holds at the moment it gives is one showing of the value on the wall
    // clock: none in a skipped hour, two in a repeated one (the earlier with the larger offset).
    const qint64 first = wall - std::max(before, after);
    const qint64 second = wall - std::min(before, after);
    const bool firstShows = offsetMSecsAt(first) == std::max(before, after);
    const bool secondShows = second != first && offsetMSecsAt(second) == std::min(before, after);
    if (firstShows && secondShows)
        return first >= notBeforeUtcMs ? first : second;
    if (firstShows)
        return first;
    if (secondShows)
        return second;
    // Skipped: the wall clock jumps over the value between the two moments; the first moment
    // that shows a later time is the end of the jump.
    qint64 lo = std::min(first, second), hi = std::max(first, second);
    while (lo < hi) {
        const qint64 mid = lo + (hi - lo) / 2;
        if (mid + offsetMSecsAt(mid) >= wall)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

qint64 msecsUntil(DateTimeValue due, DateTimeValue nowLocal, qint64 nowUtcMs, LocalDays* days) {
    // The wall clock's difference keeps its rounding (a moment may carry less than a
    // millisecond); the offsets the two moments are read with bring it to real time.
    const auto wallDiff = static_cast<qint64>(std::rint(
        (static_cast<long double>(due) - static_cast<long double>(nowLocal)) * kMsPerDay));
    std::optional<int> steady;
    if (days)
        steady = days->steadyOffset(splitDateTimeValue(due).date);
    const qint64 dueShift =
        steady ? -qint64{*steady} * 1000 : utcMSecsOf(due, nowUtcMs) - wallMSecs(due);
    const qint64 nowShift = nowUtcMs - wallMSecs(nowLocal);
    return wallDiff + dueShift - nowShift;
}

std::optional<DateTimeValue> parseDateTime(const QString& text, const FormatSettings& fs,
                                           LocalDays* days) {
    Scanner sc{text};
    sc.skipBlanks();

    // Date: up to three numbers with the format's separators between them.
    const FormatPlan& plan = planFor(fs);
    std::vector<int> parts;
    while (parts.size() < 3) {
        const auto n = sc.number();
        if (!n)
            break;
        parts.push_back(*n);
        if (sc.atDigit())
            return std::nullopt;
        if (parts.size() < 3 && !sc.separator(plan.dateSeparator(parts.size() - 1), false))
            break;
    }
    if (parts.size() < 2 || !(sc.atEnd() || sc.s[sc.i] == QLatin1Char(' ')))
        return std::nullopt;
    const QString& order = plan.order;
    int day = 0, month = 0, year = 0;
    if (parts.size() == 3) {
        for (int k = 0; k < 3; ++k) {
            const QChar f = order[k];
            (f == QLatin1Char('d') ? day : f == QLatin1Char('M') ? month : year) = parts[k];
        }
        // Short years: the digits written decide, as a two-digit year always means this century.
        if (year < 100)
            year += 2000;
    } else {
        // Only a date without a year asks for today's: that costs a time-zone lookup.
        year = QDate::currentDate().year();
        const QString dm = QString(order).remove(QLatin1Char('y'));
        day = dm[0] == QLatin1Char('d') ? parts[0] : parts[1];
        month = dm[0] == QLatin1Char('d') ? parts[1] : parts[0];
    }
    // Years as the text form can hold them: four digits at most.
    const QDate date(year, month, day);
    if (year < 1 || year > 9999 || !date.isValid())
        return std::nullopt;

    // Time: hours, then minutes and seconds, each after the format's separator or a colon.
    int hour = 0, minute = 0, second = 0;
    sc.skipBlanks();
    if (!sc.atEnd()) {
        const auto h = sc.number(2);
        if (!h)
            return std::nullopt;
        hour = *h;
        if (sc.separator(plan.timeSeparator(0), true)) {
            const auto m = sc.number(2);
            if (!m)
                return std::nullopt;
            minute = *m;
            if (sc.separator(plan.timeSeparator(1), true)) {
                const auto s = sc.number(2);
                if (!s)
                    return std::nullopt;
                // Whole seconds, as the text form writes them: a fraction after them is no
                // part of a date and time, so a moment read is the one written back.
                second = *s;
            }
        }
        if (sc.atDigit())
            return std::nullopt;
        sc.skipBlanks();
        if (!sc.atEnd()) {
            const QString rest = sc.s.mid(sc.i).trimmed().toUpper();
            if (rest == QLatin1String("AM") || rest == QLatin1String("PM")) {
                if (hour < 1 || hour > 12)
                    return std::nullopt;
                hour = hour % 12 + (rest == QLatin1String("PM") ? 12 : 0);
            } else {
                return std::nullopt;
            }
        }
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
    }
    const QTime time(hour, minute, second);
    if (days && days->isSteady(date))
        return valueOf(date, time);
    return toDateTimeValue(QDateTime(date, time));
}

DateTimeValue strToDateTime(const QString& text, const FormatSettings& fs) {
    if (const auto v = parseDateTime(text, fs))
        return *v;
    throw Error(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

DateTimeValue readStoredDateTime(const QString& text, const FormatSettings& fs, LocalDays* days) {
    if (const auto v = parseDateTime(text, fs, days))
        return *v;
    if (const auto v = parseDateTime(text, FormatSettings::russian(), days))
        return *v;
    QString iso = text.trimmed();
    if (iso.size() > 10 && iso[10] == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(iso, Qt::ISODate);
    if (dt.isValid() && dt.date().year() >= 1 && dt.date().year() <= 9999 &&
        dt.time().msec() == 0) {
        if (dt.timeSpec() != Qt::LocalTime)
            dt = dt.toLocalTime();
        return toDateTimeValue(dt);
    }
    return strToDateTime(text, fs);
}

DateTimeValue composeDateTime(const QDate& date, const QTime& time, const FormatSettings& fs) {
    const QString joined =
        date.toString(fs.shortDateFormat) + QLatin1Char(' ') + time.toString(fs.longTimeFormat);
    return strToDateTime(joined, fs);
}

DateTimeValue upToWholeSecond(DateTimeValue value) {
    const long double seconds = std::ceil(static_cast<long double>(value) * 86400.0L - 1e-5L);
    return static_cast<double>(seconds / 86400.0L);
}

} // namespace tillmark
