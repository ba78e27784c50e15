// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/crops/cropmodel.h"

#include "base/convert.h"

#include <QColor>
#include <algorithm>

namespace tillmark {

namespace {

// Presents the table's visible rows to Qt views and writes edited prices back. A model row is a
// position in visibleRows(), whose entries are list indices, so reads go through that vector and
// onRowChanged searches it for the way back. Edits go into the table, and the views hear of
// changed rows through the table's signals, since setData emits nothing itself. The model's own
// state is just the price colour. Missing numbers show as empty text, integers plainly and other
// numbers through formatGeneral.
template <typename T> QString numberText(const std::optional<T>& v, const FormatSettings& fs) {
    if (!v)
        return QString();
    if constexpr (std::is_same_v<T, int>)
        return QString::number(*v);
    else
        return formatGeneral(*v, fs);
}

// Decides the alignment in data(): numbers go right, the three text fields left.
bool isNumeric(CropField f) {
    return f != CropField::fName && f != CropField::fTime && f != CropField::fLvlName;
}

} // namespace

// The table is held by reference like the settings, so it too must outlive the model.
CropModel::CropModel(CropTable& table, const Settings& settings, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_settings(settings) {
    connect(&m_table, &CropTable::reset, this, [this] {
        // The table has already changed; the views only read again after the end.
        beginResetModel();
        endResetModel();
    });
    connect(&m_table, &CropTable::rowChanged, this, &CropModel::onRowChanged);
}

QString CropModel::title(int column) {
    static const std::array<QString, kColumnCount> titles = {
        QStringLiteral("Растение"),       QStringLiteral("Цена"),        QStringLiteral("Маг.Цена"),
        QStringLiteral("Рентабельность"), QStringLiteral("Время роста"), QStringLiteral("Площадь"),
        QStringLiteral("Урожай"),         QStringLiteral("Уровень")};
    // There is no range check here: the column must be 0 to 7, which headerData ensures before
    // calling. The order of the titles must match kFields.
    return titles[static_cast<size_t>(column)];
}

int CropModel::rowCount(const QModelIndex& parent) const {
    // The model is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_table.visibleCount();
}

int CropModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QString CropModel::cellText(int row, int column) const {
    // Two steps: the model row picks a list index from visibleRows(), and that index picks the
    // record. Neither step is checked here, so a direct caller must pass a row below rowCount();
    // data() tests this first.
    const CropRow& r = m_table.row(m_table.visibleRows()[static_cast<size_t>(row)]);
    const FormatSettings& fs = m_table.formatSettings();
    switch (fieldOfColumn(column)) {
    case CropField::fName:
        return r.fName;
    case CropField::fPrice:
        return numberText(r.fPrice, fs);
    case CropField::fShPrice:
        return numberText(r.fShPrice, fs);
    case CropField::fRenta:
        return numberText(r.fRenta, fs);
    case CropField::fTime:
        return r.fTime;
    case CropField::fField:
        return numberText(r.fField, fs);
    case CropField::fUroj:
        return numberText(r.fUroj, fs);
    case CropField::fLvlName:
        return r.fLvlName;
    // kFields contains neither of these, so no column leads here.
    case CropField::fID:
    case CropField::fLvl:
        break;
    }
    return QString();
}

QVariant CropModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cellText(index.row(), index.column());
    case Qt::ForegroundRole:
        if (index.column() == kPriceColumn)
            return m_priceColour;
        return QVariant();
    case Qt::TextAlignmentRole:
        return isNumeric(fieldOfColumn(index.column()))
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant CropModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return QVariant();
    if (role == Qt::DisplayRole)
        return title(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags CropModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == kPriceColumn || index.column() == kShopPriceColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

bool CropModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount() ||
        !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The setters below take no row and act on the table's current one, so the edited row has to
    // become current first.
    if (m_table.currentVisiblePosition() != index.row())
        m_table.moveToVisible(index.row());
    const bool price = index.column() == kPriceColumn;
    try {
        // The price delegate sends a double it has already converted, or an empty string to clear
        // the field; any other text is left to the table to convert.
        if (value.typeId() == QMetaType::Double) {
            if (price)
                m_table.setPrice(value.toDouble(), m_settings);
            else
                m_table.setShopPrice(value.toDouble());
        } else if (price) {
            m_table.setPriceText(value.toString(), m_settings);
        } else {
            m_table.setFieldText(fieldOfColumn(index.column()), value.toString());
        }
    } catch (...) {
        // The price stays assigned when its hook fails; show the row as it now stands.
        m_table.post();
        // The row is posted before the exception travels on, and the caller has to handle it.
        throw;
    }
    m_table.post();
    return true;
}

void CropModel::setPriceColour(const QColor& colour) {
    if (colour == m_priceColour)
        return;
    m_priceColour = colour;
    // With no rows the last index would be row -1, which is invalid, so nothing is emitted; the
    // new colour is still stored for later reads.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, kPriceColumn), index(rowCount() - 1, kPriceColumn),
                           {Qt::ForegroundRole});
}

void CropModel::onRowChanged(int listIndex) {
    const std::vector<int>& visible = m_table.visibleRows();
    // The binary search relies on visibleRows() being in ascending order. With visible rows 2, 5,
    // 9, list index 5 gives model row 1, while 4 stops at the entry 5, does not match and is
    // ignored as a hidden row.
    const auto it = std::lower_bound(visible.begin(), visible.end(), listIndex);
    if (it == visible.end() || *it != listIndex)
        return;
    const int row = static_cast<int>(it - visible.begin());
    Q_EMIT dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

} // namespace tillmark
