// SPDX-License-Identifier: GPL-3.0-or-later
// The crop grid's model: the visible rows of mdMain in table order, eight columns.
#pragma once

#include "crops/croptable.h"
#include "crops/settings.h"

#include <QAbstractTableModel>
#include <QColor>
#include <array>

namespace tillmark {

class CropModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 8;
    /** The field shown by each column, in the grid's design order. */
    static constexpr std::array<CropField, kColumnCount> kFields = {
        CropField::fName, CropField::fPrice, CropField::fShPrice, CropField::fRenta,
        CropField::fTime, CropField::fField, CropField::fUroj,    CropField::fLvlName};
    static constexpr int kPriceColumn = 1;
    static constexpr int kShopPriceColumn = 2;
    /** The price column's own text colour (clNavy). */
    static QColor designPriceColour() { return QColor(0, 0, 128); }

    /** settings: what a price assignment's profitability reads; the owner's, outliving the
     *  model. */
    CropModel(CropTable& table, const Settings& settings, QObject* parent = nullptr);

    static CropField fieldOfColumn(int column) { return kFields[static_cast<size_t>(column)]; }
    static QString title(int column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /** Stores an edited price or shop price into its row: a double as it is, a text in the
     *  system's format converted first (an empty text empties the field). The row becomes the
     *  table's current row, the field is assigned (a price runs the profitability hook) and the
     *  row posted. Raises Error like the table's assignment does; the row is shown as it stands
     *  also then. */
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    /** The cell's text as the grid shows it. */
    QString cellText(int row, int column) const;
    /** The price column's text colour: the design's navy unless the grid's palette needs a
     *  readable one. */
    void setPriceColour(const QColor& colour);

private:
    void onRowChanged(int listIndex);

    CropTable& m_table;
    const Settings& m_settings;
    QColor m_priceColour = designPriceColour();
};

} // namespace tillmark
