#include "base/formatsettings.h"

#include <QRegularExpression>

namespace tillmark {

namespace {

QString withoutTimeZone(QString format) {
    // Qt's long formats end in a zone name ("t", "tttt"); a reminder time is local wall time.
    static const QRegularExpression zone(QStringLiteral("\\s*\\(?t+\\)?\\s*"));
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

} // namespace

FormatSettings FormatSettings::fromLocale(const QLocale& locale) {
    if (locale.language() == QLocale::Russian) {
        FormatSettings s = russian();
        s.locale = locale;
        return s;
    }
    FormatSettings s;
    const QString dp = locale.decimalPoint();
    s.decimalSeparator = dp.isEmpty() ? QLatin1Char('.') : dp.front();
    s.shortDateFormat = withFourDigitYear(locale.dateFormat(QLocale::ShortFormat));
    QString time = withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    if (!time.contains(QLatin1Char('s')))
        time = withoutTimeZone(locale.timeFormat(QLocale::ShortFormat)) + QStringLiteral(":ss");
    s.longTimeFormat = time;
    s.locale = locale;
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
