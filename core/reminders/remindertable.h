// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder table mdDzin: one row per pending reminder, with a current row and a sort.
#pragma once

#include "base/datetime.h"

#include <QObject>
#include <QString>
#include <vector>

namespace tillmark {

/** One pending reminder. */
struct ReminderRow {
    /** Reminder id; names the reminder's file. */
    int fid = 0;
    /** Due moment, local time in whole seconds. */
    DateTimeValue fDate = 0;
    /** The text, at most ReminderTable::kNoteWidth characters. */
    QString fNote;
    /** Handle of the reminder's timer in the timer list; meaningful in this run only. */
    int fHandle = 0;
    /** Creation order in this run; ties of the sort keep it. */
    qint64 seq = 0;
};

/** The in-memory reminder table. Rows form one ordered list with a current row (the row the
 *  grid selects and the commands act on), -1 when the table is empty.
 *
 *  A view follows it through the signals: the "about to" signals come before the change, so a
 *  Qt item model can forward them as beginInsertRows / beginRemoveRows / beginResetModel. */
class ReminderTable : public QObject {
    Q_OBJECT
public:
    /** Width of fNote: longer texts are cut to it when stored. */
    static constexpr int kNoteWidth = 255;

    explicit ReminderTable(QObject* parent = nullptr);

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const ReminderRow& row(int index) const { return m_rows[static_cast<size_t>(index)]; }

    int currentIndex() const { return m_current; }
    bool hasCurrent() const { return m_current >= 0; }
    /** The current row; only while hasCurrent(). */
    const ReminderRow& current() const { return row(m_current); }
    /** Moves the current row (the grid's selection); an index out of range is ignored. */
    void setCurrentIndex(int index);

    /** Appends a row (fNote cut to kNoteWidth); it becomes the current row. Returns its index. */
    int append(int fid, DateTimeValue fDate, const QString& fNote, int fHandle);

    /** A row to append: the fields without the creation order, which the table gives. */
    struct NewRow {
        int fid = 0;
        DateTimeValue fDate = 0;
        QString fNote;
        int fHandle = 0;
    };
    /** Whether appendRows cuts the rows' notes, or takes them as cut already (as cutNote gives
     *  them: a load cuts each note as it reads the note's file). */
    enum class Notes { ToCut, Cut };
    /** Appends the rows in their order, as append() one after the other would, but with one
     *  insertion signal for all and the last of them made current once. Nothing happens for an
     *  empty list. */
    void appendRows(std::vector<NewRow> rows, Notes notes = Notes::ToCut);
    /** Stores new values into a row (fNote cut to kNoteWidth). The row keeps its place. */
    void post(int index, DateTimeValue fDate, const QString& fNote, int fHandle);
    /** Changes only a row's id. */
    void setId(int index, int fid);
    /** Deletes a row. When it was current, the row after it (or else the new last row)
     *  becomes current; otherwise the current row stays the same row. */
    void removeAt(int index);

    /** Sorts ascending by fDate, ties in creation order. The current row stays the same row. */
    void sortByDate();

    /** Locates by fHandle: the current row is tested first, then the rows from the first on;
     *  the first match becomes the current row. Returns false and leaves the current row
     *  where it was when no row matches. */
    bool locateHandle(int fHandle);
    /** Index of the row with this handle, -1 when none; moves nothing. */
    int indexOfHandle(int fHandle) const;

    /** fNote as the field stores it: one line, each line break (CR LF, lone CR or lone LF)
     *  becoming a blank, since the reminder file keeps the text on its second line alone; then
     *  cut to its first kNoteWidth characters as the code page counts them: a character that
     *  takes two UTF-16 units (outside the code page, written as one "?") is one. */
    static QString cutNote(const QString& text);

Q_SIGNALS:
    void rowAboutToBeInserted(int index);
    void rowInserted(int index);
    /** Rows first to last (inclusive) are about to be / have been appended at once. */
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowAboutToBeRemoved(int index);
    void rowRemoved(int index);
    void rowChanged(int index);
    /** The order of the rows is about to change / has changed (sort). */
    void aboutToReset();
    void reset();
    /** The current row moved (its index, or -1). Also emitted when the current row keeps its
     *  identity but changes its index. */
    void currentChanged(int index);

private:
    void setCurrent(int index);

    std::vector<ReminderRow> m_rows;
    int m_current = -1;
    qint64 m_nextSeq = 0;
};

} // namespace tillmark
