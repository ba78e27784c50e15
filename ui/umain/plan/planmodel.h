// SPDX-License-Identifier: GPL-3.0-or-later
// The plan of the page "Что посадить" as a read-only Qt item model: the visible crops with their
// effective growth time, ready moment, the visit that takes the crop, harvests and income per
// day at the chosen visit interval.
#pragma once

#include "base/clock/localclock.h"
#include "base/formatsettings.h"
#include "crops/harvestplan.h"

#include <QAbstractTableModel>
#include <vector>

namespace tillmark {

class CropTable;
struct Settings;

/** Six columns, one row per visible crop, best income first (HarvestPlan). Never edits the
 *  table; recalculate() reads it again. */
class PlanModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        NameColumn = 0,
        TimeColumn = 1,
        ReadyColumn = 2,
        VisitColumn = 3,
        HarvestsColumn = 4,
        IncomeColumn = 5,
        ColumnCount = 6
    };

    /** The table, the settings and the clock are the owner's and outlive the model; fs gives
     *  the number and date-time forms. */
    PlanModel(const CropTable& table, const Settings& settings, const LocalClock& clock,
              FormatSettings fs, QObject* parent = nullptr);

    int visitHours() const { return m_visitHours; }
    /** The visit interval in hours (kMinVisitHours to kMaxVisitHours); recalculates. */
    void setVisitHours(int hours);
    /** Works the plan out again from the table, the settings and one reading of the clock,
     *  from which every row's ready moment and visit count. Rows keep their places (and a view
     *  its current row) unless the order changed. */
    void recalculate();

    /** The plan's rows, in the order shown. */
    const std::vector<HarvestPlanRow>& plan() const { return m_plan; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    /** Selectable and enabled; never editable. */
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /** The cell's text as the grid shows it. */
    QString cellText(int row, int column) const;
    static QString title(int column);

private:
    const CropTable& m_table;
    const Settings& m_settings;
    const LocalClock& m_clock;
    FormatSettings m_fs;
    int m_visitHours = kDefaultVisitHours;
    DateTimeValue m_plantedAt = 0;
    std::vector<HarvestPlanRow> m_plan;
};

} // namespace tillmark
