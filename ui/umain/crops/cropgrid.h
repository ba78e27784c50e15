// dbgMain: the crop grid over mdMain. Its current row follows the table's cursor and moves it;
// an open price edit is posted (or, when it cannot be, dropped) before the table's cursor moves.
#pragma once

#include "crops/croptable.h"
#include "crops/settings.h"

#include <QTableView>

namespace tillmark {

class CropModel;
class CropHeader;
class CropPriceDelegate;

class CropGrid : public QTableView {
    Q_OBJECT
public:
    /** settings: what an edited price's profitability reads; the owner's. */
    CropGrid(CropTable& table, const Settings& settings, QWidget* parent = nullptr);

    CropModel* cropModel() const { return m_model; }
    CropHeader* titles() const { return m_header; }
    CropPriceDelegate* priceDelegate() const { return m_delegate; }

    /** True while a price cell is being edited. */
    bool isEditing() const;
    /** Posts an open edit. A text that does not convert is refused with its message and the
     *  edit stays open: returns false then. True when nothing was open. */
    bool finishEdit();

    /** Width a column gets by default: the field's display width in digit widths, never
     *  narrower than its title. */
    int defaultColumnWidth(int column) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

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

    CropTable& m_table;
    CropModel* m_model;
    CropHeader* m_header;
    CropPriceDelegate* m_delegate;
    bool m_following = false;
    bool m_posting = false;
};

} // namespace tillmark
