// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1251 line files.
#include "base/error.h"
#include "base/systemerror.h"
#include "base/textfile.h"
#include "otheruser.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace tillmark;

namespace {

// A file read as the program reads its notes: through the folder held open, decoded while read.
std::optional<QString> readText(const QString& path, const ReadLimits& limits = {},
                                QString* reason = nullptr) {
    const QFileInfo info(path);
    return TextFolder(info.path()).readTextFile(QFile::encodeName(info.fileName()), limits, reason);
}
// The same split of the path as in readText, but ending in readLines, so neither bounds nor a
// reason can be passed here.
std::optional<QStringList> readTextLines(const QString& path) {
    const QFileInfo info(path);
    return TextFolder(info.path()).readLines(QFile::encodeName(info.fileName()));
}

} // namespace

// QTest runs each private slot as a test; a slot whose name ends in _data fills the table for its
// namesake, which then runs once per row. The class has no fields, and the slots that need files
// make their own folder or disk, so no slot depends on another having run.
class TestTextFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each of the 11 characters, № included, is one UTF-16 unit and takes one byte in
    // Windows-1251, so the two sizes must be equal.
    void cyrillicRoundTrip() {
        const QString text = u"Огурец Ёё №"_qs;
        const QByteArray bytes = encodeCp1251(text);
        QCOMPARE(bytes.size(), text.size());
        // The cast matters where char is signed: the byte would be negative there and never equal
        // 0xCE. The capitals run from А at 0xC0, and О stands 14 places on: 0xC0 + 14 = 0xCE.
        QCOMPARE(static_cast<unsigned char>(bytes[0]), 0xCE); // О
        QCOMPARE(decodeCp1251(bytes), text);
    }

    // Decoding and encoding must be exact inverses over all 256 bytes, so that reading a file and
    // writing it again cannot alter a byte, even one that stands for no printable character.
    void everyByteComesBackUnchanged() {
        QByteArray all;
        // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop
        // would never end.
        for (int b = 0; b < 256; ++b)
            all.append(static_cast<char>(b));
        const QString text = decodeCp1251(all);
        // U+FFFD is the usual replacement for a byte a decoder can't map; a single one would mean
        // that byte could no longer be told from others.
        QVERIFY(!text.contains(QChar(0xFFFD)));
        // The byte the code page leaves undefined maps to the control character of that number.
        QCOMPARE(text[0x98], QChar(0x0098));
        QCOMPARE(encodeCp1251(text), all);

        // The same odd byte now goes through a real file: written from text, compared as raw
        // bytes, then read back decoded.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"note.not"_qs);
        writeTextFile(path, u"a\u0098b"_qs);
        // The literal is split because a hex escape swallows every hex digit after it: "\x98b"
        // would be read as one escape, 0x98b, and not as the byte 0x98 followed by b.
        QCOMPARE(test::readFile(path), QByteArray("a\x98"
                                                  "b"));
        QCOMPARE(readText(path).value(), u"a\u0098b"_qs);
    }

    // The emoji is a surrogate pair, two UTF-16 units, yet must give a single question mark: the
    // text has six units and comes out as five bytes.
    void unrepresentableCharactersBecomeQuestionMarks() {
        QCOMPARE(encodeCp1251(u"a漢b😀c"_qs), QByteArray("a?b?c"));
    }

    // A line end closes a line and doesn't open another, so "a\r\nb\r\n" and "a\r\nb" both give
    // two lines. CR LF counts as one end; taken as two it would put an empty line between a and b.
    void splitLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << u"a\r\nb\r\n"_qs << QStringList{u"a"_qs, u"b"_qs};
        QTest::newRow("last line without an end") << u"a\r\nb"_qs << QStringList{u"a"_qs, u"b"_qs};
        QTest::newRow("lone LF and lone CR")
            << u"a\nb\rc"_qs << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
        QTest::newRow("empty lines count")
            << u"a\r\n\r\nb"_qs << QStringList{u"a"_qs, QString(), u"b"_qs};
        // The next two rows mark the edge between no lines and one empty line: it takes a line
        // end, not just the text's existence, to make a line.
        QTest::newRow("empty text has no lines") << QString() << QStringList{};
        QTest::newRow("a single line end is one empty line")
            << u"\r\n"_qs << QStringList{QString()};
    }
    void splitLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        // The namespace is spelled out because this slot has the same name and would hide the
        // function inside the class.
        QCOMPARE(tillmark::splitLines(text), lines);
    }

    // The raw comparison shows that writeLines ends every line with CR LF, the last one too;
    // reading back must not turn that final end into a third, empty line.
    void writeAndReadBack() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"f.txt"_qs);
        writeLines(path, {u"Салат"_qs, u"2"_qs});
        QCOMPARE(test::readFile(path), test::cp1251(u"Салат\r\n2\r\n"_qs));
        QCOMPARE(readTextLines(path).value(), (QStringList{u"Салат"_qs, u"2"_qs}));
    }

    // Absence is reported by an empty optional; an Error thrown here would escape the slot and
    // fail the test.
    void missingFileReadsAsNothing() { QVERIFY(!readTextLines(u"/nonexistent/x"_qs).has_value()); }

    // Both sizes exceed the limit of 110 bytes the test sets, but they are meant to fail at
    // different moments: the smaller text when what was buffered is written out at the end, the
    // larger during the write itself.
    void aWritePastTheFileSizeLimitKeepsTheOldFile_data() {
        QTest::addColumn<int>("newSize");
        QTest::newRow("the final buffered write fails") << 4000;
        QTest::newRow("a write larger than any buffer fails") << 200000;
    }
    // The write runs in a child so that the size limit doesn't bind the test's own process. The
    // outcome comes back as text: "written", or the message after "Error: ".
    void aWritePastTheFileSizeLimitKeepsTheOldFile() {
        QFETCH(int, newSize);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"f.txt"_qs);
        const QByteArray old(100, 'o');
        test::writeFile(path, old);
        // The limit is 100 + 10 = 110 bytes: room for the old content and for "short" below, but
        // not for 4000 or 200000 bytes.
        const QString raised = test::inChildWithFileSizeLimit(old.size() + 10, [&] {
            writeTextFile(path, QString(newSize, u'n'));
            return u"written"_qs;
        });
        QCOMPARE(raised,
                 u"Error: Не удалось записать файл \"%1\": файл слишком велик."_qs.arg(path));
        QCOMPARE(test::readFile(path), old);
        // Hidden names are listed too, so that a temporary file left behind by the failed write
        // would show up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"f.txt"_qs});
        // Within the limit the same child writes.
        QCOMPARE(test::inChildWithFileSizeLimit(old.size() + 10,
                                                [&] {
                                                    writeTextFile(path, u"short"_qs);
                                                    return u"written"_qs;
                                                }),
                 u"written"_qs);
        // Five bytes have replaced a hundred. Had the file been overwritten from its start without
        // being cut, 95 letters o would still follow.
        QCOMPARE(test::readFile(path), QByteArray("short"));
    }

    void aFullDiskKeepsTheOldFile() {
        test::SmallTmpfs disk(64 * 1024);
        if (!disk.isMounted())
            QSKIP("mounting a tmpfs needs root");
        const QString path = QDir(disk.path()).filePath(u"f.txt"_qs);
        const QByteArray old(100, 'o');
        // The old file has to be in place before fill() takes the remaining room; afterwards there
        // would be no space for it.
        test::writeFile(path, old);
        disk.fill();
        try {
            writeTextFile(path, QString(4000, u'n'));
            // QFAIL records the failure and leaves the slot, so a write that wrongly succeeds
            // can't pass by skipping the catch block.
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(),
                     u"Не удалось записать файл \"%1\": нет места на устройстве."_qs.arg(path));
        }
        QCOMPARE(test::readFile(path), old);
        // .filler is what fill() used to take the space, so these two names are all that may be
        // there; a third would be the remains of the failed write.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{u".filler"_qs, u"f.txt"_qs}));
    }

    void aReadOnlyFolderIsNamedInRussian() {
        test::SmallTmpfs disk(64 * 1024);
        if (!disk.isMounted())
            QSKIP("mounting a tmpfs needs root");
        const QString path = QDir(disk.path()).filePath(u"f.txt"_qs);
        // The file is written while the disk still accepts writes; only then is the disk switched
        // to read-only.
        test::writeFile(path, "old");
        QVERIFY(disk.setReadOnly(true));
        try {
            writeTextFile(path, u"new"_qs);
            QFAIL("no error");
        } catch (const Error& e) {
            // The message speaks of creating the file, where the full disk's speaks of writing it:
            // here the failure comes before any content is written.
            QCOMPARE(e.message(), u"Не удалось создать файл \"%1\": файловая система доступна "
                                  "только для чтения."_qs.arg(path));
        }
        QCOMPARE(test::readFile(path), QByteArray("old"));
    }

    void onlyRegularFilesAreRead_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a FIFO, which would block the open") << u"fifo"_qs;
        QTest::newRow("a link to an endless device") << u"zero"_qs;
        QTest::newRow("a folder") << u"folder"_qs;
    }
    // All three kinds are planted under the same name x. The refusal must come as an empty
    // optional with a reason, not as an Error, and must come promptly: a FIFO without a writer
    // would otherwise block, and /dev/zero never ends.
    void onlyRegularFilesAreRead() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"x"_qs);
        if (kind == u"fifo"_qs)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"zero"_qs)
            QVERIFY(QFile::link(u"/dev/zero"_qs, path));
        else
            QVERIFY(QDir(dir.path()).mkdir(u"x"_qs));
        QString reason;
        QVERIFY(!readText(path, {}, &reason).has_value());
        QCOMPARE(reason, u"это не обычный файл"_qs);
    }

    // What counts is the file a link leads to, not the link: the link to /dev/zero is refused
    // above, this one is read.
    void aLinkToARegularFileIsRead() {
        QTemporaryDir dir;
        test::writeFile(dir.filePath(u"real"_qs), "a\r\nb");
        QVERIFY(QFile::link(dir.filePath(u"real"_qs), dir.filePath(u"link"_qs)));
        QCOMPARE(readTextLines(dir.filePath(u"link"_qs)).value(), (QStringList{u"a"_qs, u"b"_qs}));
    }

    // The bounds are 1024 bytes for the file and 100 for a line. The 1025 letters of the first row
    // also form too long a line, yet the message is about the size, so the size is judged first.
    // The second row has 5 + 2 + 101 = 108 bytes. In the third, line ends don't count towards a
    // line's 100.
    void readingIsBounded_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("a file one byte over the bound")
            << QByteArray(1025, 'x')
            << u"Файл \"%1\" слишком велик: 1025 байт, программа читает не больше 1024 байт."_qs;
        QTest::newRow("a line one byte over the bound")
            << QByteArray("short\r\n") + QByteArray(101, 'x')
            << u"В файле \"%1\" (108 байт) есть строка длиннее 100 байт; программа такой файл "
               "не читает."_qs;
        QTest::newRow("lines at the bound are read")
            << QByteArray(100, 'x') + "\n" + QByteArray(100, 'y') + "\r\n"
            << QString();
    }
    void readingIsBounded() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"f.txt"_qs);
        test::writeFile(path, content);
        QString raised;
        try {
            // When a bound is passed, readText throws before anything is compared, and the message
            // is kept for the check after the block.
            QCOMPARE(readText(path, ReadLimits{1024, 100}).value(), decodeCp1251(content));
        } catch (const Error& e) {
            raised = e.message();
        }
        // An empty `message` stands for a file that must be read. It gets no arg(), which would
        // warn about a text without a place marker.
        QCOMPARE(raised, message.isEmpty() ? QString() : message.arg(path));
    }

    void aLineIsMeasuredAcrossTheReadChunks_data() {
        QTest::addColumn<int>("lineLength");
        QTest::addColumn<bool>("refused");
        QTest::newRow("at the bound") << 1000 << false;
        QTest::newRow("one over the bound") << 1001 << true;
    }
    void aLineIsMeasuredAcrossTheReadChunks() {
        // The long line begins shortly before 64 KiB and ends after it; short CR LF lines
        // before it, a lone CR and a lone LF after it.
        QFETCH(int, lineLength);
        QFETCH(bool, refused);
        QByteArray content;
        // The loop stops at the first multiple of 12 not below 65036, which is 65040. A line of
        // 1001 bytes then has 496 bytes before 64 KiB and 505 after it: if counting started afresh
        // at the boundary, neither part would reach the bound of 1000.
        while (content.size() < 65536 - 500)
            content += "short line\r\n";
        // The lone CR has to end the long line: if it didn't, "\rcr" would be counted in and the
        // line of exactly 1000 bytes would be refused.
        content += QByteArray(lineLength, 'x') + "\rcr\nlf";
        QTemporaryDir dir;
        test::writeFile(dir.filePath(u"f"_qs), content);
        bool raised = false;
        try {
            QCOMPARE(readText(dir.filePath(u"f"_qs), ReadLimits{1 << 20, 1000}).value(),
                     decodeCp1251(content));
        } catch (const Error&) {
            raised = true;
        }
        QCOMPARE(raised, refused);
    }

    void anEndlessLineIsRefusedWithoutReadingItWhole() {
        // Sparse: a quarter of a gigabyte of zero bytes without a line end.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"f.txt"_qs);
        test::writeFile(path, "x");
        // 255 MiB stays below the size bound of 256 MiB passed next, so only the line bound of
        // 65536 bytes can cause the Error.
        QVERIFY(QFile::resize(path, qint64{255} << 20));
        QVERIFY_THROWS_EXCEPTION(Error, readText(path, ReadLimits{qint64{256} << 20, 65536}));
    }

    void filesOfEverySizeAreReadWhole_data() {
        QTest::addColumn<int>("size");
        // Size 0 must give a value holding an empty text, not an empty optional. The others lie
        // just below, at and above one chunk of 65536 bytes, and 7 bytes past three chunks.
        for (int size : {0, 1, 65535, 65536, 65537, 3 * 65536 + 7})
            QTest::addRow("%d bytes", size) << size;
    }
    void filesOfEverySizeAreReadWhole() {
        // Around the read chunk's size, where the read stops at the file's end.
        QFETCH(int, size);
        QByteArray content(size, Qt::Uninitialized);
        // The array starts uninitialised, so the loop must set every byte. Letters repeat every 26
        // bytes and a line feed comes every 61; 65536 is a multiple of neither, so a chunk lost or
        // read twice would shift the pattern and show in the comparison.
        for (int i = 0; i < size; ++i)
            content[i] = i % 61 == 60 ? '\n' : static_cast<char>('a' + i % 26);
        QTemporaryDir dir;
        test::writeFile(dir.filePath(u"f"_qs), content);
        QCOMPARE(readText(dir.filePath(u"f"_qs)).value(), decodeCp1251(content));
    }

    void aFolderListsWhatQDirLists() {
        // The listing the notes load relies on: every name that ends in the suffix, in any
        // letter case, but folders and links to folders, in QDir's name order.
        QTemporaryDir dir;
        const QDir d(dir.path());
        // Eight of these eleven names end in the suffix, counting 2.Zmt, B.ZMT and the bare .zmt;
        // x.zmtx, zmt and x.zm don't. The bytes D0 96 are the letter Ж in UTF-8.
        for (const char* name : {"10.zmt", "9.zmt", "2.Zmt", "B.ZMT", "a.zmt", ".zmt",
                                 "\xd0\x96.zmt", "x.zmtx", "zmt", "x.zm", "-1.zmt"})
            test::writeFile(d.filePath(QString::fromUtf8(name)), "x");
        QVERIFY(d.mkdir(u"folder.zmt"_qs));
        QVERIFY(QFile::link(d.filePath(u"folder.zmt"_qs), d.filePath(u"tofolder.zmt"_qs)));
        QVERIFY(QFile::link(d.filePath(u"nowhere"_qs), d.filePath(u"broken.zmt"_qs)));
        QVERIFY(QFile::link(d.filePath(u"9.zmt"_qs), d.filePath(u"tofile.zmt"_qs)));
        QCOMPARE(::mkfifo(QFile::encodeName(d.filePath(u"fifo.zmt"_qs)).constData(), 0600), 0);

        // Hidden brings in .zmt, and System brings in the FIFO and the link that leads nowhere.
        // With the link to a file these add three to the eight plain names, hence the 11 below;
        // the folder and the link to it stay out.
        const QStringList expected =
            d.entryList({u"*.zmt"_qs}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        QCOMPARE(expected.size(), 11); // the fixture shows what it means to
        QStringList listed;
        for (const QByteArray& name : TextFolder(dir.path()).namesEndingIn(QLatin1String(".zmt")))
            listed << QFile::decodeName(name);
        QCOMPARE(listed, expected);
    }

    void aFolderReadsItsFilesByName() {
        QTemporaryDir dir;
        test::writeFile(dir.filePath(u"a.txt"_qs), "one\r\ntwo");
        QVERIFY(QDir(dir.path()).mkdir(u"sub"_qs));
        // The folder is opened once, before big.txt exists, and still finds that file later: names
        // are looked up at each read.
        const TextFolder folder(dir.path());
        QCOMPARE(folder.readLines("a.txt").value(), (QStringList{u"one"_qs, u"two"_qs}));
        QString reason;
        QVERIFY(!folder.readTextFile("missing.txt", {}, &reason));
        QCOMPARE(reason, u"нет такого файла или папки"_qs);
        QVERIFY(!folder.readTextFile("sub", {}, &reason));
        QCOMPARE(reason, u"это не обычный файл"_qs);
        // Messages name the file by its whole path.
        test::writeFile(dir.filePath(u"big.txt"_qs), QByteArray(11, 'x'));
        try {
            // Eleven bytes are one over the bound of 10. Unlike a missing name or a folder, which
            // give an empty optional, this raises an Error.
            folder.readTextFile("big.txt", ReadLimits{10, 0});
            QFAIL("no error");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(dir.filePath(u"big.txt"_qs)), qPrintable(e.message()));
        }
    }

    // Opening a folder that isn't there raises nothing; the failure shows when the folder is used,
    // as an empty list or as an empty optional with the same reason a missing file gets.
    void aMissingFolderListsAndReadsNothing() {
        const TextFolder folder(u"/nonexistent/folder"_qs);
        QVERIFY(folder.namesEndingIn(QLatin1String(".zmt")).isEmpty());
        QString reason;
        QVERIFY(!folder.readTextFile("1.zmt", {}, &reason));
        QCOMPARE(reason, u"нет такого файла или папки"_qs);
    }

    // In a folder others may write, a file of the program's is trusted only when it, and a
    // link standing under its name, belong to the user: another user's is neither read nor
    // written over, and the Error names it. The user's own links are followed as ever, and in
    // a folder of the user's alone, whose names nobody else can change, nothing is refused.
    void filesOfAnotherUserWhereOthersMayWrite_data() {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<bool>("refused");
        QTest::newRow("their link to the user's file, shared folder") << u"link"_qs << true << true;
        QTest::newRow("their file, shared folder") << u"file"_qs << true << true;
        QTest::newRow("the user's link to the user's file, shared folder")
            << u"ownlink"_qs << true << false;
        QTest::newRow("their file, the user's own folder") << u"file"_qs << false << false;
    }
    void filesOfAnotherUserWhereOthersMayWrite() {
        QFETCH(QString, planted);
        QFETCH(bool, shared);
        QFETCH(bool, refused);
        const test::OtherUser other;
        if (!other.exists())
            QSKIP("needs root and useradd for another user");
        QTemporaryDir dir, elsewhere;
        // The folder's mode is what makes it shared: 0777 lets others create and replace names in
        // it, 0700 only the user. The linked file lies in the second folder, so the refusal can't
        // come from its surroundings.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), shared ? 0777 : 0700), 0);
        const QString secret = elsewhere.filePath(u"secret"_qs);
        test::writeFile(secret, "the user's own text\n");
        const QString path = dir.filePath(u"Prices.old"_qs);
        if (planted == u"file"_qs) {
            test::writeFile(path, "theirs\n");
            QVERIFY(other.own(path));
        } else {
            QVERIFY(QFile::link(secret, path));
            // Only the link changes hands; the file it leads to remains the user's. That sets this
            // row apart from "ownlink", where both are the user's.
            if (planted == u"link"_qs)
                QVERIFY(other.own(path));
        }
        const QByteArray before = test::readFile(path);
        const QString message = foreignFileMessage(path);
        // Reading is tried before writing, since an accepted write changes the content. errorOf
        // gives an empty string when nothing is thrown, which is what the accepted rows expect.
        QCOMPARE(test::errorOf([&] { readFileBytes(path); }), refused ? message : QString());
        QCOMPARE(test::errorOf([&] { writeTextFile(path, u"new"_qs); }),
                 refused ? message : QString());
        if (refused) {
            QCOMPARE(test::readFile(path), before);
            QCOMPARE(test::readFile(secret), QByteArray("the user's own text\n"));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                     QStringList{u"Prices.old"_qs});
        } else if (planted == u"ownlink"_qs) {
            // Written where the link points; the link stays.
            QCOMPARE(test::readFile(secret), QByteArray("new"));
            QVERIFY(QFileInfo(path).isSymLink());
        } else {
            QCOMPARE(test::readFile(path), QByteArray("new"));
        }
    }

    void aNewFileIsTheUsersAloneAndAReplacedOneKeepsItsMode() {
        QTemporaryDir dir;
        const QString fresh = dir.filePath(u"new.txt"_qs);
        const QString kept = dir.filePath(u"kept.txt"_qs);
        test::writeFile(kept, "old");
        // 0640 differs from the 0600 a new file gets, so the check below can tell a mode that was
        // kept from one newly given.
        QCOMPARE(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
        writeTextFile(fresh, u"x"_qs);
        writeTextFile(kept, u"y"_qs);
        makeFolders(dir.filePath(u"a/b"_qs));
        const auto mode = [](const QString& p) {
            struct stat st {};
            ::stat(QFile::encodeName(p).constData(), &st);
            // st_mode also holds the file's type; the mask leaves the permission bits, so files
            // and folders can be compared with plain modes.
            return st.st_mode & 07777;
        };
        QCOMPARE(mode(fresh), mode_t{0600});
        QCOMPARE(mode(kept), mode_t{0640});
        QCOMPARE(mode(dir.filePath(u"a"_qs)), mode_t{0700});
        QCOMPARE(mode(dir.filePath(u"a/b"_qs)), mode_t{0700});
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
            // The Error has to name the folder as the obstacle, and the check after it makes sure
            // that the folder wasn't removed to make room for the file.
            QCOMPARE(e.message(), u"Не удалось создать файл \"%1\": это папка."_qs.arg(path));
        }
        QVERIFY(QFileInfo(path).isDir());
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
