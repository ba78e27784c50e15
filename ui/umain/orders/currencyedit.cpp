// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/orders/currencyedit.h"

#include "base/convert.h"
#include "common/errorguard.h"
#include "common/focusmove.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tillmark {

namespace {

// A typed text as a number, nothing when it is none or beyond the double range.
std::optional<double> typedNumber(const QString& text, QChar decimalSeparator) {
    const auto v = parseFloat(text, decimalSeparator);
    if (!v || !std::isfinite(static_cast<double>(*v)))
        return std::nullopt;
    return static_cast<double>(*v);
}

double roundToCents(double value) {
    if (!std::isfinite(value))
        return 0;
    return QString::number(value, 'f', 2).toDouble();
}

} // namespace

CurrencyEdit::CurrencyEdit(const FormatSettings& fs, QWidget* parent)
    : QLineEdit(parent), m_fs(fs) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QString sep = QRegularExpression::escape(QString(m_fs.decimalSeparator));
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]*(?:%1[0-9]{0,2})?").arg(sep)), this));
    showValue();
}

QChar CurrencyEdit::groupSeparator() const {
    const QString g = m_fs.locale.groupSeparator();
    return g.isEmpty() ? QChar() : g.front();
}

QString CurrencyEdit::displayText(double value, const FormatSettings& fs) {
    const double v = roundToCents(value);
    const QString digits = QString::number(std::fabs(v), 'f', 2);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString whole = digits.left(point);
    // The locale's group separator, written as a plain blank when it is some kind of space.
    QString g = fs.locale.groupSeparator();
    if (g.isEmpty() || g.front().isSpace())
        g = QStringLiteral(" ");
    QString out;
    if (v < 0)
        out += QLatin1Char('-');
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += g;
        out += whole[i];
    }
    out += fs.decimalSeparator;
    out += digits.mid(point + 1);
    out += QStringLiteral(" сТ.");
    return out;
}

int CurrencyEdit::neededWidth() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins m = textMargins();
    // QLineEdit keeps 2 pixels each side of the text, and one for the text cursor.
    const int around = width() - contents.width() + m.left() + m.right() + 2 * 2 + 1;
    const QFontMetrics fm = fontMetrics();
    const int text = std::max(fm.horizontalAdvance(QLineEdit::text()),
                              fm.horizontalAdvance(displayText(m_value, m_fs)));
    return text + around;
}

QString CurrencyEdit::editText(double value, const FormatSettings& fs) {
    return value == 0 ? QString() : formatGeneral(roundToCents(value), fs);
}

double CurrencyEdit::value() const {
    if (!m_editing)
        return m_value;
    return typedNumber(text(), m_fs.decimalSeparator).value_or(0.0);
}

void CurrencyEdit::setValue(double value) {
    m_value = roundToCents(value);
    showValue();
}

void CurrencyEdit::showValue() {
    m_editing = hasFocus();
    setText(m_editing ? editText(m_value, m_fs) : displayText(m_value, m_fs));
}

void CurrencyEdit::focusInEvent(QFocusEvent* event) {
    // Whatever brings the focus (a click that also reactivates the window included), the field
    // then shows the form that can be typed into; a text being typed (a refused one too) stays.
    if (!m_editing) {
        setText(editText(m_value, m_fs));
        m_editing = true;
    }
    // QLineEdit selects the whole text when the focus comes by the keyboard.
    QLineEdit::focusInEvent(event);
}

void CurrencyEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Switching windows or opening a popup leaves the field as it is, focused in its window.
    if (!meansFocusMove(event->reason()))
        return;
    const QString t = text();
    if (t.isEmpty()) {
        m_value = 0;
    } else if (const auto v = typedNumber(t, m_fs.decimalSeparator)) {
        m_value = roundToCents(*v);
    } else {
        // Shown once the focus change is over, so that the box does not interrupt it.
        QTimer::singleShot(0, this, [this] { refuseText(); });
        return;
    }
    m_editing = false;
    setText(displayText(m_value, m_fs));
}

void CurrencyEdit::refuseText() {
    const QString t = text();
    guarded(this, [&] { strToFloat(t, m_fs); });
    // The text stays as typed (still the editing form) until it is corrected.
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void CurrencyEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        setText(editText(m_value, m_fs));
        selectAll();
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && typed.front().isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QChar c = typed.front();
        if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && c != groupSeparator())
            c = m_fs.decimalSeparator;
        QString candidate = text();
        int pos = cursorPosition();
        if (hasSelectedText()) {
            pos = selectionStart();
            candidate.remove(pos, selectedText().size());
        }
        candidate.insert(pos, c);
        int p = pos + 1;
        if (validator()->validate(candidate, p) == QValidator::Invalid) {
            QApplication::beep();
        } else {
            insert(QString(c));
        }
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace tillmark
