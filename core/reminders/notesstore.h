// Names and text rules of the notes folder: reminder files and the memo file.
#pragma once

#include <QString>

namespace tillmark {

/** The folder under the program directory that holds the reminder files and the memo. */
inline constexpr char16_t kNotesFolder[] = u"notes";
/** The memo file in that folder. */
inline constexpr char16_t kMemoFile[] = u"note.not";
/** Name filter of reminder files ("<id>.zmt"). */
inline constexpr char16_t kReminderFilePattern[] = u"*.zmt";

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

} // namespace tillmark
