// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder table mdDzin as a read-only Qt item model: the due moment and the text.
#pragma once

#include "base/formatsettings.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace tillmark {

class ReminderTable;

/** Two columns, fDate (in the text form of the reminder files) and fNote, one row per pending
 *  reminder in table order. Follows the table through its signals; never edits it. */
class ReminderModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DateColumn = 0, NoteColumn = 1, ColumnCount = 2 };

    /** fs gives the text form of the due moment. A table destroyed before the model leaves it
     *  empty. */
    ReminderModel(const ReminderTable& table, FormatSettings fs, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    /** Selectable and enabled; never editable. */
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /** Whether the table is between an "about to" signal and its completion. A view's
     *  selection moves by itself then, and must not be taken for the user's choice. */
    bool isChanging() const { return m_changing; }

private:
    QPointer<const ReminderTable> m_table;
    FormatSettings m_fs;
    bool m_changing = false;
};

} // namespace tillmark
