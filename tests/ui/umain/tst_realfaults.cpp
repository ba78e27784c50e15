// SPDX-License-Identifier: GPL-3.0-or-later
// The real program against real faults: a full disk, a file-size limit, a read-only program
// directory, a second copy, stop signals in every state, files that are no regular files, and
// another user on the machine. Each run checks the files on disk afterwards.
#include "app/singleinstance.h"
#include "connectionflood.h"
#include "otheruser.h"
#include "programcopy.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace tillmark::test;

namespace {

const QString kDist = QStringLiteral(TILLMARK_DIST_DIR);
const QString kAssets = QStringLiteral(TILLMARK_SOURCE_DIR "/assets");

const QByteArray& kCatalogue = kCopyCatalogue;
// Old files as a player left them; the close rewrites each in the program's own form, and
// every new form is longer than the old one.
const QByteArray& kPricesOld = kCopyPricesOld;
const QByteArray& kPricesNew = kCopyPricesNew;
const QByteArray& kReminder = kCopyReminder;
const QByteArray& kMemoOld = kCopyMemoOld;
const QByteArray& kMemoNew = kCopyMemoNew;

// How long a program that never reads its reminder file is given for its start.
constexpr int kLoadMs = 1500;
constexpr int kLoadLimitMs = kCopyLoadLimitMs;

/** The running copy's socket in the copy's runtime folder. */
QString socketOf(const ProgramCopy& at) {
    return QDir(at.runtime()).filePath(tillmark::SingleInstance::keyFor(at.path()));
}

QString onlyRescueFolder(const QString& state) {
    const QDir rescue(QDir(state).filePath(QStringLiteral("tillmark/rescue")));
    const QStringList made = rescue.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return made.size() == 1 ? rescue.filePath(made[0]) : QString();
}

} // namespace

class TestRealFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aCloseThatCannotWriteKeepsEveryFileAndASecondStopRescues_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("rescued");
        // The limit holds for the rescue copy too: the program must go on running.
        QTest::newRow("a file-size limit just above the old sizes") << u"limit"_qs << false;
        QTest::newRow("a full disk") << u"full"_qs << true;
        QTest::newRow("a read-only program directory") << u"readonly"_qs << true;
    }
    void aCloseThatCannotWriteKeepsEveryFileAndASecondStopRescues() {
        QFETCH(QString, fault);
        QFETCH(bool, rescued);
        QTemporaryDir state;
        std::unique_ptr<SmallTmpfs> disk;
        if (fault == u"full"_qs) {
            // The program and its files fill most of the disk (a sanitizer build's executable is
            // several times the size of a normal one).
            const qint64 program =
                QFileInfo(QDir(kDist).filePath(QStringLiteral("tillmark"))).size();
            disk = std::make_unique<SmallTmpfs>(program + (qint64{16} << 20));
            if (!disk->isMounted())
                QSKIP("mounting a tmpfs needs root");
        }
        const ProgramCopy at(disk ? disk->path() : QString());
        const auto program =
            at.start({.stateHome = state.path(),
                      .fileSizeLimit = fault == u"limit"_qs ? kMemoOld.size() + 1 : 0});
        QVERIFY(at.waitLoaded());
        QCOMPARE(program->state(), QProcess::Running);
        std::unique_ptr<ReadOnlyFolder> readOnly;
        if (fault == u"full"_qs) {
            disk->fill();
        } else if (fault == u"readonly"_qs) {
            readOnly = std::make_unique<ReadOnlyFolder>(at.path());
            if (!readOnly->isReadOnly()) {
                stop(*program, SIGKILL);
                QSKIP("a read-only bind mount failed");
            }
        }

        stop(*program);
        QVERIFY(keepsRunning(*program, 1000)); // the failed-close box is open
        QVERIFY(at.filesAreOld());
        QVERIFY(QDir(state.path()).isEmpty());

        // A second stop tries again, then writes the rescue copy and ends.
        stop(*program);
        if (rescued) {
            QVERIFY(endsNormally(*program, 0));
            const QString rescue = onlyRescueFolder(state.path());
            QVERIFY(!rescue.isEmpty());
            QCOMPARE(readFile(QDir(rescue).filePath(u"Prices.old"_qs)), kPricesNew);
            QCOMPARE(readFile(QDir(rescue).filePath(u"notes/7.zmt"_qs)), kReminder);
            QCOMPARE(readFile(QDir(rescue).filePath(u"notes/note.not"_qs)), kMemoNew);
        } else {
            QVERIFY(keepsRunning(*program, 1500));
            stop(*program, SIGKILL);
            program->waitForFinished(5000);
        }
        QVERIFY(at.filesAreOld());
    }

    void theCloseAfterAFaultWasMendedWritesEverything() {
        QTemporaryDir state;
        const ProgramCopy at;
        const auto program = at.start({.stateHome = state.path()});
        QVERIFY(at.waitLoaded());
        auto readOnly = std::make_unique<ReadOnlyFolder>(at.path());
        if (!readOnly->isReadOnly()) {
            stop(*program, SIGKILL);
            QSKIP("a read-only bind mount failed");
        }
        stop(*program);
        QVERIFY(keepsRunning(*program, 1000));
        readOnly.reset();
        // The second stop tries again, and now that works: no rescue copy is needed.
        stop(*program);
        QVERIFY(endsNormally(*program, 0));
        QCOMPARE(at.read(u"Prices.old"_qs), kPricesNew);
        QCOMPARE(at.read(u"notes/note.not"_qs), kMemoNew);
        QVERIFY(QDir(state.path()).isEmpty());
    }

    void withNothingUnsavedAStopSignalEndsAtOnce_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("the box about a missing Beep.wav") << u"nosound"_qs << 1;
        QTest::newRow("the box of a failed start-up") << u"badprice"_qs << 0;
        QTest::newRow("a FIFO named like a reminder file") << u"fifo"_qs << 0;
        QTest::newRow("a reminder file linked to /dev/zero") << u"zero"_qs << 0;
        QTest::newRow("a Prices.old of one long line") << u"longline"_qs << 0;
    }
    void withNothingUnsavedAStopSignalEndsAtOnce() {
        QFETCH(QString, fault);
        QFETCH(int, exitCode);
        QTemporaryDir state;
        const ProgramCopy at;
        if (fault == u"nosound"_qs)
            QVERIFY(QFile::remove(at.file(u"Beep.wav"_qs)));
        else if (fault == u"badprice"_qs)
            writeFile(at.file(u"Prices.old"_qs), "5|0|0|0|0|0|0|0|\r\nx\r\n");
        else if (fault == u"fifo"_qs)
            QCOMPARE(::mkfifo(QFile::encodeName(at.file(u"notes/5.zmt"_qs)).constData(), 0600), 0);
        else if (fault == u"zero"_qs)
            QVERIFY(QFile::link(u"/dev/zero"_qs, at.file(u"notes/2.zmt"_qs)));
        else
            writeFile(at.file(u"Prices.old"_qs), QByteArray(1 << 20, '1'));
        const QByteArray prices = at.read(u"Prices.old"_qs);
        const auto program = at.start({.stateHome = state.path()});
        QTest::qWait(kLoadMs);
        QCOMPARE(program->state(), QProcess::Running); // its box is open
        stop(*program);
        QVERIFY(endsNormally(*program, exitCode, 3000));
        QCOMPARE(at.read(u"Prices.old"_qs), prices);
        QCOMPARE(at.read(u"notes/7.zmt"_qs), kReminder);
        QCOMPARE(at.read(u"notes/note.not"_qs), kMemoOld);
    }

    // A program folder that others may write (the folder and its notes folder open to all):
    // what another user plants under the names of the program's files is refused before it
    // is read, the start fails with its message open, nothing is written over it or over
    // what it points to, and the lock of another user lets no copy run.
    void whatAnotherUserPlantsInASharedProgramFolder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plant");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("a link to the user's file as Prices.old")
            << u"Prices.old"_qs << u"link"_qs << 0;
        QTest::newRow("a link to the user's file as note.not")
            << u"notes/note.not"_qs << u"link"_qs << 0;
        QTest::newRow("a link to nowhere as the lock")
            << u"tillmark.lock"_qs << u"dangling"_qs << 1;
        QTest::newRow("a catalogue of theirs") << u"Data.kvt"_qs << u"file"_qs << 0;
        QTest::newRow("a link to the sound as Beep.wav") << u"Beep.wav"_qs << u"sound"_qs << 1;
        QTest::newRow("a link to a folder of the user's as notes")
            << u"notes"_qs << u"folder"_qs << 0;
    }
    void whatAnotherUserPlantsInASharedProgramFolder() {
        QFETCH(QString, name);
        QFETCH(QString, plant);
        QFETCH(int, exitCode);
        const OtherUser other;
        if (!other.exists())
            QSKIP("needs root and useradd for another user");
        QTemporaryDir state;
        const ProgramCopy at;
        for (const QString& folder : {at.path(), at.file(u"notes"_qs)})
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        const QString userFile = QDir(state.path()).filePath(u"important.txt"_qs);
        writeFile(userFile, "the user's own text\n");
        const QString planted = at.file(name);
        QFile::remove(planted);
        if (plant == u"folder"_qs) {
            // The user's own reminders and memo, elsewhere.
            QVERIFY(QDir(planted).removeRecursively());
            const QString usersFolder = QDir(state.path()).filePath(u"kept"_qs);
            writeFile(QDir(usersFolder).filePath(u"7.zmt"_qs), kReminder);
            writeFile(QDir(usersFolder).filePath(u"note.not"_qs), kMemoOld);
            QVERIFY(QFile::link(usersFolder, planted));
        } else if (plant == u"link"_qs)
            QVERIFY(QFile::link(userFile, planted));
        else if (plant == u"dangling"_qs)
            QVERIFY(QFile::link(QDir(state.path()).filePath(u"nowhere"_qs), planted));
        else if (plant == u"sound"_qs)
            QVERIFY(QFile::link(kAssets + QStringLiteral("/Beep.wav"), planted));
        else
            writeFile(planted, kCatalogue);
        QVERIFY(other.own(planted));
        const QByteArray prices = at.read(u"Prices.old"_qs);
        const QByteArray memo = at.read(u"notes/note.not"_qs);
        const auto program = at.start({.stateHome = state.path()});
        QVERIFY(keepsRunning(*program, kLoadMs)); // its box is open
        if (at.keepsAccessTimes())
            QVERIFY(!at.wasRead(u"notes/7.zmt"_qs));
        if (name == u"tillmark.lock"_qs) {
            // A second start finds no running copy's lock either: it is refused the same way.
            const auto second = at.start({.stateHome = state.path()});
            QVERIFY(keepsRunning(*second, kLoadMs));
            stop(*second);
            QVERIFY(endsNormally(*second, exitCode));
        }
        stop(*program);
        QVERIFY(endsNormally(*program, exitCode));
        QCOMPARE(readFile(userFile), QByteArray("the user's own text\n"));
        QVERIFY(!QFile::exists(QDir(state.path()).filePath(u"nowhere"_qs)));
        QVERIFY(QFileInfo(planted).isSymLink() || plant == u"file"_qs);
        QCOMPARE(at.read(u"Prices.old"_qs), prices);
        QCOMPARE(at.read(u"notes/7.zmt"_qs), kReminder);
        QCOMPARE(at.read(u"notes/note.not"_qs), memo);
    }

    // A program folder whose name is no valid text (bytes that are not UTF-8), started through
    // a link from another folder: its own files are read and written, the current folder is
    // never used in its place.
    void aProgramFolderWhoseNameIsNoTextKeepsItsFiles() {
        QTemporaryDir outer, state, current, runtime;
        const QByteArray folder = QFile::encodeName(outer.path()) + "/\xff\xfe-\xc0";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        // QTemporaryDir cannot remove a name that is no text.
        const auto removeFolder = qScopeGuard([&] { removeTreeByBytes(folder); });
        QCOMPARE(::mkdir(QByteArray(folder + "/notes").constData(), 0700), 0);
        const auto put = [&](const char* name, const QByteArray& bytes) {
            const QByteArray path = folder + '/' + name;
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0700);
            const bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) ==
                                                ssize_t(bytes.size());
            if (fd >= 0)
                ::close(fd);
            return written;
        };
        const auto get = [&](const char* name) {
            QFile f;
            const QByteArray path = folder + '/' + name;
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
                return QByteArray();
            return f.readAll();
        };
        QVERIFY(put("tillmark", readFile(QDir(kDist).filePath(u"tillmark"_qs))));
        QVERIFY(put("Beep.wav", readFile(kAssets + QStringLiteral("/Beep.wav"))));
        QVERIFY(put("Data.kvt", kCatalogue));
        QVERIFY(put("Prices.old", kPricesOld));
        QVERIFY(put("notes/7.zmt", kReminder));
        QVERIFY(put("notes/note.not", kMemoOld));
        const QString launcher = QDir(outer.path()).filePath(u"launch"_qs);
        QCOMPARE(::symlink(QByteArray(folder + "/tillmark").constData(),
                           QFile::encodeName(launcher).constData()),
                 0);

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(current.path());
        program.start(launcher, {});
        QVERIFY(program.waitForStarted(5000));
        QTest::qWait(3 * kLoadMs);
        QCOMPARE(program.state(), QProcess::Running);
        stop(program);
        QVERIFY(endsNormally(program, 0));
        QCOMPARE(get("Prices.old"), kPricesNew);
        QCOMPARE(get("notes/7.zmt"), kReminder);
        QCOMPARE(get("notes/note.not"), kMemoNew);
        QCOMPARE(
            QDir(current.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList());
        QCOMPARE(QDir(state.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // The program run by a player who may not write its folder (a system install, a read-only
    // copy): the player's files live in ~/.local/share/tillmark, made at the first start with
    // the starter prices; what the runs write there is read back by the next, the closes
    // report no failure, and the program's folder stays as it was. From a folder the player
    // may write, the files stay beside the executable.
    void aPlayerWhoMayNotWriteTheProgramsFolderKeepsTheirFilesInTheirOwn_data() {
        QTest::addColumn<bool>("playerMayWrite");
        QTest::newRow("a folder the player may not write") << false;
        QTest::newRow("a folder of the player's") << true;
    }
    void aPlayerWhoMayNotWriteTheProgramsFolderKeepsTheirFilesInTheirOwn() {
        QFETCH(bool, playerMayWrite);
        const OtherUser player;
        if (!player.exists())
            QSKIP("needs root and useradd for a player who is not root");
        const ProgramCopy at;
        QCOMPARE(::chmod(QFile::encodeName(at.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(at.file(u"tillmark"_qs)).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(at.file(u"notes"_qs)).constData(), 0755), 0);
        if (playerMayWrite) {
            for (const QString& name :
                 {u""_qs, u"notes"_qs, u"notes/7.zmt"_qs, u"notes/note.not"_qs, u"Prices.old"_qs})
                QVERIFY(player.own(at.file(name)));
        }
        QTemporaryDir outer;
        QCOMPARE(::chmod(QFile::encodeName(outer.path()).constData(), 0711), 0);
        const QString home = outer.filePath(u"home"_qs);
        const QString runtime = outer.filePath(u"runtime"_qs);
        QVERIFY(QDir().mkpath(home) && QDir().mkpath(runtime));
        QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
        QVERIFY(player.own(home) && player.own(runtime));
        const QString own = QDir(home).filePath(u".local/share/tillmark"_qs);
        const auto snapshot = [&] {
            QStringList all;
            QDirIterator it(at.path(),
                            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                all << path + u' ' + QString::fromLatin1(readFile(path).toHex());
            }
            all.sort();
            return all;
        };
        const QStringList before = snapshot();
        const auto run = [&](const std::function<void()>& meanwhile = {}) {
            QProcess program;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const char* name : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"})
                env.remove(QString::fromLatin1(name));
            env.insert(QStringLiteral("HOME"), home);
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
            program.setProcessEnvironment(env);
            program.setChildProcessModifier(player.become());
            program.setWorkingDirectory(home);
            program.start(at.file(u"tillmark"_qs), {});
            if (!program.waitForStarted(5000))
                return false;
            QTest::qWait(3 * kLoadMs);
            if (meanwhile)
                meanwhile();
            const bool running = program.state() == QProcess::Running;
            stop(program);
            return running && endsNormally(program, 0);
        };
        QVERIFY(run());
        if (playerMayWrite) {
            QVERIFY(!QFileInfo::exists(own));
            QCOMPARE(at.read(u"Prices.old"_qs), kPricesNew);
            QCOMPARE(at.read(u"notes/note.not"_qs), kMemoNew);
            return;
        }
        // The first start made the folder with the starter prices, which its close wrote back
        // in the program's own form.
        QCOMPARE(readFile(QDir(own).filePath(u"Prices.old"_qs)), kPricesNew);
        QVERIFY(QFileInfo(QDir(own).filePath(u"notes"_qs)).isDir());
        // A reminder of the player's, under a name the next close writes anew.
        const QString reminder = QDir(own).filePath(u"notes/007.zmt"_qs);
        writeFile(reminder, kReminder);
        QVERIFY(player.own(reminder));
        QVERIFY(run());
        QVERIFY(!QFileInfo::exists(reminder));
        QCOMPARE(readFile(QDir(own).filePath(u"notes/7.zmt"_qs)), kReminder);
        // The next run reads back what that one wrote, and writes nothing new.
        QVERIFY(run([&] { QCOMPARE(readFile(QDir(own).filePath(u"Prices.old"_qs)), kPricesNew); }));
        QCOMPARE(readFile(QDir(own).filePath(u"notes/7.zmt"_qs)), kReminder);
        QCOMPARE(snapshot(), before);
        QVERIFY(!QFileInfo::exists(QDir(home).filePath(u".local/state/tillmark"_qs)));
    }

    void oneCopyPerProgramDirectory() {
        QTemporaryDir state;
        const ProgramCopy at;
        const auto first = at.start({.stateHome = state.path()});
        QVERIFY(at.waitLoaded());
        QVERIFY(first->state() == QProcess::Running);

        // A second start in the same folder asks the first to show itself and ends, having
        // read and written nothing.
        writeFile(at.file(u"Prices.old"_qs), "changed meanwhile");
        const auto second = at.start({.stateHome = state.path()}); // marks the reminder file unread
        QVERIFY(endsNormally(*second, 0, 5000));
        QVERIFY(!at.wasRead(u"notes/7.zmt"_qs));
        QCOMPARE(at.read(u"Prices.old"_qs), QByteArray("changed meanwhile"));
        QCOMPARE(at.read(u"notes/note.not"_qs), kMemoOld);

        // One in another folder runs beside it.
        const ProgramCopy elsewhere;
        const auto other = elsewhere.start({.stateHome = state.path()});
        QVERIFY(elsewhere.waitLoaded());
        QCOMPARE(other->state(), QProcess::Running);
        stop(*other);
        QVERIFY(endsNormally(*other, 0));
        QCOMPARE(elsewhere.read(u"Prices.old"_qs), kPricesNew);

        // A first copy that does not answer: the second says so in Russian and waits in its box,
        // which a stop signal ends.
        stop(*first, SIGSTOP);
        const auto third = at.start({.stateHome = state.path()});
        QVERIFY(keepsRunning(*third, 5000));
        QVERIFY2(third->readAllStandardError().contains(
                     QStringLiteral("Программа уже запущена из папки \"%1\"")
                         .arg(QDir(at.path()).canonicalPath())
                         .toUtf8()),
                 "no message");
        stop(*third);
        QVERIFY(endsNormally(*third, 1));
        stop(*first, SIGCONT);

        // The first copy closes as usual (it writes over what it did not read).
        stop(*first);
        QVERIFY(endsNormally(*first, 0));
        QCOMPARE(at.read(u"Prices.old"_qs), kPricesNew);
        QVERIFY(!QFile::exists(at.file(u"tillmark.lock"_qs)));
    }

    // With nowhere to write (the program's folder and the player's data folder read-only), the
    // lock goes to the runtime folder.
    void aReadOnlyProgramDirectoryIsLockedInTheRuntimeFolder() {
        QTemporaryDir state;
        ProgramCopy at;
        at.setDataHome(at.path());
        const ReadOnlyFolder readOnly(at.path());
        if (!readOnly.isReadOnly())
            QSKIP("a read-only bind mount failed");
        const QString lock = socketOf(at) + QStringLiteral(".lock");
        const auto first = at.start({.stateHome = state.path()});
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(lock); }, kLoadLimitMs));
        QVERIFY(!QFile::exists(at.file(u"tillmark.lock"_qs)));
        const auto second = at.start({.stateHome = state.path()});
        QVERIFY(endsNormally(*second, 0, 5000));
        QCOMPARE(first->state(), QProcess::Running);
        stop(*first, SIGKILL);
        first->waitForFinished(5000);
    }

    // Another user plants things under the names the lock of a read-only program directory
    // could have in the shared temp folder, or takes the name of this user's runtime folder
    // there: the program follows no link, is not kept from starting, and does not run twice
    // where it has a lock.
    void whatAnotherUserPlantsInTheTempFolder_data() {
        QTest::addColumn<QString>("plant");
        QTest::newRow("a link to the user's file under the lock's name") << u"link"_qs;
        QTest::newRow("a lock file of that user's, held") << u"held"_qs;
        QTest::newRow("the runtime folder's name, with a link in it") << u"runtime"_qs;
    }
    void whatAnotherUserPlantsInTheTempFolder() {
        QFETCH(QString, plant);
        const OtherUser other;
        if (!other.exists())
            QSKIP("needs root and useradd for another user");
        QTemporaryDir state, temp;
        // A temp folder as /tmp is: everyone's, each one's own files kept.
        QCOMPARE(::chmod(QFile::encodeName(temp.path()).constData(), 01777), 0);
        ProgramCopy at;
        at.setDataHome(at.path()); // nowhere to write but the runtime folder
        const ReadOnlyFolder readOnly(at.path());
        if (!readOnly.isReadOnly())
            QSKIP("a read-only bind mount failed");
        const QString key = tillmark::SingleInstance::keyFor(at.path());
        const QString userFile = QDir(state.path()).filePath(u"important.txt"_qs);
        writeFile(userFile, "the user's own text\n");
        const QString tempLock = QDir(temp.path()).filePath(key + QStringLiteral(".lock"));
        const QString runtime =
            QDir(temp.path())
                .filePath(QStringLiteral("runtime-") +
                          QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
        int holder = -1;
        if (plant == u"link"_qs) {
            QVERIFY(QFile::link(userFile, tempLock));
            QVERIFY(other.own(tempLock));
        } else if (plant == u"held"_qs) {
            writeFile(tempLock, QByteArray());
            QVERIFY(other.own(tempLock));
            holder = ::open(QFile::encodeName(tempLock).constData(), O_RDONLY | O_CLOEXEC);
            QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
        } else {
            QVERIFY(QDir(temp.path()).mkdir(QFileInfo(runtime).fileName()));
            QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), 0777), 0);
            QVERIFY(other.own(runtime));
            const QString planted = QDir(runtime).filePath(key + QStringLiteral(".lock"));
            QVERIFY(QFile::link(userFile, planted));
            QVERIFY(other.own(planted));
        }
        const auto closeHolder = qScopeGuard([holder] {
            if (holder >= 0)
                ::close(holder);
        });
        const auto first = at.start({.stateHome = state.path(), .tempDir = temp.path()});
        QVERIFY(keepsRunning(*first, kLoadMs));
        // Running, not waiting in the box of a second copy.
        QVERIFY(!first->readAllStandardError().contains(u"уже запущена"_qs.toUtf8()));
        QCOMPARE(readFile(userFile), QByteArray("the user's own text\n"));
        if (plant == u"runtime"_qs) {
            // No folder of this user's alone: a copy that cannot write its directory runs
            // without a lock, and leaves the other user's folder as it was.
            QCOMPARE(QDir(runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                             QDir::System | QDir::Hidden),
                     QStringList{key + QStringLiteral(".lock")});
        } else {
            // Locked in the runtime folder Qt made: a second start asks the first and ends.
            const QString lock = QDir(runtime).filePath(key + QStringLiteral(".lock"));
            QVERIFY(QTest::qWaitFor([&] { return QFile::exists(lock); }, kLoadLimitMs));
            const auto second = at.start({.stateHome = state.path(), .tempDir = temp.path()});
            QVERIFY(endsNormally(*second, 0, 5000));
            QCOMPARE(first->state(), QProcess::Running);
        }
        stop(*first, SIGKILL);
        first->waitForFinished(5000);
    }

    // Connections streaming in from a few threads hold neither the program nor its stop: a
    // stop signal closes it at once, with its files written.
    void aStreamOfConnectionsDoesNotHoldTheStop() {
        QTemporaryDir state;
        const ProgramCopy at;
        const auto program = at.start({.stateHome = state.path()});
        QVERIFY(at.waitLoaded());
        QVERIFY(QFile::exists(socketOf(at)));
        ConnectionFlood flood(QFile::encodeName(socketOf(at)), 16);
        QTest::qWait(1000);
        QElapsedTimer clock;
        clock.start();
        stop(*program);
        const bool ended = endsNormally(*program, 0, 10000);
        const qint64 ms = clock.elapsed();
        flood.stop();
        QVERIFY2(flood.connects() > 1000, qPrintable(QString::number(flood.connects())));
        QVERIFY(ended);
        QVERIFY2(ms < 1000, qPrintable(QString::number(ms)));
        QCOMPARE(at.read(u"Prices.old"_qs), kPricesNew);
    }

    void aLockLeftByAKilledCopyIsTakenOver() {
        QTemporaryDir state;
        const ProgramCopy at;
        const auto killed = at.start({.stateHome = state.path()});
        QVERIFY(at.waitLoaded());
        stop(*killed, SIGKILL);
        killed->waitForFinished(5000);
        QVERIFY(QFile::exists(at.file(u"tillmark.lock"_qs)));
        const auto next = at.start({.stateHome = state.path()});
        QVERIFY(at.waitLoaded());
        QCOMPARE(next->state(), QProcess::Running);
        stop(*next);
        QVERIFY(endsNormally(*next, 0));
        QCOMPARE(at.read(u"Prices.old"_qs), kPricesNew);
    }
};

QTEST_GUILESS_MAIN(TestRealFaults)
#include "tst_realfaults.moc"
