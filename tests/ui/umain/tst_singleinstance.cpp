// The running copy's answer to a second start, through its own Unix socket.
#include "umain/singleinstance.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tillmark;

namespace {

// Runs `ask` on a thread while this one runs the event loop, as the running copy does.
template <typename Ask> bool askWithLoopRunning(Ask ask) {
    std::atomic<int> answer{-1};
    std::thread asker([&] { answer = ask() ? 1 : 0; });
    const bool ended = QTest::qWaitFor([&] { return answer.load() >= 0; }, 10000);
    asker.join();
    return ended && answer.load() == 1;
}

// The exit code of a forked child, waited for with the event loop running; -1 when it did not
// end within ten seconds or did not exit.
int exitCodeOf(pid_t child) {
    int status = -1;
    if (!QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000))
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The lock is the file's flock: whoever holds it (another copy, even an older one that
    // wrote its own lock file) keeps the next copy second; a file nobody holds (left by a
    // copy that was killed) is taken; the file goes with the copy that held it.
    void theLockIsTheFilesFlock() {
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("tillmark.lock")));
        {
            QFile left(QString::fromLocal8Bit(path));
            QVERIFY(left.open(QIODevice::WriteOnly));
            left.write("4242\nTillmark\nhost\n");
        }
        const int holder = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(holder >= 0);
        QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
        {
            SingleInstance second(dir.path());
            QVERIFY(!second.isFirst());
        }
        QVERIFY(QFile::exists(QString::fromLocal8Bit(path))); // not the second copy's to remove
        ::close(holder);
        {
            SingleInstance first(dir.path());
            QVERIFY(first.isFirst());
            SingleInstance next(dir.path());
            QVERIFY(!next.isFirst());
        }
        QVERIFY(!QFile::exists(QString::fromLocal8Bit(path)));
    }

    // A folder two users may write: the lock file the first user's copy made is not the
    // second user's to write, yet the second copy must see it held.
    void anotherUsersCopyHoldsTheLock() {
        if (::geteuid() != 0)
            QSKIP("needs root to start a copy as another user");
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
        SingleInstance first(dir.path());
        QVERIFY(first.isFirst());
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            const SingleInstance second(dir.path());
            ::_exit(second.isFirst() ? 1 : 0);
        }
        QVERIFY(child > 0);
        QCOMPARE(exitCodeOf(child), 0);
    }

    void aSecondStartIsAnsweredAndTheWindowAskedFor() {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QVERIFY(first.isFirst());
        QSignalSpy shown(&first, &SingleInstance::showRequested);
        QVERIFY(askWithLoopRunning([&] { return first.askRunningCopyToShow(5000); }));
        QCOMPARE(shown.size(), 1);
        // And again: each start is its own connection.
        QVERIFY(askWithLoopRunning([&] { return first.askRunningCopyToShow(5000); }));
        QCOMPARE(shown.size(), 2);
    }

    void aCopyThatDoesNotAnswerIsNoAnswer() {
        // The running copy's loop does not run here, as when it is stopped: the ask gives up.
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QSignalSpy shown(&first, &SingleInstance::showRequested);
        QVERIFY(!first.askRunningCopyToShow(200));
        QCOMPARE(shown.size(), 0);
    }

    void aRequestOfAnotherUserIsRefused() {
        if (::geteuid() != 0)
            QSKIP("needs root to ask as another user");
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QSignalSpy shown(&first, &SingleInstance::showRequested);
        const QByteArray key = SingleInstance::keyFor(dir.path()).toUtf8();
        const pid_t child = ::fork();
        if (child == 0) {
            // As "nobody": connect, ask, and report whether an answer came within a second.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, key.constData(), static_cast<size_t>(key.size()));
            const auto length =
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + key.size());
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0)
                ::_exit(4);
            if (::send(fd, "show\n", 5, MSG_NOSIGNAL) != 5)
                ::_exit(5);
            pollfd p{fd, POLLIN, 0};
            char reply[8];
            const bool answered = ::poll(&p, 1, 1000) > 0 && ::recv(fd, reply, sizeof reply, 0) > 0;
            ::_exit(answered ? 1 : 0);
        }
        QVERIFY(child > 0);
        QCOMPARE(exitCodeOf(child), 0);
        QCOMPARE(shown.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
