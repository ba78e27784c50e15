// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/orders/orderresultmodel.h"

#include <utility>

namespace tillmark {

// Keeps one calculation result and builds each cell's text from it on request, caching no strings,
// so a view reads fresh values after every reset.
OrderResultModel::OrderResultModel(const FormatSettings& fs, QObject* parent)
    : QAbstractTableModel(parent), m_fs(fs) {}

void OrderResultModel::setHeader() {
    m_header = true;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 3);
}

// Row counts can differ between results, so the swap sits inside a model reset, which makes views
// drop their old indexes.
void OrderResultModel::setResult(OrderResult result) {
    beginResetModel();
    m_result = std::move(result);
    endResetModel();
}

int OrderResultModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // Before the first result there is one row, blank because data() returns nothing then.
    return m_result ? orderResultRowCount(*m_result) : 1;
}

int OrderResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant OrderResultModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !m_result || !index.isValid())
        return {};
    return orderResultCell(*m_result, index.row(), index.column(), m_fs);
}

QVariant OrderResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // An empty string keeps the base class's default section numbers, 1 to 4, from showing before
    // setHeader().
    if (!m_header || section < 0 || section > 3)
        return QString();
    return orderResultHeader()[static_cast<size_t>(section)];
}

} // namespace tillmark
