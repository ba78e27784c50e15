// The crop table: catalogue lines, the level filter, the cursor, the sort and the locate.
#include "base/error.h"
#include "crops/catalogue.h"
#include "crops/croptable.h"
#include "testsupport.h"

#include <QCollator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tillmark;

namespace {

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

void load(CropTable& t, const QStringList& lines) {
    for (const QString& l : lines)
        loadCatalogueLine(t, l);
}

} // namespace

class TestCropTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cuttingLines() {
        Settings s;
        CropTable t(FormatSettings::russian());
        t.setLevelLimit(s.LvlLimit);
        loadCatalogueLine(t, u"3|Огурец|12,5|0|008:30|1|4|2|Горошиносчитатель|"_qs);
        const CropRow& r = t.current();
        QCOMPARE(r.fID.value(), 3);
        QCOMPARE(r.fName, u"Огурец"_qs);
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
        QTest::newRow("no final separator empties the last field")
            << u"1|A|1|0|001:00|1|2|3|Title"_qs << u"A"_qs << QString() << true;
        QTest::newRow("a missing separator empties every later field")
            << u"5|Клубника"_qs << QString() << QString() << false;
        QTest::newRow("an empty line gives an empty row")
            << QString() << QString() << QString() << false;
        QTest::newRow("text after the ninth separator is ignored")
            << u"1|A|1|0|001:00|1|2|3|T|extra|"_qs << u"A"_qs << u"T"_qs << true;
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
        const QString line = u"1|A|"_qs + price + u"|"_qs + price + u"|001:00|1|2|3|T|"_qs;
        if (!ok) {
            try {
                loadCatalogueLine(t, line);
                QFAIL("no error");
            } catch (const Error& e) {
                QCOMPARE(e.message(),
                         u"'10.5' is not a valid floating point value for field 'fShPrice'"_qs);
            }
            return;
        }
        loadCatalogueLine(t, line);
        QCOMPARE(t.current().fPrice.value(), 10.5);
        QCOMPARE(t.current().fRenta.value(), 10.5);
    }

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
        QCOMPARE(LoadCatalogue(t, dir.path()), LoadOutcome::FileMissing);
        test::writeFile(
            dir.filePath(u"Data.kvt"_qs),
            test::cp1251(
                u"1|Морковь|2|0|002:00|1|2|1|Т|\r\n2|Салат|3|0|001:30|1|2|1|Т|\r\n3|Лук|3|0|001:30|z|2|1|Т|\r\n"_qs));
        QVERIFY_THROWS_EXCEPTION(Error, LoadCatalogue(t, dir.path()));
        QCOMPARE(t.rowCount(), 3); // the failing line's row exists, later lines were not read
        QCOMPARE(names(t).mid(0, 2), (QStringList{u"Морковь"_qs, u"Салат"_qs}));
    }

    void levelFilter() {
        Settings s;
        CropTable t(FormatSettings::russian());
        t.setLevelLimit(s.LvlLimit);
        load(t, {u"1|A|1|0|001:00|1|2|11|T|"_qs, u"2|B|1|0|001:00|1|2|12|T|"_qs});
        QCOMPARE(t.visibleCount(), 0); // a new table's limit is 0
        t.setLevelLimit(11);
        QCOMPARE(names(t, true), QStringList{u"A"_qs});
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
        load(t, {u"1|A|1|0|001:00|1|2|1|T|"_qs, u"2|B|1|0|001:00|1|2|30|T|"_qs,
                 u"3|C|1|0|001:00|1|2|2|T|"_qs});
        t.first();
        QVERIFY(!t.eof());
        QCOMPARE(t.current().fName, u"A"_qs);
        t.next();
        QCOMPARE(t.current().fName, u"C"_qs); // the hidden B is skipped
        t.next();
        QVERIFY(t.eof());
        QCOMPARE(t.current().fName, u"C"_qs); // stays on the last visible row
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
        QTest::newRow("area descending is the exact reverse")
            << int(CropField::fField) << true
            << QStringList{u"D"_qs, u"A"_qs, u"E"_qs, u"C"_qs, u"B"_qs};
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
        t.first();
        t.sort(CropField(field), descending);
        QCOMPARE(names(t), order);
    }

    void aSortAfterMoreRowsStillFollowsTheTexts() {
        // The collation order is kept between sorts; rows added later must take their place.
        Settings s;
        s.LvlLimit = 22;
        CropTable t(FormatSettings::russian());
        t.setLevelLimit(s.LvlLimit);
        load(t, {u"1|Яблоко|1|0|001:00|1|2|1|T|"_qs, u"2|Вишня|1|0|001:00|1|2|1|T|"_qs});
        t.sort(CropField::fName, false);
        QCOMPARE(names(t), (QStringList{u"Вишня"_qs, u"Яблоко"_qs}));
        load(t, {u"3|Арбуз|1|0|001:00|1|2|1|T|"_qs, u"4|Груша|1|0|001:00|1|2|1|T|"_qs});
        t.sort(CropField::fName, false);
        QCOMPARE(names(t), (QStringList{u"Арбуз"_qs, u"Вишня"_qs, u"Груша"_qs, u"Яблоко"_qs}));
        t.sort(CropField::fName, true);
        QCOMPARE(names(t), (QStringList{u"Яблоко"_qs, u"Груша"_qs, u"Вишня"_qs, u"Арбуз"_qs}));
    }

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
        QCOMPARE(names(t, true), (QStringList{u"B"_qs, u"C"_qs, u"A"_qs}));
    }

    void locate_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("current");
        QTest::newRow("case is ignored") << u"огу"_qs << true << u"Огурец"_qs;
        QTest::newRow("a longer key than the name does not match")
            << u"Огурцы"_qs << false << u"Клубника"_qs;
        QTest::newRow("a two-character key") << u"Ог"_qs << true << u"Огурец"_qs;
        QTest::newRow("the current row wins when it matches") << u"Кл"_qs << true << u"Клубника"_qs;
        QTest::newRow("first match in table order otherwise") << u"ОГО"_qs << true << u"Огород"_qs;
        QTest::newRow("an empty key matches the current row")
            << QString() << true << u"Клубника"_qs;
        QTest::newRow("no match leaves the cursor") << u"гур"_qs << false << u"Клубника"_qs;
        QTest::newRow("hidden crops are not found") << u"Тык"_qs << false << u"Клубника"_qs;
    }
    void locate() {
        QFETCH(QString, key);
        QFETCH(bool, found);
        QFETCH(QString, current);
        Settings s;
        s.LvlLimit = 5;
        CropTable t(FormatSettings::russian());
        t.setLevelLimit(s.LvlLimit);
        load(t, {u"3|Огурец|1|0|001:00|1|2|1|T|"_qs, u"4|Огород|1|0|001:00|1|2|1|T|"_qs,
                 u"5|Клубника|1|0|001:00|1|2|1|T|"_qs, u"6|Тыква|1|0|001:00|1|2|9|T|"_qs});
        t.first();
        t.moveToVisible(2);
        QSignalSpy aboutToMove(&t, &CropTable::aboutToMove);
        QCOMPARE(t.locateName(key), found);
        QCOMPARE(t.current().fName, current);
        QVERIFY(aboutToMove.count() >= 1); // a pending edit is stored before the search
    }

    void batchSendsOneReset() {
        Settings s;
        s.LvlLimit = 22;
        CropTable t(FormatSettings::russian());
        t.setLevelLimit(s.LvlLimit);
        QSignalSpy resets(&t, &CropTable::reset);
        QSignalSpy rows(&t, &CropTable::rowChanged);
        {
            CropTable::BatchUpdate batch(t);
            load(t, {u"1|A|1|0|001:00|1|2|1|T|"_qs, u"2|B|1|0|001:00|1|2|1|T|"_qs});
            t.first();
            t.next();
        }
        QCOMPARE(resets.count(), 1);
        QCOMPARE(rows.count(), 0);
    }

    void aTextOrderWorkedOutAheadSortsAsOneWorkedOutAtTheSort_data() {
        QTest::addColumn<bool>("renamed");
        QTest::newRow("texts as loaded") << false;
        QTest::newRow("a name changed after the order was worked out") << true;
    }
    void aTextOrderWorkedOutAheadSortsAsOneWorkedOutAtTheSort() {
        QFETCH(bool, renamed);
        // Above the size from which the order is worked out ahead; names that differ in case,
        // in ё and е, and empty ones.
        const QStringList pool = {u"яблоко"_qs, u"Яблоко"_qs, u"арбуз"_qs, u"Арбуз"_qs,
                                  u"ёж"_qs,     u"еж"_qs,     u"Ель"_qs,   QString()};
        QStringList lines;
        for (int id = 1; id <= 2500; ++id) {
            const QString name = pool[id % pool.size()];
            lines << QStringLiteral("%1|%2|1|0|%3:00|1|1|1|%4|")
                         .arg(id)
                         .arg(name.isEmpty() ? name : name + QString::number(id % 7))
                         .arg(id % 13, 3, 10, QLatin1Char('0'))
                         .arg(pool[(id / 3) % pool.size()]);
        }
        const FormatSettings fs = FormatSettings::russian();
        CropTable ahead(fs), atSort(fs);
        load(ahead, lines);
        load(atSort, lines);
        ahead.prepareTextOrder();
        for (CropTable* t : {&ahead, &atSort}) {
            t->setLevelLimit(22);
            t->first();
            if (renamed) {
                t->moveToVisible(4);
                t->setFieldText(CropField::fName, u"Ааа"_qs);
            }
        }
        for (CropField field : {CropField::fName, CropField::fTime, CropField::fLvlName}) {
            for (bool descending : {false, true}) {
                ahead.sort(field, descending);
                atSort.sort(field, descending);
                QList<int> a, b;
                for (int i = 0; i < ahead.rowCount(); ++i) {
                    a << *ahead.row(i).fID;
                    b << *atSort.row(i).fID;
                }
                QCOMPARE(a, b);
            }
        }
        // And the order is the collation's, with ties in catalogue order.
        ahead.sort(CropField::fName, false);
        QCollator collator(fs.locale);
        collator.setCaseSensitivity(Qt::CaseSensitive);
        for (int i = 1; i < ahead.rowCount(); ++i) {
            const CropRow& p = ahead.row(i - 1);
            const CropRow& r = ahead.row(i);
            const int c = p.fName.isEmpty() || r.fName.isEmpty()
                              ? (p.fName.isEmpty() ? (r.fName.isEmpty() ? 0 : -1) : 1)
                              : collator.compare(p.fName, r.fName);
            QVERIFY2(c < 0 || (c == 0 && *p.fID < *r.fID),
                     qPrintable(p.fName + u" / "_qs + r.fName));
        }
        QCOMPARE(ahead.row(0).fName, QString());
        if (renamed)
            QVERIFY(names(ahead).contains(u"Ааа"_qs));
    }
};

QTEST_GUILESS_MAIN(TestCropTable)
#include "tst_croptable.moc"
