// SPDX-License-Identifier: GPL-3.0-or-later
// A money field: a number with at most two decimals, shown as "1 250,00 сТ." when not focused.
#pragma once

#include "base/formatsettings.h"

#include <QLineEdit>

namespace tillmark {

/** The order page's offer field edSum. While focused it shows the plain number in the system's
 *  format (nothing for 0) and refuses, with a beep, a keystroke that would not leave a number with
 *  at most two decimals; a typed comma or point enters the decimal separator (unless the key is the
 *  digit-group separator); Esc restores the last accepted value. Without the focus it shows the
 *  value with digit groups, two decimals and " сТ.". Leaving it with a text that is not a number
 *  shows the conversion error and returns the focus with the text selected. */
class CurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyEdit(const FormatSettings& fs, QWidget* parent = nullptr);

    /** What the text holds: in the editing form (whenever the field has the focus) the typed
     *  number, 0 for a text that is not one; in the display form the last accepted value. */
    double value() const;
    /** Accepts a value rounded to two decimals and shows it; starts nothing else. */
    void setValue(double value);

    /** The width that shows the whole of its text, and of its display form, without cutting
     *  either: the text's advance and the frame and margins the field keeps around it. */
    int neededWidth() const;

    /** The display form: digit groups, two decimals, " сТ." ("1 250,00 сТ.", "-5,50 сТ."). */
    static QString displayText(double value, const FormatSettings& fs);
    /** The editing form: the plain number, nothing for 0 ("1250", "99,9"). */
    static QString editText(double value, const FormatSettings& fs);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QChar groupSeparator() const;
    void showValue();
    void refuseText();

    FormatSettings m_fs;
    double m_value = 0;
    /** True while the text is the editing form (the plain number or a text being typed), false
     *  while it is the display form. */
    bool m_editing = false;
};

} // namespace tillmark
