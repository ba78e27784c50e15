// SPDX-License-Identifier: GPL-3.0-or-later
// The order page's result grid as the player reads it, through the view's own model. Header-only,
// as the support library links no widgets.
#pragma once

#include "umain/orders/orderpage.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace tillmark::test {

/** A cell of the result grid as shown: row 0 is the header row. */
inline QString orderCell(const OrderPage& page, int row, int column) {
    const QAbstractItemModel* model = page.sgRes()->model();
    if (row == 0)
        return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return model->index(row - 1, column).data().toString();
}

/** Rows of the result grid, the header row included. */
inline int orderRowCount(const OrderPage& page) {
    return page.sgRes()->model()->rowCount() + 1;
}

} // namespace tillmark::test
