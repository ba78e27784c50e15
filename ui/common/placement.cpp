#include "common/placement.h"

#include <QLabel>
#include <QScreen>
#include <QWidget>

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

void centreOnScreen(QWidget* window) {
    if (QScreen* s = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace tillmark
