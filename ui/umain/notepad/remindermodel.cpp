// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/notepad/remindermodel.h"

#include "base/datetime.h"
#include "base/datetimetext.h"
#include "reminders/remindertable.h"

namespace tillmark {

// Relays the reminder table's change signals into Qt's begin/end model notifications, and answers
// views by reading the table at each request, so no row is cached here. Each "about to" signal
// must be followed by its completion signal, since a begin call without its end leaves attached
// views inconsistent. The table is held through a guarded pointer, and once it is gone the model
// reports no rows.
ReminderModel::ReminderModel(const ReminderTable& table, FormatSettings fs, QObject* parent)
    : QAbstractTableModel(parent), m_table(&table), m_fs(std::move(fs)) {
    connect(&table, &ReminderTable::rowAboutToBeInserted, this, [this](int row) {
        m_changing = true;
        beginInsertRows(QModelIndex(), row, row);
    });
    connect(&table, &ReminderTable::rowInserted, this, [this](int) {
        endInsertRows();
        // Cleared only after endInsertRows(), because views react inside that call and a selection
        // they move then must still find isChanging() true.
        m_changing = false;
    });
    connect(&table, &ReminderTable::rowsAboutToBeInserted, this, [this](int first, int last) {
        m_changing = true;
        // Both ends are inclusive: first 5 and last 7 announce three new rows.
        beginInsertRows(QModelIndex(), first, last);
    });
    connect(&table, &ReminderTable::rowsInserted, this, [this](int, int) {
        endInsertRows();
        m_changing = false;
    });
    connect(&table, &ReminderTable::rowAboutToBeRemoved, this, [this](int row) {
        m_changing = true;
        beginRemoveRows(QModelIndex(), row, row);
    });
    connect(&table, &ReminderTable::rowRemoved, this, [this](int) {
        endRemoveRows();
        m_changing = false;
    });
    connect(&table, &ReminderTable::aboutToReset, this, [this] {
        m_changing = true;
        beginResetModel();
    });
    connect(&table, &ReminderTable::reset, this, [this] {
        endResetModel();
        m_changing = false;
    });
    connect(&table, &ReminderTable::rowChanged, this, [this](int row) {
        // The row count stays the same, so views only repaint this row's two cells and m_changing
        // is left alone.
        Q_EMIT dataChanged(index(row, DateColumn), index(row, NoteColumn), {Qt::DisplayRole});
    });
    // The pointer is already cleared when the table announces its end.
    connect(&table, &QObject::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
        // If the table ended in mid-change, its completion signal can no longer come to clear
        // this.
        m_changing = false;
    });
}

int ReminderModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no child rows in a flat table.
    return parent.isValid() || !m_table ? 0 : m_table->rowCount();
}

int ReminderModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReminderModel::data(const QModelIndex& index, int role) const {
    // The row is checked here because the table is indexed with it below; an unknown column falls
    // to the switch's default.
    if (!m_table || !index.isValid() || index.row() >= m_table->rowCount() ||
        role != Qt::DisplayRole)
        return QVariant();
    const ReminderRow& r = m_table->row(index.row());
    switch (index.column()) {
    case DateColumn:
        return dateTimeToText(r.fDate, m_fs);
    case NoteColumn:
        return r.fNote;
    default:
        return QVariant();
    }
}

QVariant ReminderModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The grid shows no title row; a screen reader names the columns by these.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case DateColumn:
        return QStringLiteral("Срок");
    case NoteColumn:
        return QStringLiteral("Текст");
    default:
        return QVariant();
    }
}

Qt::ItemFlags ReminderModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace tillmark
