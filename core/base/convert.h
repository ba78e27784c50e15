// SPDX-License-Identifier: GPL-3.0-or-later
// Text to number and number to text, with the system's exact messages on failure.
#pragma once

#include "base/formatsettings.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace tillmark {

/** Reads a 32-bit decimal integer: blanks before it and a sign are allowed, nothing after the
 *  digits. Returns nothing when the text is not such an integer or does not fit. */
std::optional<int> parseInt(QStringView text);

/** Reads a decimal number in the given decimal separator, blanks around it allowed, with an
 *  optional exponent. The value is held in extended precision. */
std::optional<long double> parseFloat(QStringView text, QChar decimalSeparator);

/** parseInt, raising "'%s' is not a valid integer value" on failure. */
int strToInt(QStringView text);
/** parseInt, raising "'%s' is not a valid integer value for field '%s'" on failure. */
int strToIntField(QStringView text, QLatin1String field);
/** parseFloat, raising "'%s' is not a valid floating point value" on failure. */
long double strToFloat(QStringView text, const FormatSettings& fs);
/** parseFloat, raising "'%s' is not a valid floating point value for field '%s'" on failure. */
double strToFloatField(QStringView text, QLatin1String field, const FormatSettings& fs);

/** The general number format: at most 15 significant digits, no grouping, no trailing zeros,
 *  the settings' decimal separator, exponent form ("1E15", "1,5E-5") only at magnitudes of
 *  1e15 and above or below 1e-4. */
QString formatGeneral(double value, const FormatSettings& fs);

/** The program's file convention: when the system uses a point, commas become points before a
 *  number is read. */
QString fileNumberToSystem(QString text, const FormatSettings& fs);
/** strToFloatField of fileNumberToSystem(text): the same value and the same message, without
 *  copying the text unless it holds a point as well as a comma or does not convert. */
double fileStrToFloatField(QStringView text, QLatin1String field, const FormatSettings& fs);
/** And points become commas when a number is written. */
QString systemNumberToFile(QString text, const FormatSettings& fs);

} // namespace tillmark
