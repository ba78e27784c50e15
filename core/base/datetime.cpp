#include "base/datetime.h"

#include "base/error.h"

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

struct Scanner {
    const QString& s;
    qsizetype i = 0;

    void skipBlanks() {
        while (i < s.size() && s[i] == QLatin1Char(' '))
            ++i;
    }
    bool atEnd() const { return i >= s.size(); }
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
};

} // namespace

DateTimeValue toDateTimeValue(const QDateTime& dt) {
    const qint64 days = kEpoch.daysTo(dt.date());
    const qint64 ms = dt.time().msecsSinceStartOfDay();
    if (days >= 0)
        return static_cast<double>(days) + static_cast<double>(ms) / kMsPerDay;
    // Before the epoch the fraction still counts forward from midnight.
    return static_cast<double>(days) - static_cast<double>(ms) / kMsPerDay;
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

std::optional<DateTimeValue> parseDateTime(const QString& text, const FormatSettings& fs) {
    Scanner sc{text};
    sc.skipBlanks();

    // Date: up to three numbers separated by one non-digit, non-blank separator each.
    std::vector<int> parts;
    while (parts.size() < 3) {
        const auto n = sc.number();
        if (!n)
            break;
        parts.push_back(*n);
        if (sc.atEnd() || sc.s[sc.i] == QLatin1Char(' '))
            break;
        if (isDigit(sc.s[sc.i]))
            return std::nullopt;
        if (parts.size() < 3)
            ++sc.i; // the separator
    }
    if (parts.size() < 2)
        return std::nullopt;
    const QString order = fieldOrder(fs.shortDateFormat);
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

    int hour = 0, minute = 0, second = 0, msec = 0;
    sc.skipBlanks();
    if (!sc.atEnd()) {
        const auto h = sc.number(2);
        if (!h)
            return std::nullopt;
        hour = *h;
        if (!sc.atEnd() && sc.s[sc.i] == QLatin1Char(':')) {
            ++sc.i;
            const auto m = sc.number(2);
            if (!m)
                return std::nullopt;
            minute = *m;
            if (!sc.atEnd() && sc.s[sc.i] == QLatin1Char(':')) {
                ++sc.i;
                const auto s = sc.number(2);
                if (!s)
                    return std::nullopt;
                second = *s;
                if (!sc.atEnd() &&
                    (sc.s[sc.i] == QLatin1Char('.') || sc.s[sc.i] == QLatin1Char(','))) {
                    ++sc.i;
                    // A fraction of a second: ".2" is 200 ms.
                    const qsizetype from = sc.i;
                    const auto z = sc.number(3);
                    if (!z)
                        return std::nullopt;
                    msec = *z;
                    for (qsizetype digits = sc.i - from; digits < 3; ++digits)
                        msec *= 10;
                }
            }
        }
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
    return toDateTimeValue(QDateTime(date, QTime(hour, minute, second, msec)));
}

DateTimeValue strToDateTime(const QString& text, const FormatSettings& fs) {
    if (const auto v = parseDateTime(text, fs))
        return *v;
    throw Error(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

DateTimeValue composeDateTime(const QDate& date, const QTime& time, const FormatSettings& fs) {
    const QString joined =
        date.toString(fs.shortDateFormat) + QLatin1Char(' ') + time.toString(fs.longTimeFormat);
    return strToDateTime(joined, fs);
}

} // namespace tillmark
