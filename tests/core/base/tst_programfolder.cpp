// The executable's folder as the program finds it.
#include "base/programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <cstdlib>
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
        ::rmdir(folder.constData());
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
