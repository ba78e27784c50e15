// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's close: what it writes, the failed-close box and its rescue copy.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace tillmark {

class LocalClock;

/** Writes the prices and settings, then the reminders and the memo, into the program directory.
 *  A write that fails shows its error in the failed-close box: "Повторить" runs the writes
 *  again; "Сохранить копию и выйти" writes the rescue copy (see writeRescueCopy), after which the
 *  run may end; "Отмена" abandons the close, the window staying with everything in memory. It
 *  runs only for a run whose start-up load completed: the window, which owns that load, sees to
 *  that. */
class CloseSequence {
public:
    /** What the close needs of the window. The writes raise Error when they fail. */
    struct Hooks {
        /** The price file (prices and settings) into a folder. */
        std::function<void(const QString& folder)> writePrices;
        /** The reminder files and the memo, in the program directory. */
        std::function<void()> writeNotes;
        /** The reminder files and the memo into the notes folder of a rescue copy. */
        std::function<void(const QString& notesFolder)> writeNotesCopy;
        /** The close was abandoned, after one of its boxes let the event loop run (the
         *  autosave's wait may have ended meanwhile). */
        std::function<void()> abandoned;
    };

    /** `window`: the parent of the boxes, and what a stop signal closes; `clock` names the
     *  rescue folder. */
    CloseSequence(const QString& programDir, Hooks hooks, const LocalClock& clock, QWidget* window);

    /** The close runs (it may sit in one of its boxes). */
    bool isRunning() const { return m_closing; }

    /** The close's writes and, should they fail, the failed-close box: true when the run may
     *  end (everything written, or the rescue copy). False when the box was cancelled or left
     *  unanswered, when the rescue copy could not be written, and when a close runs already:
     *  that one decides. */
    bool run();

    /** How the session's save ended. */
    enum class SessionSave {
        Written, ///< everything written; the run goes on
        Ended,   ///< the rescue copy or the failed-close box ended the run: nothing more is written
        Failed,  ///< nothing could be saved (or a close runs, which decides)
    };
    /** Writes what the close writes, without closing (the session's commit-data request). When
     *  the save fails the session is ending: with `interactive` the failed-close box decides as
     *  in run(); without, nobody can answer and the rescue copy is written at once. */
    SessionSave writeBack(bool interactive);

    /** A stop signal (SIGTERM, SIGINT, SIGHUP): closes the window, which runs the close. While
     *  the failed-close box is open it answers that box instead: the save is tried once more
     *  and, should it fail again, the rescue copy is written. True when the program may end
     *  now. */
    bool stopRequested();

    /** After a completed load: one box naming the folders the close could not write to. */
    void warnUnwritableFolders() const;

private:
    /** Writes the price file, the reminder files and the memo, in their own formats, into
     *  `folder` (the prices as "Prices.old", the rest under "notes"), creating it. The error
     *  text is set when a file cannot be written. */
    bool writeRescueCopy(const QString& folder, QString* error);
    /** The close's writes in place; the error's text when one fails. */
    bool writeReporting(QString* error);
    /** The rescue folder named by the window's clock now. */
    QString rescueFolderNow() const;

    QString m_programDir;
    Hooks m_hooks;
    const LocalClock& m_clock;
    QWidget* m_window;
    bool m_closing = false;
    // The failed-close box is open: a stop signal answers it.
    bool m_closeBoxOpen = false;
};

} // namespace tillmark
