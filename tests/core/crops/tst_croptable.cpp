// SPDX-License-Identifier: GPL-3.0-or-later
// The crop table: catalogue lines, the level filter, the cursor, the sort and the locate.
#include "base/error.h"
#include "base/textfile.h"
#include "cataloguelines.h"
#include "crops/catalogue.h"
#include "crops/croptable.h"
#include "testsupport.h"

#include <QCollator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace tillmark;

namespace {

// The default order is the table's own, hidden rows included; with `visibleOnly` only rows within
// the level limit appear. visibleRows() holds row numbers of the table, so row(i) serves both
// branches.
QStringList names(const CropTable& t, bool visibleOnly = false) {
    QStringList out;
    if (visibleOnly) {
        for (int i : t.visibleRows())
            out << t.row(i).fName;
    } else {
        for (int i = 0; i < t.rowCount(); ++i)
            out << t.row(i).fName;
    }
    return out;
}

// The lines go in one at a time; an Error from one ends the loop and leaves the earlier rows in
// the table.
void load(CropTable& t, const QStringList& lines) {
    for (const QString& l : lines)
        loadCatalogueLine(t, l);
}

/** A catalogue text with every kind of line, each line some thousand times, and a bad line at
 *  `badLine` (none when negative), with the given line end. */
QString catalogue(int lines, int badLine, const QString& bad, const QString& end = u"\r\n"_qs) {
    const QStringList kinds = {
        u"%1|Огурец %1|12,5|0|008:30|1|4|2|Горошиносчитатель|"_qs,
        u"%1|Лук|7|1,25|072:00|2|5|%2|Уровень %2|"_qs,
        u"%1|Клубника"_qs,
        QString(),
        u"%1|A|1|0|001:00|1|2|3|Title"_qs,
        u"%1|Абвгдеёжзийклмнопрстуф|  3,5 |-2|000:00||1||T|extra|"_qs,
        u"%1||||||||"_qs,
        u"%1|Салат|0,10|12,34|012:05|3|2|30|"_qs + QString(40, u'Т') + u"|"_qs,
        u"%1|"_qs + QString(300, u'x') + u"|1|1|001:00|1|1|1|T|"_qs,
        u"%1|Тыква|5|0|010:00|1|1|1|T|"_qs + QString(300, u'z'),
    };
    QString text;
    for (int i = 0; i < lines; ++i) {
        // The bad line takes the place of a regular one and isn't inserted, so the number of lines
        // stays `lines`. Its id is fixed in the data: the line at index 3000 carries 3001.
        const QString line = i == badLine ? bad : kinds[i % kinds.size()];
        // %2 is looked for first because the line holding it also holds %1 and needs both values.
        // A line with no marker, such as the empty one, is taken as it is, since arg() would warn
        // about it.
        text += (line.contains(u"%2"_qs)   ? line.arg(i + 1).arg(i % 23)
                 : line.contains(u"%1"_qs) ? line.arg(i + 1)
                                           : line) +
                end;
    }
    return text;
}

/** LoadCatalogue of a program directory whose Data.kvt holds `text` in Windows-1251. */
void loadFile(CropTable& t, const QString& text) {
    QTemporaryDir dir;
    // The table is given the text in the file's own encoding, so this path covers reading,
    // decoding and line cutting, while loadCatalogueText starts from the decoded text.
    test::writeFile(dir.filePath(u"Data.kvt"_qs), encodeCp1251(text));
    // An Error from the load passes through this function to the caller, where errorOf can catch
    // it; the comparison is only reached when the load returns.
    QCOMPARE(LoadCatalogue(t, dir.path()), LoadOutcome::Done);
}

} // namespace

