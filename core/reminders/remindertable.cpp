#include "reminders/remindertable.h"

#include <algorithm>
#include <numeric>

namespace tillmark {

ReminderTable::ReminderTable(QObject* parent) : QObject(parent) {}

void ReminderTable::setCurrentIndex(int index) {
    if (index < 0 || index >= rowCount())
        return;
    setCurrent(index);
}

QString ReminderTable::cutNote(const QString& text) {
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text.left(kNoteWidth);
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.left(kNoteWidth);
}

int ReminderTable::append(int fid, DateTimeValue fDate, const QString& fNote, int fHandle) {
    const int index = rowCount();
    Q_EMIT rowAboutToBeInserted(index);
    m_rows.push_back(ReminderRow{fid, fDate, cutNote(fNote), fHandle, m_nextSeq++});
    Q_EMIT rowInserted(index);
    setCurrent(index);
    return index;
}

void ReminderTable::appendRows(std::vector<NewRow> rows) {
    if (rows.empty())
        return;
    const int first = rowCount();
    const int last = first + static_cast<int>(rows.size()) - 1;
    Q_EMIT rowsAboutToBeInserted(first, last);
    m_rows.reserve(m_rows.size() + rows.size());
    for (NewRow& r : rows)
        m_rows.push_back(ReminderRow{r.fid, r.fDate, cutNote(r.fNote), r.fHandle, m_nextSeq++});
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
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        const ReminderRow& ra = m_rows[static_cast<size_t>(a)];
        const ReminderRow& rb = m_rows[static_cast<size_t>(b)];
        return ra.fDate != rb.fDate ? ra.fDate < rb.fDate : ra.seq < rb.seq;
    });
    if (std::is_sorted(order.begin(), order.end()))
        return; // already in order: no reset for the view
    Q_EMIT aboutToReset();
    std::vector<ReminderRow> sorted;
    sorted.reserve(m_rows.size());
    int newCurrent = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == m_current)
            newCurrent = static_cast<int>(i);
        sorted.push_back(std::move(m_rows[static_cast<size_t>(order[i])]));
    }
    m_rows = std::move(sorted);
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
