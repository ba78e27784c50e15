#include "umain/singleinstance.h"

#include "common/messagebox.h"
#include "umain/shutdownsignals.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace tillmark {

namespace {

constexpr char kRequest[] = "show\n";
constexpr char kAnswer[] = "ok\n";

QString canonicalDir(const QString& dir) {
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(dir).absolutePath()) : canonical;
}

QString lockPath(const QString& dir, const QString& key) {
    if (::access(QFile::encodeName(dir).constData(), W_OK) == 0)
        return QDir(dir).filePath(QStringLiteral("tillmark.lock"));
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        runtime = QDir::tempPath();
    return QDir(runtime).filePath(key + QStringLiteral(".lock"));
}

} // namespace

QString SingleInstance::keyFor(const QString& programDir) {
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(canonicalDir(programDir)),
                                                     QCryptographicHash::Sha1);
    return QStringLiteral("tillmark-") + QString::fromLatin1(hash.toHex());
}

SingleInstance::SingleInstance(const QString& programDir, QObject* parent)
    : QObject(parent), m_dir(canonicalDir(programDir)), m_key(keyFor(programDir)) {
    m_lock = std::make_unique<QLockFile>(lockPath(m_dir, m_key));
    // Stale only when its process is gone: a long run must never lose its lock by age.
    m_lock->setStaleLockTime(0);
    m_first = m_lock->tryLock(0);
    if (!m_first && m_lock->error() != QLockFile::LockFailedError) {
        // The lock cannot be made at all (a full disk, a folder without rights): run rather
        // than refuse; the close will report what cannot be written.
        m_first = true;
    }
    if (!m_first)
        return;
    m_server = new QLocalServer(this);
    // An abstract socket leaves no file behind when a copy is killed.
    m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (m_server->listen(m_key))
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance() {
    if (m_server)
        m_server->close();
}

void SingleInstance::onConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == kRequest) {
                socket->write(kAnswer);
                socket->flush();
                Q_EMIT showRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstance::askRunningCopyToShow(int timeoutMs) const {
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine() == kAnswer;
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
