// SPDX-License-Identifier: GPL-3.0-or-later
// Number, date and time formats of the user's locale, as the program's texts and files use them.
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

namespace tillmark {

/** The decimal separator and the date and time formats (Qt format strings). */
struct FormatSettings {
    QChar decimalSeparator = QLatin1Char(',');
    QString shortDateFormat = QStringLiteral("dd.MM.yyyy");
    QString longTimeFormat = QStringLiteral("H:mm:ss");
    /** Locale for collation and case-insensitive comparison of texts. */
    QLocale locale = QLocale(QLocale::Russian, QLocale::Russia);

    /** The settings of the system locale. A Russian locale gives exactly ",", "dd.MM.yyyy" and
     *  "H:mm:ss"; others take Qt's formats with the time zone removed and the year in four
     *  digits (a two-digit year would not read back to the same moment). */
    static FormatSettings fromSystem();
    /** The same derivation for a given locale. */
    static FormatSettings fromLocale(const QLocale& locale);
    /** Russian settings: "," "dd.MM.yyyy" "H:mm:ss". */
    static FormatSettings russian();
    /** A seam for tests: settings with a point as decimal separator ("." "dd.MM.yyyy"
     *  "H:mm:ss"). */
    static FormatSettings withPoint();
};

} // namespace tillmark
