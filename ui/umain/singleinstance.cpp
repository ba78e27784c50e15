#include "umain/singleinstance.h"

#include "base/uniquefd.h"
#include "common/messagebox.h"
#include "umain/shutdownsignals.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tillmark {

namespace {

constexpr char kRequest[] = "show\n";
constexpr char kAnswer[] = "ok\n";

QString canonicalDir(const QString& dir) {
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(dir).absolutePath()) : canonical;
}

// The abstract socket address of a key: a leading zero byte, then the name.
socklen_t socketAddress(const QString& key, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const QByteArray name = key.toUtf8();
    const size_t length = std::min(static_cast<size_t>(name.size()), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.constData(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

// Waits for `events` on fd until the deadline; false when it ran out or failed.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(deadline.remainingTime()));
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 && (p.revents & events) != 0;
    }
}

// A connection of a second copy: its request line, read as it comes.
class Request : public QObject {
public:
    Request(int fd, QObject* parent, std::function<void()> onShow)
        : QObject(parent), m_fd(fd), m_notifier(fd, QSocketNotifier::Read, this),
          m_onShow(std::move(onShow)) {
        connect(&m_notifier, &QSocketNotifier::activated, this, &Request::onReadable);
    }

private:
    void onReadable() {
        char chunk[64];
        const ssize_t n = ::recv(m_fd.get(), chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n > 0)
            m_line.append(chunk, n);
        const bool complete = m_line.contains('\n');
        if (complete && m_line == kRequest) {
            // A short answer fits the socket's buffer: it never blocks.
            ::send(m_fd.get(), kAnswer, sizeof kAnswer - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
            m_onShow();
        }
        if (n <= 0 || complete || m_line.size() > 64) {
            m_notifier.setEnabled(false);
            deleteLater();
        }
    }

    // Declared first, so closed last: the notifier goes before its descriptor.
    UniqueFd m_fd;
    QSocketNotifier m_notifier;
    std::function<void()> m_onShow;
    QByteArray m_line;
};

QString lockPath(const QString& dir, const QString& key) {
    if (::access(QFile::encodeName(dir).constData(), W_OK) == 0)
        return QDir(dir).filePath(QStringLiteral("tillmark.lock"));
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        runtime = QDir::tempPath();
    return QDir(runtime).filePath(key + QStringLiteral(".lock"));
}

/** Takes the lock at `path`: an exclusive flock(2) of the file, which the kernel lets go however
 *  the process ends, so that a copy that crashed or was killed leaves only the file behind.
 *  Returns the file's descriptor; -1 when another process holds it (`heldElsewhere`) or it
 *  cannot be made at all. */
int takeLock(const QString& path, bool& heldElsewhere) {
    heldElsewhere = false;
    const QByteArray name = QFile::encodeName(path);
    // A copy that ends removes the file while it holds it: one that opened the file just before
    // then locks a file that is gone, and must take the one made after.
    for (int attempt = 0; attempt < 16; ++attempt) {
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // Another user's copy of the same folder may have made the file: a lock needs no write.
        if (fd < 0 && (errno == EACCES || errno == EPERM))
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EINTR)
                continue;
            heldElsewhere = error == EWOULDBLOCK;
            return -1;
        }
        struct stat byFd {};
        struct stat byName {};
        if (::fstat(fd, &byFd) == 0 && ::stat(name.constData(), &byName) == 0 &&
            byFd.st_dev == byName.st_dev && byFd.st_ino == byName.st_ino)
            return fd;
        ::close(fd);
    }
    return -1;
}

} // namespace

QString SingleInstance::keyFor(const QString& programDir) {
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(canonicalDir(programDir)),
                                                     QCryptographicHash::Sha1);
    return QStringLiteral("tillmark-") + QString::fromLatin1(hash.toHex());
}

SingleInstance::SingleInstance(const QString& programDir, QObject* parent)
    : QObject(parent), m_dir(canonicalDir(programDir)), m_key(keyFor(programDir)) {
    m_lockPath = lockPath(m_dir, m_key);
    bool heldElsewhere = false;
    m_lockFd = takeLock(m_lockPath, heldElsewhere);
    // A lock that cannot be made at all (a full disk, a folder without rights): run rather than
    // refuse; the close will report what cannot be written.
    m_first = m_lockFd >= 0 || !heldElsewhere;
    if (!m_first)
        return;
    if (m_lockFd >= 0) {
        // Who holds it, for a person who looks; nothing reads it, so it need not reach the disk.
        const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) +
                                  "\ntillmark\n" + QSysInfo::machineHostName().toUtf8() + '\n';
        if (::ftruncate(m_lockFd, 0) == 0) {
            [[maybe_unused]] const ssize_t n =
                ::write(m_lockFd, holder.constData(), static_cast<size_t>(holder.size()));
        }
    }
    listen();
    if (QCoreApplication::instance() != nullptr)
        answerRequests();
}

SingleInstance::~SingleInstance() {
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    if (m_lockFd >= 0) {
        // Removed while still held: a copy that opened the file meanwhile finds, once it has the
        // lock, that the name no longer names that file (takeLock checks), and takes a new one.
        ::unlink(QFile::encodeName(m_lockPath).constData());
        ::close(m_lockFd);
    }
}

void SingleInstance::listen() {
    // Qt's local sockets would bring in Qt Network and a dozen libraries behind it at every
    // start, for one line each way.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    sockaddr_un address;
    const socklen_t length = socketAddress(m_key, address);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(fd, 8) != 0) {
        // Another user's copy of the same folder holds the name: this one runs unreachable.
        ::close(fd);
        return;
    }
    m_listenFd = fd;
}

void SingleInstance::answerRequests() {
    if (m_listenFd < 0 || m_listening != nullptr)
        return;
    m_listening = new QSocketNotifier(m_listenFd, QSocketNotifier::Read, this);
    connect(m_listening, &QSocketNotifier::activated, this, &SingleInstance::onConnection);
}

void SingleInstance::onConnection() {
    for (;;) {
        const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            if (errno == EINTR)
                continue;
            return; // EAGAIN: none left
        }
        // The name is in a namespace every user shares: only this user's copies may ask.
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::getuid()) {
            ::close(client);
            continue;
        }
        new Request(client, this, [this] { Q_EMIT showRequested(); });
    }
}

bool SingleInstance::askRunningCopyToShow(int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0)
        return false;
    sockaddr_un address;
    const socklen_t length = socketAddress(m_key, address);
    // A local connection is made or refused at once. Refused, the copy that holds the lock may
    // only just have taken it and not yet listen: it is asked again until the time is up.
    while (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        if ((errno != ECONNREFUSED && errno != EAGAIN && errno != EINTR) || deadline.hasExpired())
            return false;
        if (errno != EINTR)
            ::usleep(20000);
    }
    if (::send(socket.get(), kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) !=
        static_cast<ssize_t>(sizeof kRequest - 1))
        return false;
    QByteArray line;
    while (!line.contains('\n')) {
        if (!waitFor(socket.get(), POLLIN, deadline))
            return false;
        char chunk[16];
        const ssize_t n = ::recv(socket.get(), chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        line.append(chunk, n);
    }
    return line == kAnswer;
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
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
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
