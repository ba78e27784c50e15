// Windows-1251 line files.
#include "base/error.h"
#include "base/textfile.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tillmark;

class TestTextFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cyrillicRoundTrip() {
        const QString text = u"Огурец Ёё №"_qs;
        const QByteArray bytes = encodeCp1251(text);
        QCOMPARE(bytes.size(), text.size());
        QCOMPARE(static_cast<unsigned char>(bytes[0]), 0xCE); // О
        QCOMPARE(decodeCp1251(bytes), text);
    }

    void everyByteComesBackUnchanged() {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(static_cast<char>(b));
        const QString text = decodeCp1251(all);
        QVERIFY(!text.contains(QChar(0xFFFD)));
        // The byte the code page leaves undefined maps to the control character of that number.
        QCOMPARE(text[0x98], QChar(0x0098));
        QCOMPARE(encodeCp1251(text), all);

        QTemporaryDir dir;
        const QString path = dir.filePath(u"note.not"_qs);
        writeTextFile(path, u"a\u0098b"_qs);
        QCOMPARE(test::readFile(path), QByteArray("a\x98"
                                                  "b"));
        QCOMPARE(readTextFile(path).value(), u"a\u0098b"_qs);
    }

    void unrepresentableCharactersBecomeQuestionMarks() {
        QCOMPARE(encodeCp1251(u"a漢b😀c"_qs), QByteArray("a?b?c"));
    }

    void splitLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << u"a\r\nb\r\n"_qs << QStringList{u"a"_qs, u"b"_qs};
        QTest::newRow("last line without an end") << u"a\r\nb"_qs << QStringList{u"a"_qs, u"b"_qs};
        QTest::newRow("lone LF and lone CR")
            << u"a\nb\rc"_qs << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
        QTest::newRow("empty lines count")
            << u"a\r\n\r\nb"_qs << QStringList{u"a"_qs, QString(), u"b"_qs};
        QTest::newRow("empty text has no lines") << QString() << QStringList{};
        QTest::newRow("a single line end is one empty line")
            << u"\r\n"_qs << QStringList{QString()};
    }
    void splitLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(tillmark::splitLines(text), lines);
    }

    void writeAndReadBack() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"f.txt"_qs);
        writeLines(path, {u"Салат"_qs, u"2"_qs});
        QCOMPARE(test::readFile(path), test::cp1251(u"Салат\r\n2\r\n"_qs));
        QCOMPARE(readLines(path).value(), (QStringList{u"Салат"_qs, u"2"_qs}));
    }

    void missingFileReadsAsNothing() { QVERIFY(!readLines(u"/nonexistent/x"_qs).has_value()); }

    void failedWriteKeepsTheOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"f.txt"_qs);
        test::writeFile(path, "old\r\n");
        setWriteFaultForTesting([](const QString&) { return true; });
        QVERIFY_THROWS_EXCEPTION(Error, writeTextFile(path, u"new content"_qs));
        setWriteFaultForTesting({});
        QCOMPARE(test::readFile(path), QByteArray("old\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"f.txt"_qs});
    }

    void directoryInTheWayIsAnError() {
        // Permission bits do not stop root; a directory standing where the file goes does.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"f.txt"_qs);
        QDir(dir.path()).mkdir(u"f.txt"_qs);
        try {
            writeTextFile(path, u"x"_qs);
            QFAIL("no error");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        }
        QVERIFY(QFileInfo(path).isDir());
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
