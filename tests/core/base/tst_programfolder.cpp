// SPDX-License-Identifier: GPL-3.0-or-later
// The executable's folder as the program finds it.
#include "base/programfolder.h"
#include "base/systemerror.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

using namespace tillmark;

class TestProgramFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFolderOfTextIsItsOwnName() {
        const ExecutableFolder f = executableFolderOf("/opt/игра/tillmark");
        QCOMPARE(f.path, u"/opt/игра"_qs);
        QCOMPARE(f.error, QString());
        QCOMPARE(executableFolderOf("/tillmark").path, u"/"_qs);
    }

    void aFolderThatIsNoFullPathIsRefused_data() {
        QTest::addColumn<QByteArray>("exe");
        QTest::newRow("a name alone") << QByteArray("tillmark");
        QTest::newRow("a relative path") << QByteArray("dist/tillmark");
        QTest::newRow("nothing") << QByteArray();
    }
    void aFolderThatIsNoFullPathIsRefused() {
        QFETCH(QByteArray, exe);
        const ExecutableFolder f = executableFolderOf(exe);
        QVERIFY(f.path.isEmpty());
        QVERIFY2(f.error.startsWith(u"Папка программы"_qs), qPrintable(f.error));
    }

    // Bytes that are no UTF-8 cannot be held as text: the folder is held open and reached
    // through its descriptor, which names exactly those bytes.
    void aFolderWhoseNameIsNoTextIsReachedByDescriptor() {
        QTemporaryDir outer;
        const QByteArray folder = QFile::encodeName(outer.path()) + "/\xff\xfe-\xc0";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        const ExecutableFolder f = executableFolderOf(folder + "/tillmark");
        QCOMPARE(f.error, QString());
        QVERIFY2(f.path.startsWith(u"/proc/self/fd/"_qs), qPrintable(f.path));
        char resolved[PATH_MAX];
        QVERIFY(::realpath(QFile::encodeName(f.path).constData(), resolved) != nullptr);
        QCOMPARE(QByteArray(resolved), folder);
        // Messages name the folder itself, not the descriptor it is reached through.
        const QString message = cannotWriteMessage(f.path + u"/Prices.old"_qs, ENOSPC);
        QVERIFY2(message.contains(QFile::decodeName(folder) + u"/Prices.old"_qs),
                 qPrintable(message));
        ::rmdir(folder.constData());
    }

    // Where the files live. The data folder holds what ships; the player's files go beside the
    // executable when it may be written and into the player's own data folder otherwise.
    void theFoldersFollowWhatTheProgramMayWrite_data() {
        QTest::addColumn<bool>("holdsCatalogue");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("xdgDataHome"); // "<own>": a folder of the test's
        QTest::addColumn<bool>("playersOwn");     // the player's Data.kvt and Beep.wav there
        QTest::addColumn<QString>("files");       // "exe", "own", "home", "data"
        QTest::newRow("a writable folder with the catalogue: beside the executable")
            << true << false << u"<own>"_qs << false << u"exe"_qs;
        QTest::newRow("a writable folder with the player's files there too: still beside")
            << true << false << u"<own>"_qs << true << u"exe"_qs;
        QTest::newRow("a read-only folder with the catalogue: the player's folder")
            << true << true << u"<own>"_qs << false << u"own"_qs;
        QTest::newRow("the player's own catalogue and sound are read there")
            << true << true << u"<own>"_qs << true << u"own"_qs;
        QTest::newRow("no catalogue beside the executable: the built-in data folder")
            << false << false << u"<own>"_qs << false << u"own"_qs;
        QTest::newRow("XDG_DATA_HOME unset: under the home folder")
            << false << false << QString() << false << u"home"_qs;
        QTest::newRow("XDG_DATA_HOME relative: under the home folder")
            << false << false << u"relative/data"_qs << false << u"home"_qs;
    }
    void theFoldersFollowWhatTheProgramMayWrite() {
        QFETCH(bool, holdsCatalogue);
        QFETCH(bool, readOnly);
        QFETCH(QString, xdgDataHome);
        QFETCH(bool, playersOwn);
        QFETCH(QString, files);
        QTemporaryDir exe, builtIn, dataHome, home;
        const QByteArray starter = "10|0|0|0|0|0|0|0|\r\n";
        const QString dataDir = holdsCatalogue ? exe.path() : builtIn.path();
        test::writeFile(QDir(dataDir).filePath(u"Data.kvt"_qs), "1|A|1|0|001:00|1|2|1|T|\r\n");
        test::writeFile(QDir(dataDir).filePath(u"Beep.wav"_qs), "RIFF");
        test::writeFile(QDir(dataDir).filePath(u"Prices.old"_qs), starter);
        const QString given = xdgDataHome == u"<own>"_qs ? dataHome.path() : xdgDataHome;
        const QString own = files == u"home"_qs ? home.filePath(u".local/share/tillmark"_qs)
                                                : dataHome.filePath(u"tillmark"_qs);
        if (playersOwn) {
            test::writeFile(QDir(own).filePath(u"Data.kvt"_qs), "theirs");
            test::writeFile(QDir(own).filePath(u"Beep.wav"_qs), "theirs");
            test::writeFile(QDir(own).filePath(u"Prices.old"_qs), "the player's prices");
        }
        std::unique_ptr<test::ReadOnlyFolder> locked;
        if (readOnly) {
            locked = std::make_unique<test::ReadOnlyFolder>(exe.path());
            if (!locked->isReadOnly())
                QSKIP("the folder cannot be made read-only here");
        }
        const ProgramFolders f =
            decideProgramFolders(exe.path(), builtIn.path(), given, home.path());
        locked.reset();
        if (files == u"exe"_qs) {
            QCOMPARE(f.files, exe.path());
            QCOMPARE(f.catalogue, exe.path());
            QCOMPARE(f.sound, exe.path());
            QCOMPARE(f.data, exe.path());
            QCOMPARE(QFileInfo::exists(own), playersOwn); // nothing made there
            return;
        }
        QCOMPARE(f.files, own);
        QCOMPARE(f.data, dataDir);
        QCOMPARE(f.catalogue, playersOwn ? own : dataDir);
        QCOMPARE(f.sound, playersOwn ? own : dataDir);
        // Made at the first start, for the player alone, with the starter prices; a price file
        // of the player's is never replaced by the starter.
        QCOMPARE(test::readFile(QDir(own).filePath(u"Prices.old"_qs)),
                 playersOwn ? QByteArray("the player's prices") : starter);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(own).constData(), &st), 0);
        if (!playersOwn)
            QCOMPARE(st.st_mode & 07777, mode_t{0700});
        // Nothing was written into the program's folder.
        QCOMPARE(QDir(exe.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 holdsCatalogue ? (QStringList{u"Beep.wav"_qs, u"Data.kvt"_qs, u"Prices.old"_qs})
                                : QStringList());
    }

    // A player's folder that cannot be made leaves the files in the data folder, which the
    // start then names as one that cannot be written.
    void nowhereToWriteLeavesTheFilesInTheDataFolder() {
        QTemporaryDir exe, home;
        test::writeFile(exe.filePath(u"Data.kvt"_qs), "");
        test::writeFile(exe.filePath(u"Prices.old"_qs), "");
        test::writeFile(home.filePath(u"blocked"_qs), "a file where a folder would go");
        const test::ReadOnlyFolder locked(exe.path());
        if (!locked.isReadOnly())
            QSKIP("the folder cannot be made read-only here");
        const ProgramFolders f = decideProgramFolders(exe.path(), u"/nonexistent"_qs,
                                                      home.filePath(u"blocked"_qs), home.path());
        QCOMPARE(f.files, exe.path());
        QCOMPARE(f.catalogue, exe.path());
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
