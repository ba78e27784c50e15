#include "common/placement.h"

#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tillmark {

QLabel* placedLabel(QWidget* parent, const QString& name, const QString& text, int x, int y,
                    const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->move(x, y);
    label->adjustSize();
    return label;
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
