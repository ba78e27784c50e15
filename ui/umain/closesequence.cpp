// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/closesequence.h"

#include "base/clock/localclock.h"
#include "base/error.h"
#include "base/rescuefolder.h"
#include "base/systemerror.h"
#include "base/textfile.h"
#include "common/messagebox.h"
#include "reminders/notesstore.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QWidget>
#include <cerrno>
#include <exception>
#include <unistd.h>
#include <utility>

namespace tillmark {

CloseSequence::CloseSequence(const QString& programDir, Hooks hooks, const LocalClock& clock,
                             QWidget* window)
    : m_programDir(programDir), m_hooks(std::move(hooks)), m_clock(clock), m_window(window) {}

QString CloseSequence::rescueFolderNow() const {
    return rescueFolder(fromDateTimeValue(m_clock.now()));
}

bool CloseSequence::run() {
    // A close requested from inside one of this close's boxes is decided by the running one.
    if (m_closing)
        return false;
    m_closing = true;
    const auto closed = qScopeGuard([this] { m_closing = false; });
    // The window stays with everything in memory; it hears of it, as the boxes let the event
    // loop run meanwhile.
    const auto abandon = [this] {
        m_hooks.abandoned();
        return false;
    };
    bool stopped = false;
    QString error;
    // Named once, at the first failure: the box names the folder that the copy goes to, however
    // long the box stays open and however often the save is tried again.
    QString folder;
    while (!writeReporting(&error)) {
        if (folder.isEmpty())
            folder = rescueFolderNow();
        MessageBox::CloseChoice choice = MessageBox::CloseChoice::Rescue;
        // After a stop signal the save is tried once more; a second failure goes straight to
        // the rescue copy, as nobody may be there to answer.
        if (!stopped) {
            m_closeBoxOpen = true;
            choice = MessageBox::failedClose(error, QDir::toNativeSeparators(folder), m_window);
            m_closeBoxOpen = false;
        }
        switch (choice) {
        case MessageBox::CloseChoice::Retry:
            continue;
        case MessageBox::CloseChoice::Stop:
            stopped = true;
            continue;
        case MessageBox::CloseChoice::Cancel:
        case MessageBox::CloseChoice::Unanswered:
            return abandon();
        case MessageBox::CloseChoice::Rescue:
            break;
        }
        QString rescueError;
        if (!writeRescueCopy(folder, &rescueError)) {
            MessageBox::error(rescueError, m_window);
            return abandon();
        }
        break;
    }
    return true;
}

bool CloseSequence::writeReporting(QString* error) {
    try {
        // The close writes the settings and prices, then the reminders and the memo.
        m_hooks.writePrices(m_programDir);
        m_hooks.writeNotes();
        return true;
    } catch (const Error& e) {
        *error = e.message();
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
    }
    return false;
}

CloseSequence::SessionSave CloseSequence::writeBack(bool interactive) {
    if (m_closing)
        return SessionSave::Failed;
    QString error;
    if (writeReporting(&error))
        return SessionSave::Written;
    if (interactive)
        return run() ? SessionSave::Ended : SessionSave::Failed;
    QString rescueError;
    if (!writeRescueCopy(rescueFolderNow(), &rescueError))
        return SessionSave::Failed;
    return SessionSave::Ended;
}

bool CloseSequence::writeRescueCopy(const QString& folder, QString* error) {
    try {
        makeFolders(folder);
        m_hooks.writePrices(folder);
        m_hooks.writeNotesCopy(QDir(folder).filePath(QString::fromUtf16(kNotesFolder)));
        return true;
    } catch (const Error& e) {
        *error = e.message() + QStringLiteral("\nКопию сохранить не удалось; программа "
                                              "остаётся открытой.");
    }
    return false;
}

bool CloseSequence::stopRequested() {
    if (m_closeBoxOpen)
        return !MessageBox::answerFailedClose(MessageBox::CloseChoice::Stop);
    if (m_closing)
        return false;
    return m_window->close();
}

void CloseSequence::warnUnwritableFolders() const {
    // Said once, at start, rather than only at the close, when the work is done.
    // The notes folder lies inside the program directory; one that is missing is made there.
    const QString notes = QDir(m_programDir).filePath(QString::fromUtf16(kNotesFolder));
    QString problem;
    for (const QString& folder : {m_programDir, notes}) {
        if (folder == notes && !QFileInfo(notes).isDir())
            break;
        if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
            problem = folderNotWritableMessage(folder, errno);
            break;
        }
    }
    if (problem.isEmpty())
        return;
    MessageBox::information(
        problem +
            QStringLiteral("\nЦены, настройки, заметки и блокнот нельзя будет сохранить на "
                           "месте; при закрытии программа предложит записать их копию в папку\n%1")
                .arg(QDir::toNativeSeparators(QFileInfo(rescueFolderNow()).absolutePath())),
        m_window);
}

} // namespace tillmark
