// One running copy per program directory: a lock taken before any file is read, and a local
// socket through which a second start asks the running copy to show its window.
#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;
class QWidget;

namespace tillmark {

class ShutdownSignals;

/** The lock of one program directory. Two copies in one directory would each overwrite the
 *  other's files at close and both fire every reminder; copies in different directories run
 *  side by side.
 *
 *  The lock is an exclusive flock(2) of the file "tillmark.lock" in the program directory or,
 *  when that directory cannot be written, of "tillmark-<SHA-1 of the canonical directory
 *  path>.lock" in $XDG_RUNTIME_DIR (else the temp folder); the file is removed at the end of
 *  the run. A copy that crashed or was killed leaves the file but not the lock, which the next
 *  start takes. The running copy listens on the Unix socket "tillmark-<SHA-1>" in the
 *  abstract namespace (it leaves no file behind when a copy is killed) and answers only
 *  processes of its own user. */
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& programDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    /** Whether this copy holds the lock (and listens for the next ones). */
    bool isFirst() const { return m_first; }

    /** For the first copy: starts answering the next ones, which needs the application (its
     *  event loop). Made before the application exists, the copy holds its name from the
     *  start, but a second start waits in the socket's queue until this is called; made after,
     *  it answers at once and this does nothing. */
    void answerRequests();

    /** For a second copy: asks the running one to bring its window to the front. True when it
     *  answered within timeoutMs. */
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

    /** The name shared by the lock outside the directory and the socket. */
    static QString keyFor(const QString& programDir);

Q_SIGNALS:
    /** A second start asked this copy to show its window. */
    void showRequested();

private:
    void listen();
    void onConnection();

    QString m_dir;
    QString m_key;
    QString m_lockPath;
    int m_lockFd = -1;
    int m_listenFd = -1;
    QSocketNotifier* m_listening = nullptr;
    bool m_first = false;
};

} // namespace tillmark
