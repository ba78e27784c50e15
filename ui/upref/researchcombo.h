// SPDX-License-Identifier: GPL-3.0-or-later
// An owner-drawn pick-only research list: its items and its closed face are painted by one
// routine of the dialog; Backspace, and Escape while the drop-down is open, clear the selection.
#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>
#include <functional>

namespace tillmark {

/** Paints one item (index, or -1 for an empty face) into a rectangle; selected picks the
 *  highlight colours. */
using ResearchItemPainter =
    std::function<void(QPainter* painter, const QRect& rect, int index, bool selected)>;

class ResearchCombo : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 32;

    explicit ResearchCombo(QWidget* parent = nullptr);
    void setPainter(ResearchItemPainter painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ResearchItemPainter m_painter;
};

/** Draws the drop-down's items through the dialog's routine. */
class ResearchItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ResearchItemDelegate(ResearchItemPainter painter, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ResearchItemPainter m_painter;
};

} // namespace tillmark
