// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in a program directory of its own: a copy of the built executable and its
// sound in a temporary folder, the player's files beside them, and the program started there
// with folders of the copy's own, stopped or killed, and its files read back.
#pragma once

#include "testsupport.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <memory>

namespace tillmark::test {

// The player's files as a player left them, each in a form that any write of the program
// changes; the close writes the new forms.
extern const QByteArray kCopyCatalogue;
extern const QByteArray kCopyPricesOld;
extern const QByteArray kCopyPricesNew;
extern const QByteArray kCopyReminder; ///< a reminder file as the program writes it
extern const QByteArray kCopyMemoOld;
extern const QByteArray kCopyMemoNew;

/** How long a start-up load may take at most (a sanitizer build starts slowly). */
constexpr int kCopyLoadLimitMs = 20000;

class ProgramCopy {
public:
    /** In a fresh temporary folder, or in `at` when given: the program and Beep.wav, and the
     *  player's files (the catalogue, kCopyPricesOld, kCopyReminder as "notes/7.zmt" and
     *  kCopyMemoOld) unless `withFiles` is false. */
    explicit ProgramCopy(const QString& at = QString(), bool withFiles = true);

    QString path() const { return m_path; }
    QString file(const QString& name) const;
    QByteArray read(const QString& name) const { return readFile(file(name)); }
    void put(const QString& name, const QByteArray& bytes) const { writeFile(file(name), bytes); }
    /** Whether Prices.old, notes/7.zmt and note.not hold what the constructor wrote. */
    bool filesAreOld() const;

    /** Sets a file's access time far back, so that reading it shows. */
    void markUnread(const QString& name) const;
    /** Whether the file was read since markUnread (relatime updates an access time older than
     *  the file's change). */
    bool wasRead(const QString& name) const;
    bool keepsAccessTimes() const;
    /** Waits until the program has read `reminder`, the last step of its start-up load, and a
     *  little longer for the rest of the step. On a file system that keeps no access times,
     *  waits a fixed while instead. */
    bool waitLoaded(const QString& reminder = QStringLiteral("notes/7.zmt")) const;

    /** The folders the program is given: of this copy's own unless set. */
    QString stateHome() const { return m_state.path(); }
    QString dataHome() const { return m_dataHomeSet.isEmpty() ? m_dataHome.path() : m_dataHomeSet; }
    void setDataHome(const QString& path) { m_dataHomeSet = path; }
    QString runtime() const { return m_runtime.path(); }

    struct Start {
        /** The X display to show on; empty: offscreen. */
        QString display{};
        /** The state folder ($XDG_STATE_HOME); empty: the copy's own. */
        QString stateHome{};
        /** Bytes the program's files may grow to (0: no limit); a write past it fails. */
        qint64 fileSizeLimit = 0;
        /** When set, the program has no $XDG_RUNTIME_DIR and this temp folder, where Qt makes
         *  the runtime folder. */
        QString tempDir{};
        /** The reminder file marked unread for waitLoaded. */
        QString reminder = QStringLiteral("notes/7.zmt");
    };
    /** Starts the program in Russian settings (the files above are written in them); returns
     *  once it runs (or could not be started). */
    std::unique_ptr<QProcess> start(const Start& how) const;
    std::unique_ptr<QProcess> start() const { return start(Start{}); }

private:
    std::unique_ptr<QTemporaryDir> m_own;
    QString m_path;
    QTemporaryDir m_state;
    QTemporaryDir m_runtime;
    QTemporaryDir m_dataHome;
    QString m_dataHomeSet;
};

/** Sends the program a signal: a stop (SIGTERM) runs its close. */
void stop(QProcess& p, int signalNumber = SIGTERM);
/** Still running after ms: it did not end (nor crash). */
bool keepsRunning(QProcess& p, int ms);
bool endsNormally(QProcess& p, int exitCode, int ms = 5000);
/** Kills the program and waits for its end: it has crashed. */
bool killed(QProcess& p);

} // namespace tillmark::test
