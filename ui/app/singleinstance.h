// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per program directory: a lock taken before any file is read, and a local
// socket through which a second start asks the running copy to show its window.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace tillmark {

class ShutdownSignals;

/** The lock of one program directory. Two copies in one directory would each overwrite the
 *  other's files at close and both fire every reminder; copies in different directories run
 *  side by side.
 *
 *  The lock is an exclusive flock(2) of the file "tillmark.lock" (mode 0600, so that only this
 *  user can open it and hold its lock) in the program directory or,
 *  when that directory cannot be written, of "<key>.lock" in the user's own runtime folder
 *  (QStandardPaths::RuntimeLocation: $XDG_RUNTIME_DIR or the temp folder's "runtime-<user>",
 *  mode 0700, which nobody else can write); the file is removed at the end of the run. A copy
 *  that crashed or was killed leaves the file but not the lock, which the next start takes.
 *  Without such a folder a copy in a directory it cannot write runs without a lock: it cannot
 *  write over another's files there, only rescue its own into a folder of its own.
 *
 *  The running copy listens on the local socket "<key>" in the runtime folder; each side
 *  talks only to a process of its own user. */
class SingleInstance : public QObject {
    Q_OBJECT
public:
    /** Takes the lock; made after the application exists, it also starts answering. */
    explicit SingleInstance(const QString& programDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    /** Whether this copy holds the lock (or runs without one) and so is the one to run. */
    bool isFirst() const { return m_first; }
    /** Why the copy must not run at all (a file or link of another user under the lock's
     *  name); empty when it may. */
    const QString& refusal() const { return m_refusal; }

    /** For the first copy: starts answering the next ones, which needs the application. Made
     *  after it, the copy answers from the start and this does nothing. */
    void answerRequests();

    /** For a second copy: asks the running one to bring its window to the front. True when a
     *  copy of this user answered within timeoutMs. */
    bool askRunningCopyToShow(int timeoutMs = 3000) const;

    /** "Программа уже запущена из папки …". */
    QString alreadyRunningMessage() const;

    /** The whole run of a second copy, which reads and writes no file: the running copy is
     *  asked to show its window; when it does not answer, the message is written to the error
     *  output and shown in a box (which a stop signal ends). Returns the exit code: 0 when the
     *  running copy answered, 1 otherwise. */
    int runAsSecondCopy(ShutdownSignals& stopSignals);

    /** For the first copy: what a second start asks for, done on this window (shown,
     *  un-minimised, raised and activated). */
    void showOnRequest(QWidget* window);

    /** The name of the lock in the runtime folder (with ".lock") and of the socket:
     *  "tillmark-<SHA-1 of the canonical directory path>". */
    static QString keyFor(const QString& programDir);

Q_SIGNALS:
    /** A second start asked this copy to show its window. */
    void showRequested();

private:
    void onConnection();
    void onRequest(QLocalSocket* peer);
    QString socketPath() const;

    QString m_dir;
    QString m_key;
    QString m_runtimeDir;
    QString m_refusal;
    int m_lockDirFd = -1;
    QByteArray m_lockName;
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
    int m_openRequests = 0;
    bool m_first = false;
};

} // namespace tillmark
