// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/singleinstance.h"

#include "app/shutdownsignals.h"
#include "base/systemerror.h"
#include "common/diagnostics.h"
#include "common/messagebox.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace tillmark {

namespace {

constexpr char kRequest[] = "show\n";
constexpr char kAnswer[] = "ok\n";
// A request is one short line; anything longer is not one.
constexpr qint64 kMaxRequest = 64;
// Connections of this user being answered at once; further ones are closed unread, so that a
// stream of them holds neither descriptors nor memory.
constexpr int kMaxOpenRequests = 8;
// How long a connection may take to send its line.
constexpr int kRequestMs = 3000;

// The folder's own bytes with every link resolved (a folder held open and named through /proc
// included), whatever their encoding.
QByteArray canonicalDir(const QString& dir) {
    char resolved[PATH_MAX];
    if (::realpath(QFile::encodeName(dir).constData(), resolved) != nullptr)
        return QByteArray(resolved);
    return QFile::encodeName(QDir::cleanPath(QDir(dir).absolutePath()));
}

/** Whether the process at the other end of a connected local socket runs as this user. */
bool peerIsThisUser(qintptr descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return descriptor >= 0 &&
           ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

/** The user's own runtime folder, opened; -1 when there is none. Qt makes it with mode 0700 and
 *  gives none when it belongs to someone else; the folder is opened and checked once more, so
 *  that what is used is a folder of this user's alone even if a name on its path changes. */
int openPrivateFolder(const QString& path) {
    if (path.isEmpty())
        return -1;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

/** Whether the name in the folder `dirFd` stands for a file or link of another user. */
bool isOtherUsers(int dirFd, const char* name) {
    struct stat st {};
    return ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid != ::geteuid();
}

/** Takes the lock `name` in the folder `dirFd`: an exclusive flock(2) of the file, which the
 *  kernel lets go however the process ends, so that a copy that crashed or was killed leaves
 *  only the file behind. The file is made for this user alone (0600) if need be and never
 *  written: nobody else can open it, so nobody else can hold its lock. A file of this user's
 *  that others may open is no lock of a copy of the program's: it is replaced by one of mode
 *  0600. A link, or anything but a regular file, is not taken; nor a file of another user
 *  (`foreign`). Returns the file's descriptor; -1 when another process holds it
 *  (`heldElsewhere`) or it cannot be taken. */
int takeLock(int dirFd, const char* name, bool& heldElsewhere, bool& foreign) {
    heldElsewhere = false;
    foreign = false;
    // Without O_NONBLOCK, a FIFO under the lock's name would hold the start.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    // A copy that ends removes the file while it holds it: one that opened the file just before
    // then locks a file that is gone, and must take the one made after.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = ::openat(dirFd, name, O_RDWR | O_CREAT | kFlags, 0600);
        if (fd < 0) {
            foreign = isOtherUsers(dirFd, name);
            return -1;
        }
        struct stat byFd {};
        if (::fstat(fd, &byFd) != 0 || !S_ISREG(byFd.st_mode) || byFd.st_uid != ::geteuid()) {
            foreign = byFd.st_uid != ::geteuid();
            ::close(fd);
            return -1;
        }
        // Whether the name still stands for the file opened.
        const auto named = [&] {
            struct stat byName {};
            return ::fstatat(dirFd, name, &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
                   byFd.st_dev == byName.st_dev && byFd.st_ino == byName.st_ino;
        };
        if ((byFd.st_mode & 077) != 0) {
            // Someone else may have it open and hold its lock: a fresh file takes its place.
            if (named())
                ::unlinkat(dirFd, name, 0);
            ::close(fd);
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EINTR)
                continue;
            heldElsewhere = error == EWOULDBLOCK;
            return -1;
        }
        if (named())
            return fd;
        ::close(fd);
    }
    return -1;
}

} // namespace

QString SingleInstance::keyFor(const QString& programDir) {
    const QByteArray hash =
        QCryptographicHash::hash(canonicalDir(programDir), QCryptographicHash::Sha1);
    return QStringLiteral("tillmark-") + QString::fromLatin1(hash.toHex());
}

SingleInstance::SingleInstance(const QString& programDir, QObject* parent)
    : QObject(parent), m_dir(QFile::decodeName(canonicalDir(programDir))),
      m_key(keyFor(programDir)) {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const int privateFd = openPrivateFolder(runtime);
    if (privateFd >= 0)
        m_runtimeDir = runtime;
    // Opened by the name given, which reaches the folder whatever its bytes; m_dir is for the
    // messages.
    const QByteArray dir = QFile::encodeName(programDir);
    const bool inProgramDir = ::access(dir.constData(), W_OK) == 0;
    if (inProgramDir) {
        m_lockDirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        m_lockName = QByteArrayLiteral("tillmark.lock");
        if (privateFd >= 0)
            ::close(privateFd);
    } else {
        m_lockDirFd = privateFd;
        m_lockName = QFile::encodeName(m_key) + ".lock";
    }
    bool heldElsewhere = false;
    bool foreign = false;
    if (m_lockDirFd >= 0)
        m_lockFd = takeLock(m_lockDirFd, m_lockName.constData(), heldElsewhere, foreign);
    // Another user's file under the lock's name says nothing about a copy of this user's; it
    // is not written over, and the run does not start among files others may have placed.
    if (foreign)
        m_refusal = foreignFileMessage(
            inProgramDir ? QDir(m_dir).filePath(QString::fromLatin1(m_lockName))
                         : QDir(m_runtimeDir).filePath(QString::fromLatin1(m_lockName)));
    // A lock that cannot be taken at all (a full disk, a folder without rights, no private
    // folder, something else under its name): run rather than refuse; the close will report
    // what cannot be written.
    m_first = m_refusal.isEmpty() && (m_lockFd >= 0 || !heldElsewhere);
    if (QCoreApplication::instance() != nullptr)
        answerRequests();
}

SingleInstance::~SingleInstance() {
    // The socket goes while the lock is held: the next holder's is never removed.
    delete m_server;
    m_server = nullptr;
    if (m_lockFd >= 0) {
        // Removed while still held: a copy that opened the file meanwhile finds, once it has the
        // lock, that the name no longer names that file (takeLock checks), and takes a new one.
        ::unlinkat(m_lockDirFd, m_lockName.constData(), 0);
        ::close(m_lockFd);
    }
    if (m_lockDirFd >= 0)
        ::close(m_lockDirFd);
}

QString SingleInstance::socketPath() const {
    return m_runtimeDir.isEmpty() ? QString() : QDir(m_runtimeDir).filePath(m_key);
}

void SingleInstance::answerRequests() {
    // Only the holder of the lock listens, so a socket found under the name was left by a copy
    // that was killed.
    if (m_server != nullptr || m_lockFd < 0 || m_runtimeDir.isEmpty() ||
        QCoreApplication::instance() == nullptr)
        return;
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(socketPath());
    if (!server->listen(socketPath())) {
        // (A runtime folder whose path is too long for a socket address, say.) This copy runs,
        // unreachable.
        delete server;
        return;
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    m_server = server;
}

void SingleInstance::onConnection() {
    // Qt accepts one connection each time the socket wakes the event loop, and hands it over
    // here at once: however many arrive, timers and stop signals get their turn between them.
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        const bool otherUser = !peerIsThisUser(peer->socketDescriptor());
        if (otherUser)
            warnOnce(WarningKind::RefusedConnection,
                     QStringLiteral("отклонено подключение другого пользователя к запущенной копии "
                                    "(папка \"%1\")")
                         .arg(QDir::toNativeSeparators(m_dir)));
        if (m_openRequests >= kMaxOpenRequests || otherUser) {
            peer->abort();
            delete peer;
            continue;
        }
        ++m_openRequests;
        connect(peer, &QObject::destroyed, this, [this] { --m_openRequests; });
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { onRequest(peer); });
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        QTimer::singleShot(kRequestMs, peer, [peer] {
            peer->abort();
            peer->deleteLater();
        });
    }
}

