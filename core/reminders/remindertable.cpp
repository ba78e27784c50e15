// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminders/remindertable.h"

#include <algorithm>

namespace tillmark {

ReminderTable::ReminderTable(QObject* parent) : QObject(parent) {}

void ReminderTable::setCurrentIndex(int index) {
    if (index < 0 || index >= rowCount())
        return;
    setCurrent(index);
}

namespace {

// The first `width` characters as the code page counts them: a character outside it that takes
// two UTF-16 units (an emoji) is one position there, the one "?" it becomes in the file.
QString leftPositions(const QString& text, qsizetype width) {
    if (text.size() <= width)
        return text;
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (qsizetype positions = 0; i < n && positions < width; ++positions)
        i += text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate() ? 2 : 1;
    return text.left(i);
}

} // namespace

QString ReminderTable::cutNote(const QString& text) {
    // One pass for the usual text of one line: each load and append cuts every note.
    if (std::none_of(text.begin(), text.end(),
                     [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }))
        return leftPositions(text, kNoteWidth);
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return leftPositions(line, kNoteWidth);
}

int ReminderTable::append(int fid, DateTimeValue fDate, const QString& fNote, int fHandle) {
    const int index = rowCount();
    Q_EMIT rowAboutToBeInserted(index);
    m_rows.push_back(ReminderRow{fid, fDate, cutNote(fNote), fHandle, m_nextSeq++});
    Q_EMIT rowInserted(index);
    setCurrent(index);
    return index;
}

void ReminderTable::appendRows(std::vector<NewRow> rows, Notes notes) {
    if (rows.empty())
        return;
    const int first = rowCount();
    const int last = first + static_cast<int>(rows.size()) - 1;
    Q_EMIT rowsAboutToBeInserted(first, last);
    m_rows.reserve(m_rows.size() + rows.size());
    for (NewRow& r : rows) {
        Q_ASSERT(notes == Notes::ToCut || cutNote(r.fNote) == r.fNote);
        QString note = notes == Notes::Cut ? std::move(r.fNote) : cutNote(r.fNote);
        m_rows.push_back(ReminderRow{r.fid, r.fDate, std::move(note), r.fHandle, m_nextSeq++});
    }
    Q_EMIT rowsInserted(first, last);
    setCurrent(last);
}

void ReminderTable::post(int index, DateTimeValue fDate, const QString& fNote, int fHandle) {
    Q_ASSERT(index >= 0 && index < rowCount());
    ReminderRow& r = m_rows[static_cast<size_t>(index)];
    r.fDate = fDate;
    r.fNote = cutNote(fNote);
    r.fHandle = fHandle;
    Q_EMIT rowChanged(index);
}

void ReminderTable::setId(int index, int fid) {
    Q_ASSERT(index >= 0 && index < rowCount());
    m_rows[static_cast<size_t>(index)].fid = fid;
    Q_EMIT rowChanged(index);
}

void ReminderTable::removeAt(int index) {
    Q_ASSERT(index >= 0 && index < rowCount());
    Q_EMIT rowAboutToBeRemoved(index);
    m_rows.erase(m_rows.begin() + index);
    Q_EMIT rowRemoved(index);
    if (m_current > index) {
        setCurrent(m_current - 1);
    } else if (m_current == index) {
        // The row after takes its place; after the last row, the new last one.
        const int next = std::min(index, rowCount() - 1);
        m_current = -2; // force the signal: the index may be the same, the row is not
        setCurrent(next);
    }
}

void ReminderTable::sortByDate() {
    // The keys apart from the rows, so that the sort compares plain numbers side by side.
    struct Key {
        DateTimeValue date;
        qint64 seq;
        int index;
        bool operator<(const Key& other) const {
            return date != other.date ? date < other.date : seq < other.seq;
        }
    };
    std::vector<Key> keys(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        keys[i] = Key{m_rows[i].fDate, m_rows[i].seq, static_cast<int>(i)};
    if (std::is_sorted(keys.begin(), keys.end()))
        return; // already in order: no reset for the view
    std::sort(keys.begin(), keys.end());
    Q_EMIT aboutToReset();
    int newCurrent = -1;
    for (size_t i = 0; i < keys.size() && newCurrent < 0 && m_current >= 0; ++i) {
        if (keys[i].index == m_current)
            newCurrent = static_cast<int>(i);
    }
    // The rows move in place, cycle by cycle: row keys[i].index goes to place i.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].index < 0 || static_cast<size_t>(keys[i].index) == i)
            continue;
        ReminderRow first = std::move(m_rows[i]);
        size_t to = i;
        for (;;) {
            const auto from = static_cast<size_t>(keys[to].index);
            keys[to].index = -1;
            if (from == i) {
                m_rows[to] = std::move(first);
                break;
            }
            m_rows[to] = std::move(m_rows[from]);
            to = from;
        }
    }
    Q_EMIT reset();
    m_current = -2; // a reset view has lost its selection: always tell it again
    setCurrent(newCurrent);
}

bool ReminderTable::locateHandle(int fHandle) {
    if (m_current >= 0 && current().fHandle == fHandle)
        return true;
    const int index = indexOfHandle(fHandle);
    if (index < 0)
        return false;
    setCurrent(index);
    return true;
}

int ReminderTable::indexOfHandle(int fHandle) const {
    const auto it = std::find_if(m_rows.begin(), m_rows.end(),
                                 [fHandle](const ReminderRow& r) { return r.fHandle == fHandle; });
    return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}

void ReminderTable::setCurrent(int index) {
    if (index == m_current)
        return;
    m_current = index;
    Q_EMIT currentChanged(index);
}

} // namespace tillmark