// Each slot builds its own tables, so level limit, cursor and sort order don't carry over from one
// test to the next. Rows come from single lines, from a decoded text or from the file Data.kvt,
// and the tests of the file load take the load of the decoded text as the measure.
class TestCropTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cuttingLines() {
        Settings s;
        CropTable t(FormatSettings::russian());
        t.setLevelLimit(s.LvlLimit);
        loadCatalogueLine(t, u"3|Огурец|12,5|0|008:30|1|4|2|Горошиносчитатель|"_qs);
        // Loading a line leaves the cursor on the row it made, so current() can be used without a
        // call to first().
        const CropRow& r = t.current();
        QCOMPARE(r.fID.value(), 3);
        QCOMPARE(r.fName, u"Огурец"_qs);
        // The line's third field fills both prices: "12,5" is read as 12.5 into the shop price,
        // and the price starts out equal to it.
        QCOMPARE(r.fPrice.value(), 12.5);
        QCOMPARE(r.fShPrice.value(), 12.5);
        QCOMPARE(r.fRenta.value(), 0.0); // the catalogue's, as fTime was empty when fPrice was set
        QCOMPARE(r.fTime, u"008:30"_qs);
        QCOMPARE(r.fField.value(), 1);
        QCOMPARE(r.fUroj.value(), 4);
        QCOMPARE(r.fLvl.value(), 2);
        QCOMPARE(r.fLvlName, u"Горошиносчитатель"_qs);
    }

    void shortLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("lvlName");
        QTest::addColumn<bool>("hasLevel");
        // A field ends at its separator, and text with none after it is dropped: "Title" is lost
        // here, while the level 3 before it, closed by a separator, is kept.
        QTest::newRow("no final separator empties the last field")
            << u"1|A|1|0|001:00|1|2|3|Title"_qs << u"A"_qs << QString() << true;
        // The name itself lacks the closing separator, so even "Клубника" isn't stored, and the
        // level stays empty rather than becoming 0.
        QTest::newRow("a missing separator empties every later field")
            << u"5|Клубника"_qs << QString() << QString() << false;
        QTest::newRow("an empty line gives an empty row")
            << QString() << QString() << QString() << false;
        QTest::newRow("text after the ninth separator is ignored")
            << u"1|A|1|0|001:00|1|2|3|T|extra|"_qs << u"A"_qs << u"T"_qs << true;
        // The name has 22 letters; the last two, у and ф, are cut off, and the fields after it are
        // read as usual.
        QTest::newRow("a long name is cut to 20 characters")
            << u"1|Абвгдеёжзийклмнопрстуф|1|0|001:00|1|2|3|T|"_qs << u"Абвгдеёжзийклмнопрст"_qs
            << u"T"_qs << true;
    }
    void shortLines() {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QFETCH(QString, lvlName);
        QFETCH(bool, hasLevel);
        Settings s;
        CropTable t(FormatSettings::russian());
        t.setLevelLimit(s.LvlLimit);
        loadCatalogueLine(t, line);
        QCOMPARE(t.current().fName, name);
        QCOMPARE(t.current().fLvlName, lvlName);
        QCOMPARE(t.current().fLvl.has_value(), hasLevel);
        if (!hasLevel) {
            // An empty level counts as 0: visible at every limit of 0 or more.
            t.first();
            QCOMPARE(t.visibleCount(), 1);
        }
    }

    // A comma is accepted under both formats, as the catalogue is written with commas; a point is
    // accepted only where it is the format's own separator.
    void decimalSeparators_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("pointSystem");
        QTest::addColumn<bool>("ok");
        QTest::newRow("comma on a comma system") << u"10,5"_qs << false << true;
        QTest::newRow("comma on a point system") << u"10,5"_qs << true << true;
        QTest::newRow("point on a point system") << u"10.5"_qs << true << true;
        QTest::newRow("point on a comma system is an error") << u"10.5"_qs << false << false;
    }
    void decimalSeparators() {
        QFETCH(QString, price);
        QFETCH(bool, pointSystem);
        QFETCH(bool, ok);
        Settings s;
        CropTable t(pointSystem ? FormatSettings::withPoint() : FormatSettings::russian());
        t.setLevelLimit(s.LvlLimit);
        // The same number goes into the shop price and the profitability, so one line tries both
        // fields.
        const QString line = u"1|A|"_qs + price + u"|"_qs + price + u"|001:00|1|2|3|T|"_qs;
        if (!ok) {
            try {
                loadCatalogueLine(t, line);
                QFAIL("no error");
            } catch (const Error& e) {
                // Both fields hold the bad number, but the shop price is set first, so it is the
                // one the message names.
                QCOMPARE(e.message(),
                         u"'10.5' is not a valid floating point value for field 'fShPrice'"_qs);
            }
            return;
        }
        loadCatalogueLine(t, line);
        QCOMPARE(t.current().fPrice.value(), 10.5);
        QCOMPARE(t.current().fRenta.value(), 10.5);
    }

    // The message quotes the text as it stood in the line and gives the field by its identifier,
    // here the sixth one of the line.
    void integerFieldError() {
        Settings s;
        CropTable t(FormatSettings::russian());
        t.setLevelLimit(s.LvlLimit);
        try {
            loadCatalogueLine(t, u"1|A|1|0|001:00|x1|2|3|T|"_qs);
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), u"'x1' is not a valid integer value for field 'fField'"_qs);
        }
    }

    void loadCatalogueOutcomes() {
        QTemporaryDir dir;
        Settings s;
        CropTable t(FormatSettings::russian());
        t.setLevelLimit(s.LvlLimit);
        // A folder without Data.kvt is an outcome and not an Error, and it adds nothing: the same
        // table is loaded next and ends with exactly the three rows of the file.
        QCOMPARE(LoadCatalogue(t, dir.path()), LoadOutcome::FileMissing);
        // The third line has a letter where the area should be, so two good rows come before the
        // failure.
        test::writeFile(
            dir.filePath(u"Data.kvt"_qs),
            test::cp1251(
                u"1|Морковь|2|0|002:00|1|2|1|Т|\r\n2|Салат|3|0|001:30|1|2|1|Т|\r\n3|Лук|3|0|001:30|z|2|1|Т|\r\n"_qs));
        QVERIFY_THROWS_EXCEPTION(Error, LoadCatalogue(t, dir.path()));
        QCOMPARE(t.rowCount(), 3); // the failing line's row exists, later lines were not read
        // Only the first two names are compared, since the third row belongs to the line that
        // failed.
        QCOMPARE(names(t).mid(0, 2), (QStringList{u"Морковь"_qs, u"Салат"_qs}));
    }

    // The file's load and the row-by-row load of its lines give the same rows, fields, cursor
    // and messages, also when a line fails: the rows before it stay, with the failing line's
    // row as far as it got. Views hear of the load once, not once a row.
    void theFileLoadsAsRowByRow_data() {
        QTest::addColumn<bool>("pointSystem");
        QTest::addColumn<int>("badAt");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("lineEnd");
        QTest::addColumn<bool>("finalLineEnd");
        // An empty `none` serves twice: as the bad line that is never used when `badAt` is -1, and
        // as the error of a load that raises none.
        const QString none;
        // Every case runs under both formats, because a comma is read in different ways: as the
        // separator itself or turned into a point first.
        for (bool point : {false, true}) {
            const char* system = point ? "point system" : "comma system";
            QTest::addRow("%s, every line reads", system)
                << point << -1 << none << none << u"\r\n"_qs << true;
            QTest::addRow("%s, lone CR line ends", system)
                << point << -1 << none << none << u"\r"_qs << true;
            QTest::addRow("%s, line feeds alone, none after the last line", system)
                << point << -1 << none << none << u"\n"_qs << false;
            QTest::addRow("%s, a letter in the area", system)
                << point << 3000 << u"3001|Лук|7|1|072:00|x2|5|1|T|"_qs
                << u"'x2' is not a valid integer value for field 'fField'"_qs << u"\n"_qs << true;
            // With a point format the commas are turned into points before the number is read, so
            // the message quotes '7.5.1' and not the text of the file. With a comma format the
            // text is quoted unchanged.
            QTest::addRow("%s, two separators in the shop price", system)
                << point << 3000 << u"3001|Лук|7,5,1|1|072:00|2|5|1|T|"_qs
                << (point ? u"'7.5.1' is not a valid floating point value for field 'fShPrice'"_qs
                          : u"'7,5,1' is not a valid floating point value for field 'fShPrice'"_qs)
                << u"\r\n"_qs << true;
            // Here only the comma is exchanged: "1.2,5" becomes '1.2.5' on a point system and
            // stays as it is on a comma system. Both fail, each with its own text.
            QTest::addRow("%s, a point and a comma in the profitability", system)
                << point << 3000 << u"3001|Лук|7|1.2,5|072:00|2|5|1|T|"_qs
                << (point ? u"'1.2.5' is not a valid floating point value for field 'fRenta'"_qs
                          : u"'1.2,5' is not a valid floating point value for field 'fRenta'"_qs)
                << u"\r\n"_qs << true;
            // 2147483648 is one more than the largest signed 32-bit number, 2147483647; it has to
            // be refused and not wrap round to a negative level, which would be visible at every
            // limit.
            QTest::addRow("%s, a level beyond 32 bits", system)
                << point << 3000 << u"3001|Лук|7|1|072:00|2|5|2147483648|T|"_qs
                << u"'2147483648' is not a valid integer value for field 'fLvl'"_qs << u"\r\n"_qs
                << true;
            // The failure at index 0 comes before any row is complete; the test expects one row
            // and no reset for it.
            QTest::addRow("%s, the first line fails", system)
                << point << 0 << u"1|Лук|7|1|072:00|x1|5|1|T|"_qs
                << u"'x1' is not a valid integer value for field 'fField'"_qs << u"\r\n"_qs << true;
            // Index 4999 is the last of the 5000 lines. Without a line end it must still be read,
            // and so must still fail.
            QTest::addRow("%s, the last line fails, no line end after it", system)
                << point << 4999 << u"5000|Лук|7|1|072:00|2|5|1,5|T|"_qs
                << u"'1,5' is not a valid integer value for field 'fLvl'"_qs << u"\r\n"_qs << false;
        }
    }
    void theFileLoadsAsRowByRow() {
        QFETCH(bool, pointSystem);
        QFETCH(int, badAt);
        QFETCH(QString, bad);
        QFETCH(QString, error);
        QFETCH(QString, lineEnd);
        QFETCH(bool, finalLineEnd);
        QString text = catalogue(5000, badAt, bad, lineEnd);
        // Only the last line end is cut off. The last regular line is of kind 4999 % 10 = 9, which
        // isn't empty, so the text still has 5000 lines.
        if (!finalLineEnd)
            text.chop(lineEnd.size());
        const FormatSettings fs =
            pointSystem ? FormatSettings::withPoint() : FormatSettings::russian();
        CropTable fromFile(fs), byRow(fs);
        // The spies must be attached before the load, as they count only the signals sent after
        // that.
        QSignalSpy resets(&fromFile, &CropTable::reset);
        QSignalSpy moves(&fromFile, &CropTable::currentChanged);
        QSignalSpy rowByRowResets(&byRow, &CropTable::reset);
        // errorOf turns a thrown Error into its message and gives an empty string otherwise, so
        // the good and the failing rows of the data share one comparison.
        QCOMPARE(test::errorOf([&] { loadFile(fromFile, text); }), error);
        QCOMPARE(test::errorOf([&] { loadCatalogueText(byRow, text); }), error);
        // A failing line leaves its own row behind: with the bad line at index 3000 the table has
        // 3000 complete rows and the broken one, 3001 in all.
        QCOMPARE(fromFile.rowCount(), badAt < 0 ? 5000 : badAt + 1);
        QCOMPARE(test::tableState(fromFile), test::tableState(byRow));
        // No reset when not a row was stored (the first line failed), else one.
        QCOMPARE(resets.count(), rowByRowResets.count());
        QCOMPARE(resets.count(), badAt == 0 ? 0 : 1);
        // The cursor's move is announced once for the whole load, and also when the very first
        // line fails.
        QCOMPARE(moves.count(), 1);
        // And the tables go on alike: filtered, walked, sorted, searched.
        for (CropTable* t : {&fromFile, &byRow}) {
            // The same steps are applied to both tables: a difference hidden in the cursor, the
            // filter or the order of loading would come out once they are used.
            t->setLevelLimit(12);
            t->first();
            t->next();
            t->sort(CropField::fLvlName, true);
        }
        QCOMPARE(test::tableState(fromFile), test::tableState(byRow));
        QCOMPARE(fromFile.findName(u"саЛ"_qs, fromFile.currentVisiblePosition()),
                 byRow.findName(u"саЛ"_qs, byRow.currentVisiblePosition()));
    }

    void aLoadAddsToRowsThereAlready() {
        const FormatSettings fs = FormatSettings::russian();
        CropTable fromFile(fs), byRow(fs);
        // Both tables start with two rows sorted by name, so Арбуз with id 8 stands before Тыква
        // with id 7. The load thus meets rows that aren't in catalogue order, and ids 7 and 8 come
        // up again among the 50 new lines.
        for (CropTable* t : {&fromFile, &byRow}) {
            load(*t, {u"7|Тыква|5|0|010:00|1|1|1|T|"_qs, u"8|Арбуз|5|0|010:00|1|1|1|T|"_qs});
            t->setLevelLimit(22);
            t->sort(CropField::fName, false);
        }
        const QString text = catalogue(50, -1, QString());
        loadFile(fromFile, text);
        loadCatalogueText(byRow, text);
        QCOMPARE(test::tableState(fromFile), test::tableState(byRow));
        // Sorting by another field after the load checks that old and new rows also keep the same
        // catalogue order, which decides between equal times.
        fromFile.sort(CropField::fTime, false);
        byRow.sort(CropField::fTime, false);
        QCOMPARE(test::tableState(fromFile), test::tableState(byRow));
    }

    // Every row costs a couple of hundred bytes whatever its line holds: a file of many more
    // lines than its size gives room for is refused before a row is made; up to 65536 lines
    // load whatever they hold, and so do lines of a real crop's length however many.
    void aFileOfManyEmptyLinesIsRefusedBeforeARowIsMade_data() {
        // The lengths include the line feed. At 200000 lines the edge lies between 15 and 16 bytes
        // a line: 3000000 bytes are refused, 3200000 are loaded. At 65536 lines even one byte a
        // line is enough.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("refused");
        QTest::newRow("200000 line feeds") << QByteArray("\n") << 200000 << true;
        QTest::newRow("200000 empty lines ended by CR LF") << QByteArray("\r\n") << 200000 << true;
        QTest::newRow("200000 lines of a lone id") << QByteArray("1|\r\n") << 200000 << true;
        QTest::newRow("200000 lines of 15 characters")
            << QByteArray("1|A|2|3|1:00|1\n") << 200000 << true;
        QTest::newRow("65536 line feeds") << QByteArray("\n") << 65536 << false;
        QTest::newRow("200000 lines of 16 characters")
            << QByteArray("1|A|2|3|1:00|1|\n") << 200000 << false;
    }
    void aFileOfManyEmptyLinesIsRefusedBeforeARowIsMade() {
        QFETCH(QByteArray, line);
        QFETCH(int, lines);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Data.kvt"_qs);
        test::writeFile(path, line.repeated(lines));
        CropTable t(FormatSettings::russian());
        QSignalSpy resets(&t, &CropTable::reset);
        // The Error is caught as text, so that the table can be examined after the refusal.
        const QString error = test::errorOf([&] { LoadCatalogue(t, dir.path()); });
        if (!refused) {
            QCOMPARE(error, QString());
            // Each line makes a row, even an empty one, so the 65536 line feeds give 65536 rows.
            QCOMPARE(t.rowCount(), lines);
            return;
        }
        // The message gives the number of lines and the size in bytes: 200000 and 400000 for the
        // empty lines ended by CR LF.
        QCOMPARE(error, u"Файл \"%1\" повреждён: %2 строк на %3 байт, а столько пустых или "
                        u"коротких строк в каталоге растений не бывает."_qs.arg(path)
                            .arg(lines)
                            .arg(line.size() * lines));
        // No rows and no reset: the lines are counted against the size before the table is
        // touched, so a refusal leaves it as it was.
        QCOMPARE(t.rowCount(), 0);
        QCOMPARE(resets.count(), 0);
    }

    // An empty file counts as loaded, since loadFile expects LoadOutcome::Done. With no line there
    // is no row to announce and no cursor to move, so views get no signal.
    void anEmptyCatalogueAddsNothingAndSaysNothing() {
        CropTable t(FormatSettings::russian());
        QSignalSpy resets(&t, &CropTable::reset);
        QSignalSpy moves(&t, &CropTable::currentChanged);
        loadFile(t, QString());
        QCOMPARE(t.rowCount(), 0);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(moves.count(), 0);
    }

    void levelFilter() {
        Settings s;
        CropTable t(FormatSettings::russian());
        t.setLevelLimit(s.LvlLimit);
        // Levels 11 and 12 show that the limit is inclusive: at 11 only A is visible, at 12 both
        // are.
        load(t, {u"1|A|1|0|001:00|1|2|11|T|"_qs, u"2|B|1|0|001:00|1|2|12|T|"_qs});
        QCOMPARE(t.visibleCount(), 0); // a new table's limit is 0
        t.setLevelLimit(11);
        QCOMPARE(names(t, true), QStringList{u"A"_qs});
        // Changing the settings record and refreshing must have no effect: the table keeps the
        // number it was given, and only setLevelLimit changes it.
        s.LvlLimit = 12;
        t.refresh();
        QCOMPARE(names(t, true), QStringList{u"A"_qs}); // the settings record is not the table's
        t.setLevelLimit(12);
        QCOMPARE(names(t, true), (QStringList{u"A"_qs, u"B"_qs}));
    }

    void cursorWalk() {
        Settings s;
        s.LvlLimit = 22;
        CropTable t(FormatSettings::russian());
        t.setLevelLimit(s.LvlLimit);
        // With the limit at 22 the level 30 of B hides it, so the walk goes over A and C alone,
        // though B stands between them in the table.
        load(t, {u"1|A|1|0|001:00|1|2|1|T|"_qs, u"2|B|1|0|001:00|1|2|30|T|"_qs,
                 u"3|C|1|0|001:00|1|2|2|T|"_qs});
        t.first();
        QVERIFY(!t.eof());
        QCOMPARE(t.current().fName, u"A"_qs);
        t.next();
        QCOMPARE(t.current().fName, u"C"_qs); // the hidden B is skipped
        // Stepping past the last visible row sets eof() but doesn't move the cursor, so a loop has
        // to test eof() and can't wait for the row to change.
        t.next();
        QVERIFY(t.eof());
        QCOMPARE(t.current().fName, u"C"_qs); // stays on the last visible row
        // All three levels are above 0, so nothing is visible. first() then reports the end at
        // once and there is no current row; code must ask hasCurrent() before it reads one.
        t.setLevelLimit(0);
        t.first();
        QVERIFY(t.eof());
        QVERIFY(!t.hasCurrent());
    }

    void sort_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("order");
        // Areas: A 2, B empty, C 1, D 2, E 1
        QTest::newRow("area ascending: empty first, ties in catalogue order")
            << int(CropField::fField) << false
            << QStringList{u"B"_qs, u"C"_qs, u"E"_qs, u"A"_qs, u"D"_qs};
        // Reversed means reversed throughout: equal areas come in backward catalogue order, D
        // before A and E before C, and the empty area moves to the end.
        QTest::newRow("area descending is the exact reverse")
            << int(CropField::fField) << true
            << QStringList{u"D"_qs, u"A"_qs, u"E"_qs, u"C"_qs, u"B"_qs};
        // E has no level name and comes first. ёлка and Ель are ordered as if ё were е, so к
        // before ь decides; яблоня precedes Яблоня because letters that differ only in case go
        // lower case first. Ordering by character codes would put the capitals first.
        QTest::newRow("level names by collation, case significant")
            << int(CropField::fLvlName) << false
            << QStringList{u"E"_qs, u"A"_qs, u"C"_qs, u"D"_qs, u"B"_qs};
        QTest::newRow("id descending") << int(CropField::fID) << true
                                       << QStringList{u"E"_qs, u"D"_qs, u"C"_qs, u"B"_qs, u"A"_qs};
    }
    void sort() {
        QFETCH(int, field);
        QFETCH(bool, descending);
        QFETCH(QStringList, order);
        Settings s;
        s.LvlLimit = 22;
        CropTable t(FormatSettings::russian());
        t.setLevelLimit(s.LvlLimit);
        load(t, {u"1|A|1|0|001:00|2|2|1|ёлка|"_qs, u"2|B|1|0|001:00||2|1|Яблоня|"_qs,
                 u"3|C|1|0|001:00|1|2|1|Ель|"_qs, u"4|D|1|0|001:00|2|2|1|яблоня|"_qs,
                 u"5|E|1|0|001:00|1|2|1||"_qs});
        // The cursor is placed on a row first, so the sort runs on a table that has a current row
        // to carry along.
        t.first();
        t.sort(CropField(field), descending);
        QCOMPARE(names(t), order);
    }

    void anEmptyTextSortsBeforeOneTheCollationIgnores() {
        // A control character weighs nothing in the collation; the empty name still comes first.
        CropTable t(FormatSettings::russian());
        // The control character has the smaller id. If the two names counted as equal, catalogue
        // order would put it first, so the expected order shows that the empty name is set apart
        // before the collation is asked.
        load(t, {u"1|\u0001|1|0|001:00|1|2|1|T|"_qs, u"2||1|0|001:00|1|2|1|T|"_qs});
        t.sort(CropField::fName, false);
        QCOMPARE(names(t), (QStringList{QString(), u"\u0001"_qs}));
        t.sort(CropField::fName, true);
        QCOMPARE(names(t), (QStringList{u"\u0001"_qs, QString()}));
    }

    // The cursor belongs to a row and not to a position: sorting by price moves A from the first
    // visible place to the second, and it stays current.
    void sortKeepsTheCurrentRowAndReordersHiddenRows() {
        Settings s;
        s.LvlLimit = 1;
        CropTable t(FormatSettings::russian());
        t.setLevelLimit(s.LvlLimit);
        load(t, {u"1|A|3|0|001:00|1|2|1|T|"_qs, u"2|B|1|0|001:00|1|2|5|T|"_qs,
                 u"3|C|2|0|001:00|1|2|1|T|"_qs});
        t.first();
        QCOMPARE(t.current().fName, u"A"_qs);
        t.sort(CropField::fPrice, false);
        QCOMPARE(t.current().fName, u"A"_qs);
        t.setLevelLimit(22);
        // B, hidden while the table was sorted, has the lowest price and appears in its sorted
        // place once the limit lets it through. A sort that touched only visible rows would leave
        // it elsewhere.
        QCOMPARE(names(t, true), (QStringList{u"B"_qs, u"C"_qs, u"A"_qs}));
    }

    void findName_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("found");
        QTest::newRow("case is ignored") << u"огу"_qs << u"Огурец"_qs;
        QTest::newRow("a longer key than the name does not match") << u"Огурцы"_qs << QString();
        QTest::newRow("a two-character key") << u"Ог"_qs << u"Огурец"_qs;
        // The search starts at the position it is given and that row itself is tried, so a key
        // being typed doesn't jump away from a crop that still fits.
        QTest::newRow("the current row wins when it matches") << u"Кл"_qs << u"Клубника"_qs;
        // Огурец stands first in the table but differs at the third letter, so the search goes on
        // to Огород.
        QTest::newRow("first match in table order otherwise") << u"ОГО"_qs << u"Огород"_qs;
        // An empty key is the beginning of every name, so the row tried first, the current one,
        // matches.
        QTest::newRow("an empty key matches the current row") << QString() << u"Клубника"_qs;
        // The letters гур occur inside Огурец, but only the beginning of a name is compared.
        QTest::newRow("no match") << u"гур"_qs << QString();
        QTest::newRow("hidden crops are not found") << u"Тык"_qs << QString();
    }
    void findName() {
        QFETCH(QString, key);
        QFETCH(QString, found);
        Settings s;
        s.LvlLimit = 5;
        CropTable t(FormatSettings::russian());
        t.setLevelLimit(s.LvlLimit);
        load(t, {u"3|Огурец|1|0|001:00|1|2|1|T|"_qs, u"4|Огород|1|0|001:00|1|2|1|T|"_qs,
                 u"5|Клубника|1|0|001:00|1|2|1|T|"_qs, u"6|Тыква|1|0|001:00|1|2|9|T|"_qs});
        t.first();
        // Visible positions count from 0, so 2 is the third visible row, Клубника. Тыква with
        // level 9 is over the limit of 5 and has no position.
        t.moveToVisible(2);
        const int pos = t.findName(key, t.currentVisiblePosition());
        // findName returns a visible position, which visibleRows() turns into a row of the table.
        // The negative result for no match must be tested first, as converting it to size_t would
        // give an enormous index.
        QCOMPARE(pos < 0 ? QString() : t.row(t.visibleRows()[size_t(pos)]).fName, found);
        QCOMPARE(t.current().fName, u"Клубника"_qs); // the search moves nothing
    }

    void batchSendsOneReset() {
        Settings s;
        s.LvlLimit = 22;
        CropTable t(FormatSettings::russian());
        t.setLevelLimit(s.LvlLimit);
        QSignalSpy resets(&t, &CropTable::reset);
        QSignalSpy rows(&t, &CropTable::rowChanged);
        {
            // The batch holds signals back for as long as it exists, so the inner braces are
            // essential: closing them destroys it and sends the one reset before the counts are
            // read. The separate changes to rows must not be reported besides.
            CropTable::BatchUpdate batch(t);
            load(t, {u"1|A|1|0|001:00|1|2|1|T|"_qs, u"2|B|1|0|001:00|1|2|1|T|"_qs});
            t.first();
            t.next();
        }
        QCOMPARE(resets.count(), 1);
        QCOMPARE(rows.count(), 0);
    }

    // A sort by a text is the collation's order, case significant, empty first, ties in
    // catalogue order.
    void aTextSortFollowsTheCollation() {
        // Texts that differ in case, in ё and е, and empty ones, many repeated.
        const QStringList pool = {u"яблоко"_qs, u"Яблоко"_qs, u"арбуз"_qs, u"Арбуз"_qs,
                                  u"ёж"_qs,     u"еж"_qs,     u"Ель"_qs,   QString()};
        QStringList lines;
        for (int id = 1; id <= 2500; ++id) {
            // Names, times and level names repeat with different periods, so each sort meets many
            // ties. Id 1 gives "1|Яблоко1|1|0|001:00|1|1|1|яблоко|". An empty name gets no digit,
            // so it stays empty.
            const QString name = pool[id % pool.size()];
            lines << QStringLiteral("%1|%2|1|0|%3:00|1|1|1|%4|")
                         .arg(id)
                         .arg(name.isEmpty() ? name : name + QString::number(id % 7))
                         .arg(id % 13, 3, 10, QLatin1Char('0'))
                         .arg(pool[(id / 3) % pool.size()]);
        }
        const FormatSettings fs = FormatSettings::russian();
        CropTable t(fs);
        load(t, lines);
        t.setLevelLimit(22);
        const std::array<CropField, 3> fields = {CropField::fName, CropField::fTime,
                                                 CropField::fLvlName};
        // A collator with the table's own locale is built apart from the table and serves as the
        // measure for the order.
        QCollator collator(fs.locale);
        collator.setCaseSensitivity(Qt::CaseSensitive);
        for (CropField field : fields) {
            // Each sort starts from the order the previous one left. Ties must nevertheless come
            // out by id, which keeping the rows' present order among equals wouldn't achieve.
            t.sort(field, false);
            QStringList ascending;
            for (int i = 0; i < t.rowCount(); ++i)
                ascending << QString::number(*t.row(i).fID);
            // Comparing neighbours is enough: if each row comes strictly before the next by text
            // and then id, the whole table is in order.
            for (int i = 1; i < t.rowCount(); ++i) {
                const CropRow& p = t.row(i - 1);
                const CropRow& r = t.row(i);
                const QString& a = field == CropField::fName   ? p.fName
                                   : field == CropField::fTime ? p.fTime
                                                               : p.fLvlName;
                const QString& b = field == CropField::fName   ? r.fName
                                   : field == CropField::fTime ? r.fTime
                                                               : r.fLvlName;
                // Empty texts are ranked before the collator is asked: two empty ones are equal, a
                // single empty one comes first. Only two non-empty texts are compared by
                // collation.
                const int c = a.isEmpty() || b.isEmpty()
                                  ? (a.isEmpty() ? (b.isEmpty() ? 0 : -1) : 1)
                                  : collator.compare(a, b);
                // Lines were loaded with ids from 1 upwards, so the smaller id means the earlier
                // catalogue place. Requiring it for equal texts also rules out the same row
                // turning up twice.
                QVERIFY2(c < 0 || (c == 0 && *p.fID < *r.fID), qPrintable(a + u" / "_qs + b));
            }
            // Descending is the exact reverse.
            t.sort(field, true);
            // The rows are collected from the last to the first, so an exact reverse, ties
            // included, gives the very list of the ascending sort.
            QStringList descending;
            for (int i = t.rowCount() - 1; i >= 0; --i)
                descending << QString::number(*t.row(i).fID);
            QCOMPARE(descending, ascending);
        }
        // The table was loaded once before the loop; after six sorts it must still have all its
        // rows.
        QCOMPARE(t.rowCount(), 2500);
    }
};

QTEST_GUILESS_MAIN(TestCropTable)
#include "tst_croptable.moc"
