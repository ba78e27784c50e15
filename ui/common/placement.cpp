// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/placement.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QWidget>
#include <algorithm>

namespace tillmark {

QLabel* placedLabel(QWidget* parent, const QString& name, const QString& text, int x, int y,
                    const QFont& font) {
    auto* label = new QLabel(text, parent);
    // Labels show names and numbers from files: never as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    label->setFont(font);
    label->move(x, y);
    label->adjustSize();
    return label;
}

int pickerWidth(QDateTimeEdit* picker, int designWidth) {
    picker->ensurePolished();
    // The widest text the format gives: a late moment, as the picker's locale writes it (its own
    // digits), and with every digit the font's widest ASCII one.
    const QFontMetrics fm(picker->font());
    const QDateTime late(QDate(2028, 12, 28), QTime(23, 58, 58));
    QChar widest = QLatin1Char('0');
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(widest))
            widest = QChar(d);
    QString ascii = late.toString(picker->displayFormat());
    for (QChar& c : ascii)
        if (c.isDigit())
            c = widest;
    const int textWidth =
        std::max(fm.horizontalAdvance(ascii),
                 fm.horizontalAdvance(picker->locale().toString(late, picker->displayFormat())));
    // What the picker's frame and buttons take at the design width, from the style itself.
    const QRect bounds(0, 0, designWidth, picker->height());
    QRect field;
    if (picker->calendarPopup()) {
        QStyleOptionComboBox opt;
        opt.initFrom(picker);
        opt.rect = bounds;
        opt.editable = true;
        opt.frame = picker->hasFrame();
        field = picker->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                QStyle::SC_ComboBoxEditField, picker);
    } else {
        QStyleOptionSpinBox opt;
        opt.initFrom(picker);
        opt.rect = bounds;
        opt.frame = picker->hasFrame();
        opt.buttonSymbols = picker->buttonSymbols();
        opt.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField |
                          QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        field = picker->style()->subControlRect(QStyle::CC_SpinBox, &opt,
                                                QStyle::SC_SpinBoxEditField, picker);
    }
    // The edit field keeps two pixels free on either side of its text, and one for the cursor.
    const int needed = designWidth - field.width() + textWidth + 5;
    return std::max(designWidth, needed);
}

void centreOnScreen(QWidget* window) {
    if (QScreen* s = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace tillmark

namespace tillmark {

QRect fitIntoArea(const QSize& client, const QMargins& frame, const QRect& available) {
    const QSize room = available.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    const QSize size = client.boundedTo(room);
    QRect outer(QPoint(0, 0), size.grownBy(frame));
    outer.moveCenter(available.center());
    outer.moveTopLeft(
        QPoint(std::max(outer.left(), available.left()), std::max(outer.top(), available.top())));
    return QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), size);
}

} // namespace tillmark
