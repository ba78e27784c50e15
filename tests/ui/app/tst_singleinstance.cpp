// SPDX-License-Identifier: GPL-3.0-or-later
// The lock of a program directory and the running copy's answer to a second start, also against
// another user on the machine and a stream of connections.
#include "app/singleinstance.h"
#include "connectionflood.h"
#include "otheruser.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tillmark;
using namespace tillmark::test;

namespace {

constexpr char kRun[] = "--run";

// The child's run, as a copy of the program would: "first" or "second"; the first then answers
// for `ms` milliseconds and says "shown" for each request; the second says whether the running
// copy answered.
int runChild(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const SingleInstance instance(QString::fromLocal8Bit(argv[2]));
    const auto say = [](const char* line) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    };
    if (!instance.refusal().isEmpty()) {
        say("refused");
        return 0;
    }
    if (!instance.isFirst()) {
        say("second");
        say(instance.askRunningCopyToShow(2000) ? "answered" : "unanswered");
        return 0;
    }
    say("first");
    QObject::connect(&instance, &SingleInstance::showRequested, &app, [&] { say("shown"); });
    QTimer::singleShot(std::atoi(argv[3]), &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}

QString socketPathFor(const QString& runtimeDir, const QString& programDir) {
    return QDir(runtimeDir).filePath(SingleInstance::keyFor(programDir));
}

// Runs `ask` on a thread while this one runs the event loop, as the running copy does.
template <typename Ask> bool askWithLoopRunning(Ask ask) {
    std::atomic<int> answer{-1};
    std::thread asker([&] { answer = ask() ? 1 : 0; });
    const bool ended = QTest::qWaitFor([&] { return answer.load() >= 0; }, 10000);
    asker.join();
    return ended && answer.load() == 1;
}

/** A copy of this test program run as another user, in the mode of runChild, with a runtime
 *  folder of that user's. */
class ChildAs {
public:
    ChildAs(const OtherUser& user, const QString& runtimeDir, const QString& programDir, int ms) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        m_process.setProcessEnvironment(env);
        m_process.setChildProcessModifier(user.become());
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(kRun), programDir, QString::number(ms)});
    }
    ~ChildAs() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    /** Waits, with the event loop running, until the child has said `line`. */
    bool said(const QByteArray& line, int ms = 10000) {
        return QTest::qWaitFor(
            [&] {
                m_out += m_process.readAllStandardOutput();
                return m_out.split('\n').contains(line);
            },
            ms);
    }
    QByteArray output() {
        m_out += m_process.readAllStandardOutput();
        return m_out;
    }
    QByteArray errorOutput() {
        m_err += m_process.readAllStandardError();
        return m_err;
    }

private:
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

/** Folders for a copy run as `user`: a program directory and a runtime folder of that user's,
 *  in a folder the user may pass through. */
