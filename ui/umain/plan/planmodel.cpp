// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/plan/planmodel.h"

#include "base/convert.h"
#include "base/datetimetext.h"
#include "crops/croptable.h"

#include <algorithm>

namespace tillmark {

// Holds the harvest plan as stored rows and hands them to a view as text. recalculate() takes one
// clock reading, asks HarvestPlan for the rows and stores them, and data() formats a stored row
// through cellText() when a view asks. The constructor fills the plan at once, and setVisitHours()
// goes the same way. The table and the settings are held by reference and not watched here, so
// whoever changes them has to call recalculate().
PlanModel::PlanModel(const CropTable& table, const Settings& settings, const LocalClock& clock,
                     FormatSettings fs, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_settings(settings), m_clock(clock),
      m_fs(std::move(fs)) {
    recalculate();
}

void PlanModel::setVisitHours(int hours) {
    // Clamping comes before the comparison, so a value beyond a bound that is already set returns
    // without a new plan or a signal.
    hours = std::clamp(hours, kMinVisitHours, kMaxVisitHours);
    if (hours == m_visitHours)
        return;
    m_visitHours = hours;
    recalculate();
}

void PlanModel::recalculate() {
    m_plantedAt = m_clock.now();
    std::vector<HarvestPlanRow> plan = HarvestPlan(m_table, m_settings, m_visitHours, m_plantedAt);
    // The sizes are compared first because std::equal reads as many old rows as there are new
    // ones. Crops 4, 7, 2 against 4, 2, 7 differ at the second row, which leads to a reset.
    const bool sameRows = plan.size() == m_plan.size() &&
                          std::equal(plan.begin(), plan.end(), m_plan.begin(),
                                     [](const HarvestPlanRow& a, const HarvestPlanRow& b) {
                                         return a.index == b.index;
                                     });
    if (sameRows) {
        // The new rows are stored before the signal, as views read the cells again in answer to
        // it.
        m_plan = std::move(plan);
        // An empty plan has no last row to name: rowCount() - 1 would be -1.
        if (!m_plan.empty())
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
        return;
    }
    // The swap stands between the two calls so that slots on modelAboutToBeReset still read the
    // old plan. PlanPage takes its current crop from there.
    beginResetModel();
    m_plan = std::move(plan);
    endResetModel();
}

int PlanModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_plan.size());
}

int PlanModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString PlanModel::title(int column) {
    switch (column) {
    case NameColumn:
        return QStringLiteral("Растение");
    case TimeColumn:
        return QStringLiteral("Время роста");
    case ReadyColumn:
        return QStringLiteral("Созреет");
    case VisitColumn:
        return QStringLiteral("Соберёте");
    case HarvestsColumn:
        return QStringLiteral("Сборов за сутки");
    case IncomeColumn:
        return QStringLiteral("Доход за сутки с клетки");
    default:
        return QString();
    }
}

QString PlanModel::cellText(int row, int column) const {
    if (row < 0 || row >= rowCount())
        return QString();
    const HarvestPlanRow& r = m_plan[static_cast<size_t>(row)];
    switch (column) {
    case NameColumn:
        return r.name;
    case TimeColumn:
        return r.hours ? growTimeText(*r.hours) : QString();
    case ReadyColumn:
        return r.hours ? dateTimeToText(r.ready, m_fs) : QString();
    case VisitColumn:
        return r.hours ? dateTimeToText(r.harvestVisit, m_fs) : QString();
    case HarvestsColumn:
        return r.hours ? formatGeneral(r.harvestsPerDay, m_fs) : QString();
    case IncomeColumn:
        // A crop whose income cannot be worked out says why, where the income would stand.
        return r.income ? formatGeneral(*r.income, m_fs) : r.error;
    default:
        return QString();
    }
}

QVariant PlanModel::data(const QModelIndex& index, int role) const {
    // The alignment branch below indexes m_plan directly, without the row check of cellText().
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        // An income cell that holds an error text is aligned left like other words.
        const bool number = index.column() == HarvestsColumn ||
                            (index.column() == IncomeColumn &&
                             m_plan[static_cast<size_t>(index.row())].income.has_value());
        return number ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                      : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}

QVariant PlanModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QVariant();
    // The view aligns and wraps the titles.
    return role == Qt::DisplayRole ? QVariant(title(section)) : QVariant();
}

Qt::ItemFlags PlanModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

} // namespace tillmark
