// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/formatsettings.h"

#include <QRegularExpression>

namespace tillmark {

namespace {

QString withoutTimeZone(QString format) {
    // Qt's long formats carry a zone name ("t", "(t)", ", t", "[t]"); a reminder time is local
    // wall time.
    static const QRegularExpression zone(QStringLiteral(",?\\s*[\\(\\[]?t+[\\)\\]]?\\s*"));
    format.replace(zone, QStringLiteral(" "));
    return format.trimmed();
}

QString withFourDigitYear(QString format) {
    if (format.contains(QLatin1String("yyyy")))
        return format;
    static const QRegularExpression year(QStringLiteral("y+"));
    format.replace(year, QStringLiteral("yyyy"));
    return format;
}

bool isSeparator(QChar c) {
    // Printable ASCII other than letters and digits; the apostrophe quotes text in a format.
    const char16_t u = c.unicode();
    return u == u' ' || (u > 0x20 && u < 0x7F && !c.isLetterOrNumber() && u != u'\'');
}

// True when the format is the given fields, each once and in one run of at most two letters (the
// year four: numbers, not names), in `order` when that is given, with separators only between
// them.
bool isNumericForm(const QString& format, QStringView fields, QStringView order) {
    QString seen;
    qsizetype i = 0;
    const qsizetype n = format.size();
    while (i < n) {
        const QChar c = format[i];
        if (fields.contains(c)) {
            qsizetype run = 1;
            while (i + run < n && format[i + run] == c)
                ++run;
            // "H" and "h" stand for the same field.
            const QChar field = c == QLatin1Char('h') ? QLatin1Char('H') : c;
            if (run > (c == QLatin1Char('y') ? 4 : 2) || seen.contains(field))
                return false;
            seen += field;
            i += run;
            if (i == n)
                break;
            // A separator must follow, and a field after it.
            qsizetype sep = i;
            while (sep < n && isSeparator(format[sep]))
                ++sep;
            if (sep == i || sep == n)
                return false;
            i = sep;
        } else {
            return false; // names, AM/PM, eras, quoted text, marks, non-ASCII separators
        }
    }
    if (seen.size() != fields.size() - (fields.contains(QLatin1Char('h')) ? 1 : 0))
        return false;
    return order.isEmpty() || seen == order;
}

bool isNumericDate(const QString& format) {
    return isNumericForm(format, u"dMy", {});
}

bool isNumericTime(const QString& format) {
    // The reader takes hours, minutes and seconds in this order.
    return isNumericForm(format, u"Hhms", u"Hms");
}

} // namespace

FormatSettings FormatSettings::fromLocale(const QLocale& locale) {
    FormatSettings s = russian();
    s.locale = locale;
    if (locale.language() == QLocale::Russian)
        return s;
    // The files and the readers know two separators; another one (U+066B) reads as a comma.
    if (locale.decimalPoint() == QLatin1String("."))
        s.decimalSeparator = QLatin1Char('.');
    // The formats must be numbers that the reader reads back; otherwise the Russian ones.
    const QString date = withFourDigitYear(locale.dateFormat(QLocale::ShortFormat));
    if (isNumericDate(date))
        s.shortDateFormat = date;
    const QString time = withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    if (isNumericTime(time))
        s.longTimeFormat = time;
    return s;
}

FormatSettings FormatSettings::fromSystem() {
    return fromLocale(QLocale::system());
}

FormatSettings FormatSettings::russian() {
    return FormatSettings{};
}

FormatSettings FormatSettings::withPoint() {
    FormatSettings s;
    s.decimalSeparator = QLatin1Char('.');
    s.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return s;
}

} // namespace tillmark
