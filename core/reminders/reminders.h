// SPDX-License-Identifier: GPL-3.0-or-later
// The reminders of the notepad page: commands, arming, firing, and the notes folder.
#pragma once

#include "base/clock/localclock.h"
#include "base/datetime.h"
#include "base/formatsettings.h"
#include "reminders/notesstore.h"
#include "reminders/reminderpresenter.h"
#include "reminders/remindertable.h"
#include "reminders/soundplayer.h"
#include "reminders/timerlist.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>
#include <span>

namespace tillmark {

/** What the reminder dialog returns on OK. */
struct ReminderInput {
    QDate date;
    QTime time;
    QString text;
};

/** What the reminder dialog is preset with before it is shown. */
struct ReminderDialogValues {
    QString caption;
    QDate date;
    QTime time;
    QString text;
    /** For an add: whether a date and time of the dialog make a due moment still ahead of
     *  now; the dialog refuses OK while they do not, so the typed text is not lost. Empty for
     *  an edit, which deletes a reminder changed to a moment not ahead. */
    std::function<bool(const QDate& date, const QTime& time)> isAhead = {};
};

/** Captured when the edit dialog opens; identifies the reminder being edited. */
struct ReminderEdit {
    int fid = 0;
    /** Handles are never reused in a run, so this names exactly one reminder. */
    int fHandle = 0;
    ReminderDialogValues dialog;
};

/** How finishEdit ended. */
enum class EditOutcome {
    /** The dialog was cancelled: nothing changed. */
    Cancelled,
    /** Text and/or due moment stored; a new due moment got a new timer and handle. */
    Changed,
    /** The new due moment was not after now: the reminder was deleted without a word. */
    Deleted,
    /** The reminder fired (or was deleted) while the dialog was open: the edit is dropped and
     *  no other reminder is touched. */
    Dropped,
};

/** The pending reminders: the table mdDzin, one timer per row in tlTimers, the id counter
 *  NextNoteID, the add / edit / delete commands and the firing sequence; their files are the
 *  notes store's (notesstore.h). The window shows the dialogs and boxes; everything else
 *  happens here.
 *
 *  Time comes from the injected clock; the due moments are read and written with the given
 *  format settings (the system's short date and long time formats). */
class Reminders : public QObject {
    Q_OBJECT
public:
    /** The clock, the sound and the timer list must outlive this object. */
    Reminders(FormatSettings fs, LocalClock& clock, SoundPlayer& sound, TimerList& tlTimers,
              QObject* parent = nullptr);
    ~Reminders() override;

    /** The UI's box for fired reminders; without one a reminder fires silently. */
    void setPresenter(ReminderPresenter* presenter) { m_presenter = presenter; }
    ReminderPresenter* presenter() const { return m_presenter; }

    ReminderTable& mdDzin() { return m_table; }
    const ReminderTable& mdDzin() const { return m_table; }
    /** A seam for tests: the settings the reminders' texts are read and written in. */
    const FormatSettings& formatSettings() const { return m_fs; }

    /** A seam for tests: the id the next added reminder receives. */
    int NextNoteID() const { return m_nextNoteId; }

    /** Whether the edit and delete buttons are enabled: the table has rows. */
    bool provbuttons() const { return !m_table.isEmpty(); }
    /** The state last given to the buttons (provbuttonsChanged); none before the first update. */
    std::optional<bool> shownButtons() const { return m_shownButtons; }

    /** The due moment from a dialog's date and time of day, joined as texts and read back:
     *  whole seconds, the milliseconds of the pickers dropped. */
    DateTimeValue composeDueMoment(const QDate& date, const QTime& time) const;

    /** Whether the due moment of a dialog's date and time is after now. */
    bool isAhead(const QDate& date, const QTime& time) const;

    /** Add command. addDialog() gives the dialog's preset (caption "Добавить новую заметку",
     *  now's date and time, empty text, and isAhead as its check); addReminder() takes its
     *  result (nullopt: cancelled).
     *  A due moment not after now adds nothing and uses no id. Whatever happened, the table
     *  is sorted by due moment and the buttons are updated. Returns whether a reminder was
     *  added; it is then the current row. */
    ReminderDialogValues addDialog() const;
    bool addReminder(const std::optional<ReminderInput>& result);

    /** Edit command, first half: for the current row, when its id is positive, the values to
     *  preset the dialog with (caption and text the reminder's text, its date and time) and
     *  the reminder's identity. Otherwise updates the buttons and returns nothing: the command
     *  ends without a dialog. */
    std::optional<ReminderEdit> beginEdit();
    /** Edit command, second half, with the dialog's result (nullopt: cancelled). Acts on the
     *  reminder of the token, whichever row is current now, and makes it current. A due moment
     *  not after now deletes it; a new due moment replaces its timer; only a new text keeps the
     *  timer and handle. The row keeps its place. Ends by updating the buttons. */
    EditOutcome finishEdit(const ReminderEdit& edit, const std::optional<ReminderInput>& result);

    /** Delete command: removes the current row and its timer, without confirmation, and
     *  updates the buttons. Returns whether there was a row. */
    bool deleteCurrent();

    // The notes store (notesstore.h) reads and writes the reminder files and the memo; it
    // restores rows with their timers and keeps what the save must know of the load.
    friend struct NotesLoader;
    friend bool SaveNotes(Reminders& reminders, const QString& programDir, const QString& memo);
    friend void writeNotesCopy(const Reminders& reminders, const QString& folder,
                               const QString& memo);

    /** Arms a timer for the due moment: the interval is the real time from now until the wall
     *  clock shows the due moment (msecsUntil), so that a change to or from summer time in
     *  between neither brings it early nor delays it; without such a change it is (due − now) ×
     *  86,400,000 ms rounded to the nearest, halves to even. The timer's callback is xontimer.
     *  Returns the handle. Does not set the timer list active. */
    int armTimer(DateTimeValue due, const ClockReading& now);
    /** armTimer for each row in turn, at once; each row's fHandle is set to its timer's. The
     *  rows' days are looked up in `days`, when given (a load reads thousands of due moments). */
    void armTimers(std::span<ReminderTable::NewRow> rows, const ClockReading& now,
                   LocalDays* days = nullptr);

    /** A reminder timer's own callback: starts the sound. */
    void xontimer();
    /** The timer list's event: the row with this handle leaves the table and its text is
     *  shown; then the buttons are updated. A handle without a row removes and shows nothing. */
    void tlTimersTimers(int handle);

Q_SIGNALS:
    /** The edit and delete buttons' enabled state, emitted when the commands, a firing or the
     *  load update the buttons and the state differs from the one last emitted (the first
     *  update always emits). */
    void provbuttonsChanged(bool enabled);

private:
    /** The id after `id`, wrapping like a 32-bit counter instead of overflowing. */
    static int nextId(int id);
    void updateButtons();

    FormatSettings m_fs;
    LocalClock& m_clock;
    SoundPlayer& m_sound;
    TimerList& m_timers;
    ReminderTable m_table;
    ReminderPresenter* m_presenter = nullptr;
    int m_nextNoteId = 1;
    std::optional<bool> m_shownButtons;
    bool m_notesLoaded = false;
    bool m_keepMemoFile = false;
};

} // namespace tillmark