void SingleInstance::onRequest(QLocalSocket* peer) {
    if (!peer->canReadLine()) {
        if (peer->bytesAvailable() > kMaxRequest) {
            peer->abort();
            peer->deleteLater();
        }
        return;
    }
    const QByteArray line = peer->readLine(kMaxRequest + 1);
    if (line != kRequest) {
        peer->abort();
        peer->deleteLater();
        return;
    }
    // A short answer fits the socket's buffer: it is written at once.
    peer->write(kAnswer, sizeof kAnswer - 1);
    peer->flush();
    peer->disconnectFromServer();
    Q_EMIT showRequested();
}

bool SingleInstance::askRunningCopyToShow(int timeoutMs) const {
    const QString path = socketPath();
    if (path.isEmpty())
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    const auto remaining = [&] { return static_cast<int>(deadline.remainingTime()); };
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(remaining()))
            break;
        // The copy that holds the lock may only just have taken it and not yet listen: it is
        // asked again until the time is up.
        const QLocalSocket::LocalSocketError error = socket.error();
        socket.abort();
        if ((error != QLocalSocket::ServerNotFoundError &&
             error != QLocalSocket::ConnectionRefusedError) ||
            deadline.hasExpired())
            return false;
        // A pause of the calling thread; events wait meanwhile, as a stop signal must until its
        // handler is connected.
        const timespec pause{0, 20'000'000};
        ::nanosleep(&pause, nullptr);
    }
    // Only a copy of this user may say it has shown its window.
    if (!peerIsThisUser(socket.socketDescriptor()))
        return false;
    socket.write(kRequest, sizeof kRequest - 1);
    if (!socket.waitForBytesWritten(remaining()))
        return false;
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() > kMaxRequest || !socket.waitForReadyRead(remaining()))
            return false;
    }
    return socket.readLine(kMaxRequest + 1) == kAnswer;
}

QString SingleInstance::alreadyRunningMessage() const {
    return QStringLiteral("Программа уже запущена из папки \"%1\". Вторая копия не запускается, "
                          "чтобы не затереть данные первой.")
        .arg(QDir::toNativeSeparators(m_dir));
}

int SingleInstance::runAsSecondCopy(ShutdownSignals& stopSignals) {
    if (askRunningCopyToShow())
        return 0;
    const QString text = alreadyRunningMessage();
    std::fprintf(stderr, "%s\n", warningLine(text).constData());
    endOnStopSignal(stopSignals, this);
    MessageBox::information(text);
    return 1;
}

void SingleInstance::showOnRequest(QWidget* window) {
    connect(this, &SingleInstance::showRequested, window, [window] {
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
        window->raise();
        window->activateWindow();
    });
}

} // namespace tillmark
