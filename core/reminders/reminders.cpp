// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminders/reminders.h"

#include <QPointer>
#include <limits>
#include <vector>

namespace tillmark {

Reminders::Reminders(FormatSettings fs, LocalClock& clock, SoundPlayer& sound, TimerList& tlTimers,
                     QObject* parent)
    : QObject(parent), m_fs(std::move(fs)), m_clock(clock), m_sound(sound), m_timers(tlTimers) {
    connect(&m_timers, &TimerList::timers, this, &Reminders::tlTimersTimers);
}

Reminders::~Reminders() {
    // The timers' callbacks point back here.
    std::vector<int> handles;
    handles.reserve(static_cast<size_t>(m_table.rowCount()));
    for (int i = 0; i < m_table.rowCount(); ++i)
        handles.push_back(m_table.row(i).fHandle);
    m_timers.deleteTimers(handles);
}

DateTimeValue Reminders::composeDueMoment(const QDate& date, const QTime& time) const {
    return composeDateTime(date, time, m_fs);
}

bool Reminders::isAhead(const QDate& date, const QTime& time) const {
    return m_clock.now() < composeDueMoment(date, time);
}

ReminderDialogValues Reminders::addDialog() const {
    const QDateTime now = fromDateTimeValue(m_clock.now());
    // The dialog may outlive the reminders; it then accepts what it is given.
    const QPointer<const Reminders> self(this);
    return ReminderDialogValues{QStringLiteral("Добавить новую заметку"), now.date(), now.time(),
                                QString(), [self](const QDate& date, const QTime& time) {
                                    return !self || self->isAhead(date, time);
                                }};
}

int Reminders::nextId(int id) {
    return id == std::numeric_limits<int>::max() ? std::numeric_limits<int>::min() : id + 1;
}

bool Reminders::addReminder(const std::optional<ReminderInput>& result) {
    bool added = false;
    if (result) {
        const DateTimeValue due = composeDueMoment(result->date, result->time);
        const ClockReading now = m_clock.read();
        if (now.local < due) {
            const int id = m_nextNoteId;
            m_nextNoteId = nextId(id);
            const int handle = armTimer(due, now);
            m_timers.setActive(true);
            m_table.append(id, due, result->text, handle);
            added = true;
        }
    }
    m_table.sortByDate();
    updateButtons();
    return added;
}

std::optional<ReminderEdit> Reminders::beginEdit() {
    if (!m_table.hasCurrent() || m_table.current().fid <= 0) {
        updateButtons();
        return std::nullopt;
    }
    const ReminderRow& r = m_table.current();
    const QDateTime due = fromDateTimeValue(r.fDate);
    return ReminderEdit{r.fid, r.fHandle,
                        ReminderDialogValues{r.fNote, due.date(), due.time(), r.fNote}};
}

EditOutcome Reminders::finishEdit(const ReminderEdit& edit,
                                  const std::optional<ReminderInput>& result) {
    EditOutcome outcome = EditOutcome::Cancelled;
    if (result) {
        const DateTimeValue due = composeDueMoment(result->date, result->time);
        const int index = m_table.indexOfHandle(edit.fHandle);
        if (index < 0 || m_table.row(index).fid != edit.fid) {
            // It fired or was deleted while the dialog was open; the rows that remain belong
            // to other reminders.
            outcome = EditOutcome::Dropped;
        } else {
            m_table.setCurrentIndex(index);
            const ClockReading now = m_clock.read();
            const ReminderRow& row = m_table.row(index);
            if (now.local >= due) {
                m_timers.deleteTimer(row.fHandle);
                m_table.removeAt(index);
                outcome = EditOutcome::Deleted;
            } else {
                int handle = row.fHandle;
                if (row.fDate != due) {
                    m_timers.deleteTimer(handle);
                    handle = armTimer(due, now);
                    m_timers.setActive(true);
                }
                m_table.post(index, due, result->text, handle);
                outcome = EditOutcome::Changed;
            }
        }
    }
    updateButtons();
    return outcome;
}

bool Reminders::deleteCurrent() {
    const bool hadRow = m_table.hasCurrent();
    if (hadRow) {
        m_timers.deleteTimer(m_table.current().fHandle);
        m_table.removeAt(m_table.currentIndex());
    }
    updateButtons();
    return hadRow;
}

int Reminders::armTimer(DateTimeValue due, const ClockReading& now) {
    return m_timers.addTimer([this](int) { xontimer(); }, msecsUntil(due, now.local, now.utcMs));
}

void Reminders::armTimers(std::span<ReminderTable::NewRow> rows, const ClockReading& now,
                          LocalDays* days) {
    std::vector<qint64> intervals;
    intervals.reserve(rows.size());
    for (const ReminderTable::NewRow& r : rows)
        intervals.push_back(msecsUntil(r.fDate, now.local, now.utcMs, days));
    const int first = m_timers.addTimers([this](int) { xontimer(); }, intervals);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].fHandle = first + static_cast<int>(i);
}

void Reminders::xontimer() {
    m_sound.play();
}

void Reminders::tlTimersTimers(int handle) {
    const int index = m_table.indexOfHandle(handle);
    if (index < 0) {
        updateButtons();
        return;
    }
    // Timers of one due moment run out in the order the rounding of their intervals gives,
    // not in table order. The first row of that moment in the table is the one shown; the row
    // of this timer takes over that row's timer, which is still pending and runs out at once.
    const ReminderRow& fired = m_table.row(index);
    for (int i = 0; i < index; ++i) {
        const ReminderRow& earlier = m_table.row(i);
        if (earlier.fDate != fired.fDate)
            continue;
        const int pending = earlier.fHandle;
        m_table.post(index, fired.fDate, fired.fNote, pending);
        m_table.post(i, earlier.fDate, earlier.fNote, handle);
        break;
    }
    if (!m_table.locateHandle(handle)) {
        updateButtons();
        return;
    }
    const QString text = m_table.current().fNote;
    m_table.removeAt(m_table.currentIndex());
    if (m_presenter) {
        // The box may run a nested event loop in which other reminders fire and change the
        // table, or in which the program ends; nothing of the table is held across it.
        const QPointer<Reminders> alive(this);
        m_presenter->showReminder(text);
        if (!alive)
            return;
    }
    updateButtons();
}

void Reminders::updateButtons() {
    const bool enabled = provbuttons();
    if (m_shownButtons == enabled)
        return;
    m_shownButtons = enabled;
    Q_EMIT provbuttonsChanged(enabled);
}

} // namespace tillmark
