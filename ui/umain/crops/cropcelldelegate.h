// The crop grid's cells as the style paints them, with less text layout for the plain ones.
#pragma once

#include <QStyledItemDelegate>

namespace tillmark {

/** Paints a cell as QStyledItemDelegate does. Under the Fusion style, a plain cell (no check
 *  box, no picture, neither selected, current nor edited) whose text is one line that fits is
 *  painted from one layout of its text: the style would lay it out three times (for its size,
 *  for eliding and for drawing), which made the window's first picture wait. The picture is
 *  the same to the pixel; any other cell goes to the style. */
class CropCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CropCellDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    /** Whether plain cells take the short way (on by default; the tests compare both). */
    void setPlainCellsLaidOutOnce(bool on) { m_laidOutOnce = on; }
    /** How many cells took the short way so far. */
    int cellsLaidOutOnce() const { return m_cellsLaidOutOnce; }

private:
    /** Paints `opt` the short way; false, painting nothing, where that would differ. */
    bool paintPlainCell(QPainter* painter, const QStyleOptionViewItem& opt) const;

    bool m_laidOutOnce = true;
    mutable int m_cellsLaidOutOnce = 0;
};

} // namespace tillmark
