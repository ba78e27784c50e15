// SPDX-License-Identifier: GPL-3.0-or-later
// The order page's result grid as a model: the header row once set at start-up, then the last
// result, formatted as the rows are drawn.
#pragma once

#include "base/formatsettings.h"
#include "orders/ordercalc.h"

#include <QAbstractTableModel>
#include <optional>

namespace tillmark {

class OrderResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    /** fs: the number format of the cells; the page's, outliving the model. */
    OrderResultModel(const FormatSettings& fs, QObject* parent);

    /** Shows the header row "Растение", "Кол-во", "Цена", "Сумма" from now on. */
    void setHeader();
    /** Replaces the whole table by a result's rows and totals. */
    void setResult(OrderResult result);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const FormatSettings& m_fs;
    bool m_header = false;
    std::optional<OrderResult> m_result;
};

} // namespace tillmark
