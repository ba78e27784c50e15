// SPDX-License-Identifier: GPL-3.0-or-later
// A spin edit for whole numbers that takes any typed digits and signs and brings the value into
// its range: out of range gives the nearer bound, a text that is no number gives 0.
#pragma once

#include <QSpinBox>

namespace tillmark {

class RangeSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    RangeSpinEdit(int minimum, int maximum, QWidget* parent = nullptr);

    /** The value the field delivers now, the text still being typed included. */
    int deliveredValue() const;

    /** The value a typed text stands for within [minimum, maximum]: a whole number outside
     *  the range (also beyond 32 bits) gives the nearer bound, any other text 0. */
    static int valueOfText(const QString& text, int minimum, int maximum);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
};

} // namespace tillmark
