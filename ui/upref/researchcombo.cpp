// SPDX-License-Identifier: GPL-3.0-or-later
#include "upref/researchcombo.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace tillmark {

// Draws the closed face and the rows of the drop-down through one callback, which setPainter keeps
// for paintEvent and also hands to a new delegate. Keys come in by two paths: keyPressEvent serves
// the box itself, eventFilter the open list. On both, Backspace sets the index to -1, which the
// callback then receives as an empty face.
ResearchCombo::ResearchCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setMaxVisibleItems(8);
    // Keys typed while the drop-down is open reach its list, not the box.
    view()->installEventFilter(this);
}

void ResearchCombo::setPainter(ResearchItemPainter painter) {
    // The copy has to come before the move below, which leaves the parameter in an unspecified
    // state.
    m_painter = painter;
    setItemDelegate(new ResearchItemDelegate(std::move(painter), this));
}

void ResearchCombo::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect face =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    if (m_painter) {
        p.save();
        // The clip keeps the callback's drawing off the frame and the arrow button.
        p.setClipRect(face);
        // With index -1 the face is never highlighted, even while the box has the focus.
        m_painter(&p, face, currentIndex(), hasFocus() && currentIndex() >= 0);
        p.restore();
    }
}

void ResearchCombo::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Backspace:
        setCurrentIndex(-1);
        event->accept();
        return;
    case Qt::Key_Escape:
        // With the drop-down closed, Escape is the dialog's cancel key.
        event->ignore();
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

bool ResearchCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Backspace) {
            setCurrentIndex(-1);
            hidePopup();
            // Returning true ends the key here, so the list doesn't handle it a second time.
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

ResearchItemDelegate::ResearchItemDelegate(ResearchItemPainter painter, QObject* parent)
    : QStyledItemDelegate(parent), m_painter(std::move(painter)) {}

void ResearchItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // A row under the mouse is highlighted just like the selected one.
    const bool selected = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
    m_painter(painter, option.rect, index.row(), selected);
    // The focus rectangle comes after the item's own drawing.
    if ((option.state & QStyle::State_HasFocus) && option.widget) {
        QStyleOptionFocusRect focus;
        focus.rect = option.rect;
        focus.palette = option.palette;
        focus.state = option.state;
        option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter,
                                              option.widget);
    }
}

QSize ResearchItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    // The width stays the base delegate's; only the height is fixed, so 8 visible rows of 32 take
    // 256 pixels.
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(ResearchCombo::kItemHeight);
    return s;
}

} // namespace tillmark
