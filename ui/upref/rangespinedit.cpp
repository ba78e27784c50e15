// SPDX-License-Identifier: GPL-3.0-or-later
#include "upref/rangespinedit.h"

#include "base/convert.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>

namespace tillmark {

RangeSpinEdit::RangeSpinEdit(int minimum, int maximum, QWidget* parent) : QSpinBox(parent) {
    setRange(minimum, maximum);
    setSingleStep(1);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int RangeSpinEdit::valueOfText(const QString& text, int minimum, int maximum) {
    if (const std::optional<int> v = parseInt(text))
        return std::clamp(*v, minimum, maximum);
    // A whole number too long for 32 bits lies beyond the bound on its side.
    static const QRegularExpression wholeNumber(QStringLiteral("^ *([+-]?)[0-9]+$"));
    const QRegularExpressionMatch m = wholeNumber.match(text);
    if (m.hasMatch())
        return m.capturedView(1) == QLatin1String("-") ? minimum : maximum;
    return std::clamp(0, minimum, maximum);
}

int RangeSpinEdit::deliveredValue() const {
    // Confirming with Enter while the typed text is still in the field must not deliver the
    // value from before the typing, nor one outside the range.
    return valueOfText(lineEdit()->text(), minimum(), maximum());
}

QValidator::State RangeSpinEdit::validate(QString& input, int&) const {
    for (const QChar c : input)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('+') && c != QLatin1Char('-'))
            return QValidator::Invalid;
    return QValidator::Acceptable;
}

int RangeSpinEdit::valueFromText(const QString& text) const {
    return valueOfText(text, minimum(), maximum());
}

} // namespace tillmark
