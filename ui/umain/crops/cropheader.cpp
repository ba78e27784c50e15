// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/crops/cropheader.h"

#include <QMouseEvent>
#include <QPainter>

namespace tillmark {

// Splits the mouse by button: left presses go to QHeaderView, while a right press starts a column
// drag handled here. The press records the section under the cursor, each move turns the cursor
// into a visual drop position, and the release clears both values and moves the section. Painting
// reads the same two values to draw the drop marker. A drag is in progress while m_dragLogical is
// not negative, and m_dropPosition stays -1 until the first move.
CropHeader::CropHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    // Left-button moving would compete with the title click; moving is a right-button drag.
    setSectionsMovable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Where no section lies under x, the result is the first visual position on the left side and the
// last one on the right.
int CropHeader::dropPosition(int x) const {
    const int logical = logicalIndexAt(x);
    if (logical < 0)
        return x < 0 ? 0 : count() - 1;
    return visualIndex(logical);
}

void CropHeader::mousePressEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    if (event->button() == Qt::RightButton) {
        m_dragLogical = logicalIndexAt(x);
        m_dropPosition = -1;
        if (m_dragLogical >= 0)
            setCursor(Qt::SizeHorCursor);
        event->accept();
        return;
    }
    // A swallowed press does not reach the base class, so it starts no border resize either.
    if (event->button() == Qt::LeftButton && m_pressAllowed && !m_pressAllowed()) {
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void CropHeader::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragLogical >= 0) {
        const int pos = dropPosition(event->position().toPoint().x());
        if (pos != m_dropPosition) {
            m_dropPosition = pos;
            viewport()->update();
        }
        event->accept();
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void CropHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && m_dragLogical >= 0) {
        const int from = visualIndex(m_dragLogical);
        const int to = dropPosition(event->position().toPoint().x());
        // Both indices are read before this reset, because from depends on m_dragLogical;
        // resetting before moveSection keeps the marker out of repaints the move causes.
        m_dragLogical = -1;
        m_dropPosition = -1;
        unsetCursor();
        viewport()->update();
        if (from >= 0 && to >= 0 && from != to)
            moveSection(from, to);
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void CropHeader::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    if (m_dragLogical < 0 || m_dropPosition < 0 || m_dropPosition == visualIndex(m_dragLogical))
        return;
    // A bar where the dragged column will land.
    const int logical = logicalIndex(m_dropPosition);
    const int left = sectionViewportPosition(logical);
    // A column moved right lands after the target section, one moved left lands before it. With a
    // target at left 100 and size 60, the bar starts at 158 for a move to the right and at 100 for
    // a move to the left.
    const int x =
        m_dropPosition > visualIndex(m_dragLogical) ? left + sectionSize(logical) - 2 : left;
    QPainter p(viewport());
    p.fillRect(x, 0, 2, viewport()->height(), palette().color(QPalette::WindowText));
}

} // namespace tillmark
