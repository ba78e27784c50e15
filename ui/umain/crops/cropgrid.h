// SPDX-License-Identifier: GPL-3.0-or-later
// dbgMain: the crop grid over mdMain. Its current row follows the table's cursor and moves it;
// an open price edit is posted (or, when it cannot be, dropped) before the table's cursor moves.
// Its context menu sorts by the current column as a click on that column's title does.
#pragma once

#include "crops/croptable.h"
#include "crops/settings.h"

#include <QTableView>
#include <optional>

namespace tillmark {

class CropModel;
class CropHeader;
class CropPriceDelegate;

class CropGrid : public QTableView {
    Q_OBJECT
public:
    /** settings: what an edited price's profitability reads; the owner's. */
    CropGrid(CropTable& table, const Settings& settings, QWidget* parent = nullptr);

    CropHeader* titles() const { return m_header; }
    /** The grid's model and price editor: seams for tests. */
    CropModel* cropModel() const { return m_model; }
    CropPriceDelegate* priceDelegate() const { return m_delegate; }

    /** True while a price cell is being edited. */
    bool isEditing() const;
    /** Posts an open edit. A text that does not convert is refused with its message and the
     *  edit stays open: returns false then. True when nothing was open. */
    bool finishEdit();

    /** Width a column gets by default: the field's display width in digit widths, never
     *  narrower than its title. */
    int defaultColumnWidth(int column) const;

    /** The title of `logicalIndex` shows the sort indicator in `order`; -1: no title does.
     *  Only this moves the indicator (a title click by itself does not). */
    void showSortOrder(int logicalIndex, Qt::SortOrder order);
    /** The column the context menu sorts by: the current cell's, else the one under `viewportPos`
     *  (when given), else the leftmost. */
    int menuColumn(std::optional<QPoint> viewportPos = std::nullopt) const;

Q_SIGNALS:
    /** A title was clicked, or its sort chosen from the context menu ("Сортировать по «…»"). */
    void titleClicked(int logicalIndex);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    /** The price column keeps its navy on a light palette and reads on a dark one. */
    void applyPriceColour();
    bool editAcceptable() const;
    /** editAcceptable, and when not, the refusal shown (the edit stays open). */
    bool editAcceptableOrRefused();
    void closeOpenEditor(bool post);
    void onTableAboutToMove();
    void followTable();
    void onViewCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    /** The context menu, for `column`, at a point of the screen. */
    void showTitleMenu(int column, const QPoint& globalPos);
    /** Where the keyboard's menu opens: by the current cell, or at the grid's top left. */
    QPoint keyboardMenuPoint() const;

    CropTable& m_table;
    CropModel* m_model;
    CropHeader* m_header;
    CropPriceDelegate* m_delegate;
    bool m_following = false;
    bool m_posting = false;
    int m_sortLogical = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace tillmark
