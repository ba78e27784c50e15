// SPDX-License-Identifier: GPL-3.0-or-later
// The notes store: the folder "notes" with one file per pending reminder and the memo file,
// read at start-up into the reminders and written back at close.
#pragma once

#include "base/datetime.h"

#include <QString>
#include <vector>

namespace tillmark {

class Reminders;

/** The folder under the program directory that holds the reminder files and the memo. */
inline constexpr char16_t kNotesFolder[] = u"notes";
/** The memo file in that folder. */
inline constexpr char16_t kMemoFile[] = u"note.not";
/** The ending of reminder file names ("<id>.zmt"), letter case ignored. */
inline constexpr char kReminderFileSuffix[] = ".zmt";

/** A reminder that came due while the program was not running. */
struct MissedReminder {
    DateTimeValue due = 0;
    /** As the table would have kept it (one line, at most 255 characters). */
    QString note;
};

/** What LoadNotes hands to the memo widget and the window. */
struct NotesLoad {
    /** The memo's text, lines separated by CR LF. */
    QString memo;
    /** The memo file exists but could not be read: the memo starts empty and SaveNotes will
     *  not replace the file in this run. */
    bool memoUnreadable = false;
    /** When memoUnreadable: the text for an information box. */
    QString memoMessage;
    /** The reminders the load dropped as already due, oldest first (ties in the order of their
     *  files' names), one reminder under two names of its id once. Empty after a failed load. */
    std::vector<MissedReminder> missed;
};

/** Every CR LF stays, every lone CR or lone LF becomes CR LF. Nothing is added at the end. */
QString toCrLf(const QString& text);

/** The start-up load of the notes folder under programDir into `reminders`, with one reading
 *  of the clock. NextNoteID := 1; the memo is read into out.memo (CR LF line breaks) before
 *  anything can fail; a missing memo file starts empty and the folder is created. Every "*.zmt"
 *  file then gives a row and an armed timer, unless already due (then it goes into out.missed);
 *  the table is sorted and the buttons updated. File names are taken as the bytes the folder
 *  gives, whatever their encoding.
 *
 *  Raises Error for a folder that exists but cannot be listed ("Не удалось прочитать папку
 *  …"), for a reminder file that cannot be read ("Не удалось открыть файл …", also for a file
 *  that is not a regular one or is too large), whose first line is not a date and time in whole
 *  seconds ("'…' is not a valid date and time") or, when not yet due, whose name does not begin
 *  with a whole number ("'…' is not a valid integer value"). The rest of the load is then
 *  skipped, no row is made for that file, and SaveNotes will write nothing in this run. Call
 *  once, on an empty table. */
void LoadNotes(Reminders& reminders, const QString& programDir, NotesLoad& out);

/** The notice of missed reminders: "Пока программа была закрыта, пропущено 5 напоминаний."
 *  with the noun in the plural form the count asks for. */
QString missedRemindersNotice(qsizetype count);

/** The close-time save into the notes folder under programDir: one "<fid>.zmt" per row
 *  (due moment, text, each line ended by CR LF) and the memo (memo's line breaks become
 *  CR LF, none added at the end) to "note.not", every file that does not hold those bytes
 *  already replaced whole; then the other "*.zmt" files are deleted (failures passed over), and
 *  so are the temporary files that a save cut short left beside them. A write that fails raises
 * Error and deletes nothing, so no stored reminder is lost; a failure before the memo leaves the
 *  memo unsaved in that attempt. Skips the memo when LoadNotes could not read it.
 *  Returns false, writing and deleting nothing, when LoadNotes has not completed in this
 *  run. */
bool SaveNotes(Reminders& reminders, const QString& programDir, const QString& memo);

/** The rescue copy of what SaveNotes writes: one "<fid>.zmt" per row and the memo (unless
 *  LoadNotes could not read it) into `folder`, which is created; nothing is deleted. Raises
 *  Error when a file cannot be written. */
void writeNotesCopy(const Reminders& reminders, const QString& folder, const QString& memo);

} // namespace tillmark
