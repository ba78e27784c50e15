// SPDX-License-Identifier: GPL-3.0-or-later
// The settings-and-prices file: reading, writing, and the shipped files.
#include "base/convert.h"
#include "base/error.h"
#include "base/textfile.h"
#include "cataloguelines.h"
#include "crops/catalogue.h"
#include "crops/pricefile.h"
#include "crops/profit.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sys/stat.h>

using namespace tillmark;

namespace {

// Rows 1..n, levels 1..n (capped at 22 only by the caller), shop price = id, renta 1.
void loadRows(CropTable& t, int n, int level = 1) {
    // Every row gets the level passed in, and its id as its price. A row that no price line
    // reached therefore still shows its own id, which the tests use to tell a kept price from a
    // loaded one.
    for (int id = 1; id <= n; ++id)
        loadCatalogueLine(t, QStringLiteral("%1|C%1|%1|1|010:00|1|5|%2|T|").arg(id).arg(level));
}

/** LoadPrices of a program directory whose Prices.old holds the lines, each followed by CR LF,
 *  in Windows-1251. */
void loadPriceLines(CropTable& t, Settings& s, const QStringList& lines) {
    // The line end follows each line instead of standing between them. An empty list thus gives a
    // file of no bytes, and a last empty string still counts as a price line of its own.
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n"_qs;
    // The folder goes when the function returns, also when LoadPrices throws. An Error from
    // LoadPrices passes through to the caller, and several tests catch it there.
    QTemporaryDir dir;
    test::writeFile(dir.filePath(u"Prices.old"_qs), encodeCp1251(text));
    QCOMPARE(LoadPrices(t, s, dir.path()), LoadOutcome::Done);
}

// Walks the stored rows and not the visible ones, so prices above the level limit show up too. A
// missing price reads "empty", which keeps it apart from a price of 0.
QStringList prices(const CropTable& t) {
    QStringList out;
    for (int i = 0; i < t.rowCount(); ++i)
        out << (t.row(i).fPrice ? QString::number(*t.row(i).fPrice) : u"empty"_qs);
    return out;
}

/** The price lines as the cursor walks them, line by line through the table's own operations:
 *  the reference for LoadPrices. The settings line is read by LoadPrices itself. */
void applyByWalking(CropTable& t, Settings& s, const QStringList& lines) {
    // Declared first, so that it spans the whole walk and ends on leaving the function, also when
    // a price line throws.
    CropTable::BatchUpdate batch(t);
    // Only the first line goes through LoadPrices. It fills the settings and leaves the prices to
    // the loop below, so the reference does not lean on the code it is compared with.
    loadPriceLines(t, s, lines.mid(0, 1));
    const int levelLimit = s.LvlLimit;
    // The limit is raised in the settings and in the table for the walk. With the file's own limit
    // of 12 the cursor would pass over the rows of levels 13 to 22, and their price lines would
    // land on the wrong rows.
    s.LvlLimit = 22;
    t.setLevelLimit(22);
    t.first();
    // Index 0 is the settings line, so prices start at 1. The walk ends with whichever runs out
    // first: rows left over keep their price, and lines left over are never converted, whatever
    // they contain.
    for (qsizetype i = 1; i < lines.size() && !t.eof(); ++i) {
        // The file writes a decimal comma, so the text is first put into the table's own number
        // format. If the price or its profitability raises an error, the cursor has not moved on
        // and stays at the failing row.
        t.setPriceText(fileNumberToSystem(lines[i], t.formatSettings()), s);
        t.post();
        t.next();
    }
    // Reached only when no line failed. After an error the limit stays 22 and the cursor stays
    // where it stopped, and LoadPrices has to leave the same state behind.
    s.LvlLimit = levelLimit;
    t.setLevelLimit(levelLimit);
    t.first();
}

/** Prices, profitabilities, the cursor and the settings: what two applications must agree on. */
QStringList everything(const CropTable& t, const Settings& s) {
    // Seventeen significant digits tell any two different doubles apart, so equal text means equal
    // prices and profitabilities to the last bit. The closing line adds the cursor and visibility,
    // where two ways of loading could differ although the rows agree.
    QStringList out;
    for (int i = 0; i < t.rowCount(); ++i) {
        const CropRow& r = t.row(i);
        out << (r.fPrice ? QString::number(*r.fPrice, 'g', 17) : u"empty"_qs) + u" "_qs +
                   (r.fRenta ? QString::number(*r.fRenta, 'g', 17) : u"empty"_qs);
    }
    out << QStringLiteral("current %1 at %2, eof %3, %4 visible, LvlLimit %5, Poliv %6")
               .arg(t.currentIndex())
               .arg(t.currentVisiblePosition())
               .arg(t.eof())
               .arg(t.visibleCount())
               .arg(s.LvlLimit)
               .arg(s.Poliv);
    return out;
}

} // namespace

class TestPriceFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void settingsLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("all eight values")
            << u"12|10|8|25|0|30|20|0|"_qs << QString() << QList<int>{12, 10, 8, 25, 0, 30, 20, 0};
        // A first line without the settings' separators is not an error: the level limit becomes
        // 10 and the other seven values 0. The line is still used up as the settings line and
        // gives no row a price.
        QTest::newRow("a price as first line gives the defaults")
            << u"15,5"_qs << QString() << QList<int>{10, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("text after the eighth separator is ignored")
            << u"3|1|2|3|4|5|6|7|junk"_qs << QString() << QList<int>{3, 1, 2, 3, 4, 5, 6, 7};
        // One separator is enough for the line to be read as settings, and then the defaults no
        // longer fill in what is absent.
        QTest::newRow("an empty second value")
            << u"10|"_qs << u"'' is not a valid integer value"_qs << QList<int>{};
        // The eighth value is there but has no separator after it. The message quotes an empty
        // text and not 0, so a value counts only once its separator follows.
        QTest::newRow("the final separator missing")
            << u"10|0|0|0|0|0|0|0"_qs << u"'' is not a valid integer value"_qs << QList<int>{};
        QTest::newRow("a letter in the level")
            << u"1a|0|0|0|0|0|0|0|"_qs << u"'1a' is not a valid integer value"_qs << QList<int>{};
    }
    void settingsLine() {
        QFETCH(QString, line);
        QFETCH(QString, error);
        QFETCH(QList<int>, values);
        Settings s;
        CropTable t(FormatSettings::russian());
        loadRows(t, 3);
        try {
            // The 7 is a valid price, so an error can come only from the settings line.
            loadPriceLines(t, s, {line, u"7"_qs});
            QVERIFY2(error.isEmpty(), "an error was expected");
        } catch (const Error& e) {
            // The rows that expect an error end here. Their list of values is empty and is never
            // compared.
            QCOMPARE(e.message(), error);
            return;
        }
        // The order is that of the values in the file: level limit, watering, the three ResID,
        // then the three ResProc. Swapping two of them while reading would show in the first data
        // row.
        QCOMPARE((QList<int>{s.LvlLimit, s.Poliv, s.ResID1, s.ResID2, s.ResID3, s.ResProc1,
                             s.ResProc2, s.ResProc3}),
                 values);
        QCOMPARE(prices(t).front(), u"7"_qs); // price lines start with line 2
    }

    void emptyFileGivesDefaultsAndNoPrice() {
        Settings s;
        CropTable t(FormatSettings::russian());
        loadRows(t, 2);
        // An empty file is still a file: the outcome is Done, the level limit is the default 10,
        // and both rows keep the prices they were loaded with.
        loadPriceLines(t, s, {});
        QCOMPARE(s.LvlLimit, 10);
        QCOMPARE(prices(t), (QStringList{u"1"_qs, u"2"_qs}));
    }

    void moreAndFewerLinesThanRows_data() {
        QTest::addColumn<int>("lines");
        QTest::newRow("45 lines for 40 rows") << 45;
        QTest::newRow("30 lines for 40 rows") << 30;
    }
    void moreAndFewerLinesThanRows() {
        QFETCH(int, lines);
        Settings s;
        CropTable t(FormatSettings::russian());
        loadRows(t, 40);
        QStringList file{u"22|0|0|0|0|0|0|0|"_qs};
        for (int i = 1; i <= lines; ++i)
            file << QString::number(100 + i);
        loadPriceLines(t, s, file);
        for (int i = 0; i < 40; ++i) {
            // Price line i + 1 belongs to row i. With 30 lines row 29 gets 130, while row 30 has
            // no line and keeps its id, 31. With 45 lines the last five have no row and are
            // ignored.
            const double expected = i < lines ? 100 + i + 1 : i + 1;
            QCOMPARE(t.row(i).fPrice.value(), expected);
        }
        // A row without a price line keeps the catalogue's profitability.
        QCOMPARE(t.row(39).fRenta.value(), lines >= 40 ? t.row(39).fRenta.value() : 1.0);
    }

    // Both rows have level 15 and the file's limit is 12, so neither is visible afterwards. They
    // must take their prices all the same, or the lines would no longer match the rows when the
    // limit is raised.
    void pricesReachRowsAboveTheLevelLimit() {
        Settings s;
        CropTable t(FormatSettings::russian());
        loadRows(t, 2, 15);
        loadPriceLines(t, s, {u"12|0|0|0|0|0|0|0|"_qs, u"5"_qs, u"6"_qs});
        QCOMPARE(prices(t), (QStringList{u"5"_qs, u"6"_qs}));
        QCOMPARE(s.LvlLimit, 12);
        QCOMPARE(t.visibleCount(), 0);
    }

    void emptyPriceLineEmptiesThePrice() {
        Settings s;
        CropTable t(FormatSettings::russian());
        loadRows(t, 1);
        // An empty line differs from an absent one: it clears the price of its row, where an
        // absent line would leave the price alone. The profitability drops to 0 with it, and a row
        // without a price is written as 0 and not as an empty line.
        loadPriceLines(t, s, {u"10|0|0|0|0|0|0|0|"_qs, QString()});
        QVERIFY(!t.row(0).fPrice.has_value());
        QCOMPARE(t.row(0).fRenta.value(), 0.0);
        QCOMPARE(priceFileLines(t, s).at(1), u"0"_qs);
    }

    void badPriceLine() {
        Settings s;
        CropTable t(FormatSettings::russian());
        loadRows(t, 2);
        try {
            // The bad text is the second price, after a good settings line and a good first price.
            // The message names the field as well as the text.
            loadPriceLines(t, s, {u"10|0|0|0|0|0|0|0|"_qs, u"1"_qs, u"abc"_qs});
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(),
                     u"'abc' is not a valid floating point value for field 'fPrice'"_qs);
        }
    }

    // The file's prices go onto the rows of level 22 or less as the cursor's walk puts them, also
    // when a line in the middle of a long file stops it: the rows before it keep their new prices,
    // the failing row is current, and the message is the same.
    void priceLinesAsTheCursorWalksThem_data() {
        QTest::addColumn<bool>("pointSystem");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("badAt");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("error");
        // Each case runs with both decimal separators, since the file has commas whatever the
        // system uses. badAt counts price lines from 1, and -1 means that no line is replaced.
        for (bool point : {false, true}) {
            const char* system = point ? "point system" : "comma system";
            QTest::addRow("%s, a line for every row", system)
                << point << 4000 << -1 << QString() << QString();
            QTest::addRow("%s, fewer lines than rows", system)
                << point << 2500 << -1 << QString() << QString();
            QTest::addRow("%s, more lines than rows", system)
                << point << 6000 << -1 << QString() << QString();
            // The empty text expects no error: it clears one price in the middle and the load goes
            // on.
            QTest::addRow("%s, an empty line", system)
                << point << 4000 << 1500 << QString() << QString();
            // In the point system the comma has become a point before the text is converted, so
            // the message quotes 1.2.5. In the comma system the text is quoted as it stands in the
            // file.
            QTest::addRow("%s, a point and a comma", system)
                << point << 4000 << 1500 << u"1.2,5"_qs
                << (point ? u"'1.2.5' is not a valid floating point value for field 'fPrice'"_qs
                          : u"'1.2,5' is not a valid floating point value for field 'fPrice'"_qs);
            // Never reached: the lines after the last row are not read as prices.
            QTest::addRow("%s, letters after the last row", system)
                << point << 6000 << 5500 << u"abc"_qs << QString();
            QTest::addRow("%s, letters", system)
                << point << 4000 << 1500 << u"abc"_qs
                << u"'abc' is not a valid floating point value for field 'fPrice'"_qs;
            // Row 3001 has no area: its price stays, and the hook's error stops the load.
            QTest::addRow("%s, the profitability fails", system)
                << point << 4000 << -1 << QString() << u"Floating point division by zero"_qs;
        }
    }
    void priceLinesAsTheCursorWalksThem() {
        QFETCH(bool, pointSystem);
        QFETCH(int, lines);
        QFETCH(int, badAt);
        QFETCH(QString, bad);
        QFETCH(QString, error);
        const FormatSettings fs =
            pointSystem ? FormatSettings::withPoint() : FormatSettings::russian();
        // Levels 1 to 30: a fifth of the rows lie above 22 and take no price line.
        QString catalogue;
        const bool hookFails = error.startsWith(u"Floating"_qs);
        for (int id = 1; id <= 5000; ++id)
            catalogue += QStringLiteral("%1|C%1|%2,5|1|%3:15|%4|5|%5|T|\r\n")
                             .arg(id)
                             .arg(id % 40)
                             .arg(id % 90, 3, 10, QLatin1Char('0'))
                             .arg(hookFails && id == 3001 ? 0 : 1 + id % 3)
                             .arg(1 + id % 30);
        QStringList file{u"12|10|8|25|0|30|20|0|"_qs};
        for (int i = 1; i <= lines; ++i)
            file << (i == badAt ? bad : QStringLiteral("%1,%2").arg(i % 300).arg(i % 100));
        // Two tables and two settings from the same catalogue text, so that neither way of loading
        // can see what the other did.
        CropTable fromFile(fs), walked(fs);
        Settings fileSettings, walkedSettings;
        loadCatalogueText(fromFile, catalogue);
        loadCatalogueText(walked, catalogue);
        QCOMPARE(test::errorOf([&] { loadPriceLines(fromFile, fileSettings, file); }), error);
        QCOMPARE(test::errorOf([&] { applyByWalking(walked, walkedSettings, file); }), error);
        // Compared after a failure too: the rows before the failing one must hold the new prices,
        // and the rows after it the old ones.
        QCOMPARE(everything(fromFile, fileSettings), everything(walked, walkedSettings));
        if (!error.isEmpty()) {
            // Stopped at the failing row, with the rows of level 22 or less showing.
            QCOMPARE(fileSettings.LvlLimit, 22);
            QCOMPARE(fromFile.current().fID.value(),
                     hookFails ? 3001 : fromFile.row(fromFile.visibleRows()[1499]).fID.value());
        }
    }

    void roundTrip_data() {
        QTest::addColumn<bool>("pointSystem");
        QTest::newRow("comma system") << false;
        QTest::newRow("point system") << true;
    }
    void roundTrip() {
        QFETCH(bool, pointSystem);
        const FormatSettings fs =
            pointSystem ? FormatSettings::withPoint() : FormatSettings::russian();
        QTemporaryDir dir;
        // The 12,50 comes back as 12,5, because the save writes the number and not the text it was
        // read from. The file keeps its comma in the point system as well.
        const QByteArray original = "12|10|8|25|0|30|20|0|\r\n12,50\r\n7\r\n0,25\r\n";
        test::writeFile(dir.filePath(u"Prices.old"_qs), original);
        Settings s;
        CropTable t(fs);
        loadRows(t, 3);
        QCOMPARE(LoadPrices(t, s, dir.path()), LoadOutcome::Done);
        QCOMPARE(t.row(0).fPrice.value(), 12.5);
        // Sorting by another field does not change the file's order.
        t.sort(CropField::fPrice, true);
        SavePrices(t, s, dir.path());
        QCOMPARE(test::readFile(dir.filePath(u"Prices.old"_qs)),
                 QByteArray("12|10|8|25|0|30|20|0|\r\n12,5\r\n7\r\n0,25\r\n"));
        // The limit from the file survives the load and the save.
        QCOMPARE(s.LvlLimit, 12);
        QCOMPARE(t.row(0).fID.value(), 1); // the table stays sorted by id
    }

    // A kill between a save's temporary file and its rename leaves "Prices.old." and six
    // letters: the next save removes exactly those, and nothing else of a like name.
    void theSaveRemovesTheTemporaryFilesOfASaveCutShort() {
        QTemporaryDir dir;
        test::writeFile(dir.filePath(u"Prices.old"_qs), "5|0|0|0|0|0|0|0|\r\n1\r\n");
        // Six letters in either case make a leftover. The other names each miss by one thing: five
        // letters, a digit, seven letters, a small first letter, another file's name, or a short
        // ending.
        const QStringList leftovers{u"Prices.old.aBcDeF"_qs, u"Prices.old.QWERTY"_qs};
        const QStringList others{u"Prices.old.abcde"_qs,   u"Prices.old.abcde1"_qs,
                                 u"Prices.old.abcdefg"_qs, u"prices.old.abcdef"_qs,
                                 u"Data.kvt.abcdef"_qs,    u"Prices.old.bak"_qs};
        for (const QString& name : leftovers + others)
            test::writeFile(dir.filePath(name), "5|0|0|0|0|0|0|0|\r\n");
        // The folder's ending also has six letters, so only its being a folder keeps it.
        QVERIFY(QDir(dir.path()).mkdir(u"Prices.old.folder"_qs));
        Settings s;
        CropTable t(FormatSettings::russian());
        loadRows(t, 1);
        QCOMPARE(LoadPrices(t, s, dir.path()), LoadOutcome::Done);
        // The price is unchanged and the file would get the bytes it already has, so the removal
        // has to happen even when the save has nothing to write.
        SavePrices(t, s, dir.path());
        QStringList expected = others;
        expected << u"Prices.old"_qs << u"Prices.old.folder"_qs;
        expected.sort();
        // Hidden and system entries are listed too, so nothing left in the folder goes unnoticed.
        // Both lists are sorted the same way before they are compared.
        QStringList left =
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        left.sort();
        QCOMPARE(left, expected);
    }

    // In a folder others may write, a file of that shape that another user made is not a
    // leftover of this user's saves: it stays.
    void theSaveLeavesTheTemporaryNameOfAnotherUsersFileAlone() {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        QTemporaryDir dir;
        // Open to all users, with the sticky bit, as a shared temporary folder is.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 01777) == 0);
        test::writeFile(dir.filePath(u"Prices.old"_qs), "5|0|0|0|0|0|0|0|\r\n1\r\n");
        const QString theirs = dir.filePath(u"Prices.old.QWERTY"_qs);
        const QString ours = dir.filePath(u"Prices.old.aBcDeF"_qs);
        test::writeFile(theirs, "theirs");
        test::writeFile(ours, "ours");
        // The test runs as root, which may delete either file. Permissions therefore do not keep
        // this one: the save has to look at the owner. That the other file goes shows that the
        // removal did run.
        QCOMPARE(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        Settings s;
        CropTable t(FormatSettings::russian());
        loadRows(t, 1);
        QCOMPARE(LoadPrices(t, s, dir.path()), LoadOutcome::Done);
        SavePrices(t, s, dir.path());
        QCOMPARE(test::readFile(theirs), QByteArray("theirs"));
        QVERIFY(!QFile::exists(ours));
    }

    // A save whose file would hold exactly the bytes on disk leaves it alone, so that a run
    // that changed nothing closes even where the file cannot be written; a change is written.
    void aSaveThatWouldChangeNothingLeavesTheFileAlone() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Prices.old"_qs);
        test::writeFile(path, "5|0|0|0|0|0|0|0|\r\n12,5\r\n7\r\n");
        // A save puts a new file in place by renaming, which changes the inode. The same inode
        // before and after thus shows that the file was not replaced, which equal bytes alone
        // would not.
        const auto inode = [&] {
            struct stat st {};
            ::stat(QFile::encodeName(path).constData(), &st);
            return st.st_ino;
        };
        const ino_t before = inode();
        Settings s;
        CropTable t(FormatSettings::russian());
        loadRows(t, 2);
        QCOMPARE(LoadPrices(t, s, dir.path()), LoadOutcome::Done);
        {
            // The folder is read-only up to the closing brace, and the last save needs it writable
            // again. The skip is for runs where the restriction has no effect.
            const test::ReadOnlyFolder readOnly(dir.path());
            if (!readOnly.isReadOnly())
                QSKIP("the folder cannot be made read-only here");
            // This passes only because the file already has the form the save writes. A 12,50 in
            // it would count as a change and the save would fail here.
            QCOMPARE(test::errorOf([&] { SavePrices(t, s, dir.path()); }), QString());
            QCOMPARE(inode(), before);
            // One real change must reach the disk, so the same save now has to report the folder
            // it cannot write to.
            t.setPriceAt(0, 13.0, s);
            QVERIFY(!test::errorOf([&] { SavePrices(t, s, dir.path()); }).isEmpty());
        }
        SavePrices(t, s, dir.path());
        QVERIFY(inode() != before);
        QCOMPARE(test::readFile(path), QByteArray("5|0|0|0|0|0|0|0|\r\n13\r\n7\r\n"));
    }

    void aHugeFileOrAnEndlessLineIsRefused_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");
        // One byte more than the limit of 268435456, so the test sits right at the edge.
        const qint64 over = (qint64{256} << 20) + 1;
        QTest::newRow("Prices.old over 256 MiB")
            << u"Prices.old"_qs << over
            << u"Файл \"%1\" слишком велик: 268435457 байт, программа читает не больше "
               "268435456 байт."_qs;
        QTest::newRow("Prices.old of one 1 MiB line")
            << u"Prices.old"_qs << (qint64{1} << 20)
            << u"В файле \"%1\" (1048576 байт) есть строка длиннее 65536 байт; программа такой "
               "файл не читает."_qs;
        QTest::newRow("Data.kvt over 256 MiB")
            << u"Data.kvt"_qs << over
            << u"Файл \"%1\" слишком велик: 268435457 байт, программа читает не больше "
               "268435456 байт."_qs;
    }
    void aHugeFileOrAnEndlessLineIsRefused() {
        QFETCH(QString, file);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        test::writeFile(path, "1");
        // The added bytes read as zeros and contain no line end, so the file is one single line.
        // That is why 1 MiB is enough for the second case, far below the size limit.
        QVERIFY(QFile::resize(path, size)); // sparse, and without a line end
        Settings s;
        CropTable t(FormatSettings::russian());
        QString raised;
        try {
            if (file == u"Data.kvt"_qs)
                LoadCatalogue(t, dir.path());
            else
                LoadPrices(t, s, dir.path());
        } catch (const Error& e) {
            raised = e.message();
        }
        // Without an exception the text stays empty and the comparison fails, so a file that was
        // accepted is noticed too.
        QCOMPARE(raised, message.arg(path));
        // The refusal comes before any row is added: a catalogue that is too large leaves no
        // half-filled table.
        QCOMPARE(t.rowCount(), 0);
    }

    void missingFile() {
        QTemporaryDir dir;
        Settings s;
        CropTable t(FormatSettings::russian());
        // A missing file is told by the return value and not by an Error, so callers have to look
        // at the outcome.
        QCOMPARE(LoadPrices(t, s, dir.path()), LoadOutcome::FileMissing);
    }

    void failedSaveKeepsTheOldFileAndTheLevelLimit() {
        QTemporaryDir dir;
        const QByteArray original = "5|0|0|0|0|0|0|0|\r\n1\r\n";
        test::writeFile(dir.filePath(u"Prices.old"_qs), original);
        Settings s;
        CropTable t(FormatSettings::russian());
        loadRows(t, 1);
        LoadPrices(t, s, dir.path());
        // The edit goes to the current row and is not posted here, yet the save must include it.
        t.setPriceText(u"99"_qs, s);
        // The file may not grow past its old size: the new one is longer.
        const QString child = test::inChildWithFileSizeLimit(original.size(), [&]() -> QString {
            try {
                SavePrices(t, s, dir.path());
            } catch (const Error& e) {
                // The level limit travels with the message, since a failed save must also leave it
                // as it was, at 5.
                return e.message() + u" LvlLimit "_qs + QString::number(s.LvlLimit);
            }
            return u"written"_qs;
        });
        QCOMPARE(child, u"Не удалось записать файл \"%1\": файл слишком велик. LvlLimit 5"_qs.arg(
                            dir.filePath(u"Prices.old"_qs)));
        QCOMPARE(test::readFile(dir.filePath(u"Prices.old"_qs)), original);
        // Without the size limit the same save succeeds, so the failure has left nothing behind
        // that blocks the next one.
        SavePrices(t, s, dir.path());
        QCOMPARE(test::readFile(dir.filePath(u"Prices.old"_qs)),
                 QByteArray("5|0|0|0|0|0|0|0|\r\n99\r\n"));
    }

    void shippedFilesLoad() {
        const QString assets = QStringLiteral(TILLMARK_SOURCE_DIR "/assets");
        Settings s;
        CropTable t(FormatSettings::russian());
        QCOMPARE(LoadCatalogue(t, assets), LoadOutcome::Done);
        QCOMPARE(t.rowCount(), 40);
        // The catalogue's profitability is the one at the shop price, worked out apart from the
        // program in extended precision.
        Settings plain;
        // Default settings have no watering bonus, in keeping with the 0 passed as the last
        // argument below. They are kept apart from s, which LoadPrices fills later.
        for (int i = 0; i < 40; ++i) {
            const CropRow& r = t.row(i);
            QCOMPARE(r.fID.value(), i + 1);
            QVERIFY(r.fField.value() >= 1);
            // The income is multiplied by the yield less one and divided by the area, so a yield
            // of 1 would earn nothing and an area of 0 would raise an error.
            QVERIFY(r.fUroj.value() >= 2);
            QCOMPARE(r.fRenta.value(),
                     test::rentaIn<long double>(r.fTime.left(3).toInt(), r.fTime.mid(4, 2).toInt(),
                                                r.fPrice.value_or(0), r.fUroj.value(),
                                                r.fField.value(), 0));
        }
        // The long growers stay over 48 hours, several over 72, without watering.
        int over72 = 0;
        for (int id : {24, 25, 26, 27, 28, 29, 30, 32, 35, 37, 39, 40}) {
            const CropRow& r = t.row(id - 1);
            // The growth time is shorter than the time written in the catalogue, so the 48 hours
            // are measured on the result and not on the text. Row id - 1 is right because the ids
            // were found to run from 1 without gaps.
            const double e =
                GrowHours(id, baseGrowHours(r.fTime, FormatSettings::russian()), plain);
            QVERIFY2(e > 48, qPrintable(r.fName));
            over72 += e > 72;
        }
        QVERIFY(over72 >= 3);
        // The prices are loaded last, because each price line also works out the profitability
        // anew and would replace the catalogue's figures compared above.
        QCOMPARE(LoadPrices(t, s, assets), LoadOutcome::Done);
        QCOMPARE(s.LvlLimit, 10);
    }
};

// The tests need no window, so this main function starts without a GUI. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPriceFile)
#include "tst_pricefile.moc"
