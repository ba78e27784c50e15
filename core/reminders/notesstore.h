// The notes store: the folder "notes" with one file per pending reminder and the memo file,
// read at start-up into the reminders and written back at close.
#pragma once

#include "base/formatsettings.h"

#include <QString>
#include <memory>

namespace tillmark {

class Reminders;
class NotesReading;

/** The folder under the program directory that holds the reminder files and the memo. */
inline constexpr char16_t kNotesFolder[] = u"notes";
/** The memo file in that folder. */
inline constexpr char16_t kMemoFile[] = u"note.not";
/** The ending of reminder file names ("<id>.zmt"), letter case ignored. */
inline constexpr char kReminderFileSuffix[] = ".zmt";

/** What LoadNotes hands to the memo widget. */
struct NotesLoad {
    /** The memo's text, lines separated by CR LF. */
    QString memo;
    /** The memo file exists but could not be read: the memo starts empty and SaveNotes will
     *  not replace the file in this run. */
    bool memoUnreadable = false;
    /** When memoUnreadable: the text for an information box. */
    QString memoMessage;
};

/** Every CR LF stays, every lone CR or lone LF becomes CR LF. Nothing is added at the end. */
QString toCrLf(const QString& text);

/** The start-up load of the notes folder under programDir into `reminders`. NextNoteID := 1; the
 * memo is read into out.memo (CR LF line breaks) before anything can fail; a missing memo file
 *  starts empty and the folder is created. Every "*.zmt" file then gives a row and an armed
 *  timer, unless already due; the table is sorted and the buttons updated.
 *
 *  Raises Error for a reminder file that cannot be read ("Не удалось открыть файл …", also for a
 * file that is not a regular one or is too large), whose first line is not a date and time ("'…' is
 * not a valid date and time") or, when not yet due, whose name does not begin with a whole number
 * ("'…' is not a valid integer value"). The rest of the load is then skipped, no row is made for
 * that file, and SaveNotes will write nothing in this run. Call once, on an empty table. */
void LoadNotes(Reminders& reminders, const QString& programDir, NotesLoad& out);
/** LoadNotes with the reminder files as `ahead` read them (it waits for the rest); `ahead`
 *  must have been started for the same folder and settings and is used up. */
void LoadNotes(Reminders& reminders, const QString& programDir, NotesLoad& out,
               NotesReading& ahead);

/** The reminder files under a program directory listed, read and parsed on worker threads (the
 *  readers follow the listing), so that a load that comes later finds them read: thousands of
 *  small files take longer to open than the rest of the start-up. The reading writes nothing
 *  and raises nothing; what reading a file would raise is raised by the load, at that file. */
class NotesReading {
public:
    /** Starts the workers. */
    NotesReading(const QString& programDir, const FormatSettings& fs);
    /** Stops the workers when they have not finished. */
    ~NotesReading();
    NotesReading(const NotesReading&) = delete;
    NotesReading& operator=(const NotesReading&) = delete;

    struct Worker;

private:
    friend void LoadNotes(Reminders& reminders, const QString& programDir, NotesLoad& out,
                          NotesReading& ahead);
    std::unique_ptr<Worker> m_worker;
};

/** The close-time save into the notes folder under programDir: one "<fid>.zmt" per row
 *  (due moment, text, each line ended by CR LF) and the memo (memo's line breaks become
 *  CR LF, none added at the end) to "note.not", every file replaced whole; then the other
 *  "*.zmt" files are deleted (failures passed over). A write that fails raises Error and
 *  deletes nothing, so no stored reminder is lost; a failure before the memo leaves the
 *  memo unsaved in that attempt. Skips the memo when LoadNotes could not read it.
 *  Returns false, writing and deleting nothing, when LoadNotes has not completed in this
 *  run. */
bool SaveNotes(Reminders& reminders, const QString& programDir, const QString& memo);

/** The rescue copy of what SaveNotes writes: one "<fid>.zmt" per row and the memo (unless
 *  LoadNotes could not read it) into `folder`, which is created; nothing is deleted. Raises
 *  Error when a file cannot be written. */
void writeNotesCopy(const Reminders& reminders, const QString& folder, const QString& memo);

} // namespace tillmark