struct FoldersOf {
    explicit FoldersOf(const OtherUser& user) {
        ::chmod(QFile::encodeName(outer.path()).constData(), 0711);
        QDir(outer.path()).mkdir(QStringLiteral("program"));
        QDir(outer.path()).mkdir(QStringLiteral("runtime"));
        ::chmod(QFile::encodeName(runtime()).constData(), 0700);
        ok = user.own(program()) && user.own(runtime());
    }
    QString program() const { return outer.filePath(QStringLiteral("program")); }
    QString runtime() const { return outer.filePath(QStringLiteral("runtime")); }
    QTemporaryDir outer;
    bool ok = false;
};

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // The user's runtime folder, private to this run.
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    // The lock is the file's flock: whoever holds it (another copy, even an older one that
    // wrote its own lock file) keeps the next copy second; a file nobody holds (left by a copy
    // that was killed) is taken, and nothing is written into it; the file goes with the copy
    // that held it.
    void theLockIsTheFilesFlock() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tillmark.lock"));
        writeFile(path, "4242\nTillmark\nhost\n");
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        const int holder = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(holder >= 0);
        QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
        {
            SingleInstance second(dir.path());
            QVERIFY(!second.isFirst());
        }
        QVERIFY(QFile::exists(path)); // not the second copy's to remove
        ::close(holder);
        {
            SingleInstance first(dir.path());
            QVERIFY(first.isFirst());
            QCOMPARE(readFile(path), QByteArray("4242\nTillmark\nhost\n"));
            SingleInstance next(dir.path());
            QVERIFY(!next.isFirst());
        }
        QVERIFY(!QFile::exists(path));
    }

    // A link under the lock's name, planted beside the program or in the runtime folder, is
    // not followed: the file it names stays as it was, and the copy runs.
    void aLinkUnderTheLocksNameIsNotFollowed_data() {
        QTest::addColumn<bool>("readOnlyProgramDir");
        QTest::newRow("in the program directory") << false;
        QTest::newRow("in the runtime folder") << true;
    }
    void aLinkUnderTheLocksNameIsNotFollowed() {
        QFETCH(bool, readOnlyProgramDir);
        QTemporaryDir dir, elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("important.txt"));
        writeFile(target, "the user's own text\n");
        const QString link =
            readOnlyProgramDir
                ? QDir(m_runtime.path())
                      .filePath(SingleInstance::keyFor(dir.path()) + QStringLiteral(".lock"))
                : dir.filePath(QStringLiteral("tillmark.lock"));
        QVERIFY(QFile::link(target, link));
        std::unique_ptr<ReadOnlyFolder> readOnly;
        if (readOnlyProgramDir) {
            readOnly = std::make_unique<ReadOnlyFolder>(dir.path());
            if (!readOnly->isReadOnly() ||
                ::access(QFile::encodeName(dir.path()).constData(), W_OK) == 0)
                QSKIP("the program directory cannot be made read-only here");
        }
        {
            const SingleInstance instance(dir.path());
            QVERIFY(instance.isFirst());
        }
        QCOMPARE(readFile(target), QByteArray("the user's own text\n"));
        QVERIFY(QFileInfo(link).isSymLink());
        QFile::remove(link);
    }

    // Only its user can open the lock, so nobody else can hold it. One that others could open
    // (left so by an older copy, held through a descriptor of theirs) is no copy's lock: a
    // fresh one takes its place.
    void theLockIsThisUsersAlone_data() {
        QTest::addColumn<bool>("leftReadable");
        QTest::newRow("a lock made by this copy") << false;
        QTest::newRow("a readable lock held through a read-only descriptor") << true;
    }
    void theLockIsThisUsersAlone() {
        QFETCH(bool, leftReadable);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tillmark.lock"));
        int holder = -1;
        if (leftReadable) {
            writeFile(path, QByteArray());
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
            holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
        }
        {
            const SingleInstance instance(dir.path());
            QVERIFY(instance.isFirst());
            QVERIFY(instance.refusal().isEmpty());
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            QCOMPARE(st.st_mode & 07777, mode_t{0600});
            if (holder >= 0) {
                struct stat held {};
                QCOMPARE(::fstat(holder, &held), 0);
                QVERIFY(held.st_ino != st.st_ino);
            }
        }
        if (holder >= 0)
            ::close(holder);
    }

    // A lock of another user's, in a folder two users may write, is not taken for a copy of
    // this user's: the start is refused with a message that names it, and the file stays.
    void anotherUsersLockIsNotTrusted_data() {
        QTest::addColumn<bool>("asThatUser");
        QTest::newRow("held by this process, the file that user's") << false;
        QTest::newRow("made by this user's copy, met by a copy of that user") << true;
    }
    void anotherUsersLockIsNotTrusted() {
        QFETCH(bool, asThatUser);
        const OtherUser user;
        if (!user.exists())
            QSKIP("needs root and useradd for another user");
        QTemporaryDir shared;
        ::chmod(QFile::encodeName(shared.path()).constData(), 01777);
        const QString path = QDir(shared.path()).filePath(QStringLiteral("tillmark.lock"));
        if (asThatUser) {
            const FoldersOf folders(user);
            QVERIFY(folders.ok);
            const SingleInstance first(shared.path());
            QVERIFY(first.isFirst());
            ChildAs second(user, folders.runtime(), shared.path(), 0);
            QVERIFY(second.said("refused"));
            return;
        }
        writeFile(path, "theirs");
        QVERIFY(user.own(path));
        const int holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
        {
            const SingleInstance instance(shared.path());
            QVERIFY(!instance.isFirst());
            QVERIFY2(instance.refusal().contains(QFileInfo(path).canonicalFilePath()),
                     qPrintable(instance.refusal()));
            QVERIFY(!instance.alreadyRunningMessage().isEmpty());
        }
        ::close(holder);
        QCOMPARE(readFile(path), QByteArray("theirs"));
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

    // The running copy is another user's (only root can reach a socket in its private
    // folder): the connection is closed without a word read or written, and its window is not
    // asked for.
    void aConnectionOfAnotherUserIsClosedUnread() {
        const OtherUser user;
        if (!user.exists())
            QSKIP("needs root and useradd to run a copy as another user");
        const FoldersOf folders(user);
        QVERIFY(folders.ok);
        ChildAs first(user, folders.runtime(), folders.program(), 20000);
        QVERIFY(first.said("first"));
        QLocalSocket socket;
        socket.connectToServer(socketPathFor(folders.runtime(), folders.program()));
        QVERIFY(socket.waitForConnected(5000));
        socket.write("show\n");
        QVERIFY(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; },
                                2000));
        QCOMPARE(socket.readAll(), QByteArray());
        QVERIFY(!first.output().contains("shown"));
        // Told to the journal once, not for each connection that follows.
        for (int i = 0; i < 3; ++i) {
            QLocalSocket again;
            again.connectToServer(socketPathFor(folders.runtime(), folders.program()));
            QVERIFY(again.waitForConnected(5000));
            QVERIFY(QTest::qWaitFor([&] { return again.state() == QLocalSocket::UnconnectedState; },
                                    2000));
        }
        const QByteArray line =
            u"tillmark: отклонено подключение другого пользователя к запущенной копии (папка \"%1\")"_qs
                .arg(QDir(folders.program()).canonicalPath())
                .toLocal8Bit();
        QCOMPARE(programWarnings(first.errorOutput()), QList<QByteArray>{line});
    }

    // The second start finds a socket of another user's under the running copy's name (only
    // root can put one there): its answer is not taken for the running copy's.
    void anAnswerOfAnotherUserIsNotBelieved() {
        const OtherUser user;
        if (!user.exists())
            QSKIP("needs root and useradd to run a copy as another user");
        const FoldersOf folders(user);
        QVERIFY(folders.ok);
        const QString lockPath = QDir(folders.program()).filePath(QStringLiteral("tillmark.lock"));
        writeFile(lockPath, QByteArray());
        QCOMPARE(::chmod(QFile::encodeName(lockPath).constData(), 0600), 0);
        QVERIFY(user.own(lockPath));
        const int holder = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(holder >= 0);
        QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
        QLocalServer impostor;
        impostor.setSocketOptions(QLocalServer::WorldAccessOption);
        QVERIFY(impostor.listen(socketPathFor(folders.runtime(), folders.program())));
        QByteArray heard;
        connect(&impostor, &QLocalServer::newConnection, this, [&] {
            while (QLocalSocket* peer = impostor.nextPendingConnection()) {
                peer->write("ok\n");
                connect(peer, &QLocalSocket::readyRead, this,
                        [&heard, peer] { heard += peer->readAll(); });
            }
        });
        ChildAs second(user, folders.runtime(), folders.program(), 0);
        QVERIFY(second.said("unanswered"));
        QVERIFY(second.output().contains("second"));
        QCOMPARE(heard, QByteArray()); // nor was it told anything
        ::close(holder);
    }

    // Connections that come as fast as threads can make them: the running copy takes a few at
    // each turn of its event loop, so its timers keep their time, and it still answers a second
    // start afterwards.
    void aStreamOfConnectionsLeavesTheEventLoopItsTurns() {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QVERIFY(first.isFirst());
        QElapsedTimer clock;
        clock.start();
        ConnectionFlood flood(QFile::encodeName(socketPathFor(m_runtime.path(), dir.path())), 16);
        qint64 last = clock.elapsed();
        qint64 longestGap = 0;
        QTimer tick;
        tick.setInterval(20);
        connect(&tick, &QTimer::timeout, this, [&] {
            const qint64 now = clock.elapsed();
            longestGap = std::max(longestGap, now - last);
            last = now;
        });
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        tick.start();
        loop.exec();
        tick.stop();
        flood.stop();
        QVERIFY2(flood.connects() > 1000, qPrintable(QString::number(flood.connects())));
        QVERIFY2(clock.elapsed() < 10000, "the event loop was held");
        QVERIFY2(longestGap < 1000, qPrintable(QString::number(longestGap)));
        QSignalSpy shown(&first, &SingleInstance::showRequested);
        QVERIFY(askWithLoopRunning([&] { return first.askRunningCopyToShow(5000); }));
        QCOMPARE(shown.size(), 1);
    }

private:
    QTemporaryDir m_runtime;
};

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kRun) == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
