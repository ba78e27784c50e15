// SPDX-License-Identifier: GPL-3.0-or-later
// Effective growth time and profitability in extended arithmetic.
#include "base/error.h"
#include "base/textfile.h"
#include "cataloguelines.h"
#include "crops/catalogue.h"
#include "crops/profit.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tillmark;

namespace {

// The percentages default to 0, which leaves the hours as they are, so a test names just the slots
// it needs. The limit of 22 matters only where a test copies it into its table with setLevelLimit.
Settings withResearch(int poliv, int id1 = 0, int p1 = 0, int id2 = 0, int p2 = 0) {
    Settings s;
    s.Poliv = poliv;
    s.ResID1 = id1;
    s.ResProc1 = p1;
    s.ResID2 = id2;
    s.ResProc2 = p2;
    s.LvlLimit = 22;
    return s;
}

// Takes the real route: a catalogue line is loaded, then pricing its row computes the
// profitability. The catalogue line holds area before yield, the reverse of the parameters here,
// so swapping the two appended numbers would go unnoticed until results differ.
double programRenta(const QString& time, double price, int yield, int area, int poliv) {
    const Settings s = withResearch(poliv);
    CropTable table(FormatSettings::russian());
    loadCatalogueLine(table, u"7|Лук|0|0|"_qs + time + u"|"_qs + QString::number(area) + u"|"_qs +
                                 QString::number(yield) + u"|1|Салатомешатель|"_qs);
    table.setPrice(price, s);
    return table.current().fRenta.value_or(-1);
}

/** What the price hook stores for the row as it stands now, worked out on a copy. */
double hookRenta(CropRow row, const Settings& s, const FormatSettings& fs) {
    row.fRenta.reset();
    mdMainfPriceChange(row, s, fs);
    return row.fRenta.value_or(-1);
}

} // namespace

// Slots ending in _data fill the table of cases for the slot of the same name, which QtTest then
// runs once per row. The slots share no members: each builds its own settings and, where it needs
// one, its own table, so they can run alone or in another order.
class TestProfit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected hours come from a daily walk: multiply the remaining hours by (95 - poliv) /
    // 100; if more than 24 are left, a day passes and the rest is cut again. For 72 h without
    // watering: 72 * 0.95 = 68.4, leaving 44.4; 44.4 * 0.95 = 42.18, leaving 18.18; 18.18 * 0.95 =
    // 17.271. Two full days plus 17.271 make 65.271.
    void growHours_data() {
        QTest::addColumn<double>("base");
        QTest::addColumn<int>("poliv");
        QTest::addColumn<int>("res1");
        QTest::addColumn<int>("res2");
        QTest::addColumn<double>("expected");
        QTest::newRow("72 h without watering needs three cuts") << 72.0 << 0 << 0 << 0 << 65.271;
        QTest::newRow("72 h with watering 20") << 72.0 << 20 << 0 << 0 << 46.5;
        QTest::newRow("8.5 h completes in one cut") << 8.5 << 0 << 0 << 0 << 8.075;
        // 30 * 0.8 is exactly 24, the boundary: the crop is done within that day, and no further
        // day with a rest of zero begins.
        QTest::newRow("a cut to exactly 24 h completes that day") << 30.0 << 15 << 0 << 0 << 24.0;
        QTest::newRow("zero hours") << 0.0 << 0 << 0 << 0 << 0.0;
        // Research shortens the base time before the daily walk: 10 * 0.5 = 5, then 5 * 0.75 =
        // 3.75.
        QTest::newRow("research 50 then watering 20") << 10.0 << 20 << 50 << 0 << 3.75;
        // The percentages multiply rather than add up: 10 * 0.5 * 0.8 = 4, then 4 * 0.75 = 3.
        // Adding 50 and 20 to 70 would give 2.25.
        QTest::newRow("two slots apply one after the other") << 10.0 << 20 << 50 << 20 << 3.0;
    }
    void growHours() {
        QFETCH(double, base);
        QFETCH(int, poliv);
        QFETCH(int, res1);
        QFETCH(int, res2);
        QFETCH(double, expected);
        // Both slots name crop 7, the crop asked for below, so a row's two percentages both count;
        // a 0 leaves its slot without effect.
        const Settings s = withResearch(poliv, 7, res1, 7, res2);
        // On failure the result is printed with 17 significant digits, enough to tell any two
        // doubles apart.
        QVERIFY2(qAbs(GrowHours(7, base, s) - expected) < 1e-9,
                 qPrintable(QString::number(GrowHours(7, base, s), 'g', 17)));
    }

    void researchOnAnotherCropChangesNothing() {
        QCOMPARE(GrowHours(8, 10.0, withResearch(0, 7, 50)), GrowHours(8, 10.0, withResearch(0)));
    }

    void outOfRangeWateringAlwaysEnds() {
        // A factor of exactly 1 takes whole days until the rest completes the crop.
        QCOMPARE(GrowHours(1, 999.0, withResearch(-5)), 999.0);
        // 95 and above cuts the time to nothing or less in the first pass.
        QCOMPARE(GrowHours(1, 999.0, withResearch(95)), 0.0);
        // The factor is (95 - 200) / 100 = -1.05, so the first pass gives about -1049 hours. That
        // is not above 24, so the walk ends there and the negative value is returned as it is.
        QVERIFY(GrowHours(1, 999.0, withResearch(200)) < 0);
        // Below -5 the rest would grow forever; the bounded walk ends with at least the base.
        QVERIFY(GrowHours(1, 999.0, withResearch(-50)) >= 999.0);
        // The smallest int also guards the factor's arithmetic: 95 minus this value does not fit
        // in an int.
        QVERIFY(GrowHours(1, 10.0, withResearch(std::numeric_limits<int>::min())) >= 10.0);
    }

    // The expected values follow (yield - 1) * price * 24 / ((hours + 0.03) * area), rounded to
    // two decimals, with hours as GrowHours gives them. For the first row: 4 * 10 * 24 = 960,
    // divided by 65.301 * 2, is 7.35.
    void renta_data() {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("yield");
        QTest::addColumn<QString>("area");
        QTest::addColumn<int>("poliv");
        QTest::addColumn<int>("research");
        QTest::addColumn<double>("renta");
        QTest::newRow("72 h, price 10, yield 5, area 2")
            << u"072:00"_qs << u"10"_qs << u"5"_qs << u"2"_qs << 0 << 0 << 7.35;
        QTest::newRow("the same with watering 20")
            << u"072:00"_qs << u"10"_qs << u"5"_qs << u"2"_qs << 20 << 0 << 10.32;
        QTest::newRow("10 h researched by half, watering 20")
            << u"010:00"_qs << u"10"_qs << u"5"_qs << u"1"_qs << 20 << 50 << 253.97;
        // The 0.03 added to the hours keeps the divisor above zero: 3 * 7 * 24 = 504, and 504 /
        // 0.03 = 16800.
        QTest::newRow("zero time stays finite")
            << u"000:00"_qs << u"7"_qs << u"4"_qs << u"1"_qs << 0 << 0 << 16800.0;
        QTest::newRow("yield 1 earns nothing")
            << u"010:00"_qs << u"10"_qs << u"1"_qs << u"1"_qs << 0 << 0 << 0.0;
        // An empty yield counts as 0, so the factor yield - 1 is -1: -240 / 9.53 = -25.18.
        QTest::newRow("empty yield goes negative")
            << u"010:00"_qs << u"10"_qs << QString() << u"1"_qs << 0 << 0 << -25.18;
        QTest::newRow("empty price earns nothing")
            << u"010:00"_qs << QString() << u"5"_qs << u"1"_qs << 0 << 0 << 0.0;
        QTest::newRow("minutes count for the profitability")
            << u"072:45"_qs << u"10"_qs << u"5"_qs << u"2"_qs << 0 << 0 << 7.28;
        // Results in which extended precision and plain double part (double in brackets).
        QTest::newRow("extended: 028:12, 789,49, yield 3, area 4, watering 10 (394,74)")
            << u"028:12"_qs << u"789,49"_qs << u"3"_qs << u"4"_qs << 10 << 0 << 394.75;
        // These cases sit on a rounding tie, where the last bits decide the second decimal. Here
        // 29.4 * 0.75 + 0.03 = 22.08 hours, and 449.65 * 24 / (22.08 * 2) is 244.375 on paper.
        // Extended precision lands on 244.38, plain double on 244.37.
        QTest::newRow("extended: 029:24, 449,65, yield 2, area 2, watering 20 (244,37)")
            << u"029:24"_qs << u"449,65"_qs << u"2"_qs << u"2"_qs << 20 << 0 << 244.38;
        QTest::newRow("extended: 071:12, 80,76, yield 3, area 1, watering 20 (84,13)")
            << u"071:12"_qs << u"80,76"_qs << u"3"_qs << u"1"_qs << 20 << 0 << 84.12;
        // Extended precision does not simply round ties up: 200.4 * 24 / 46.08 is 104.375 on
        // paper, and the expected result is the lower neighbour.
        QTest::newRow("extended: 071:12, 200,4, yield 2, area 1, watering 20 (104,38)")
            << u"071:12"_qs << u"200,4"_qs << u"2"_qs << u"1"_qs << 20 << 0 << 104.37;
        QTest::newRow("extended: 092:48, 988,03, yield 5, area 4, watering 20 (425,88)")
            << u"092:48"_qs << u"988,03"_qs << u"5"_qs << u"4"_qs << 20 << 0 << 425.87;
    }
    void renta() {
        QFETCH(QString, time);
        QFETCH(QString, price);
        QFETCH(QString, yield);
        QFETCH(QString, area);
        QFETCH(int, poliv);
        QFETCH(int, research);
        QFETCH(double, renta);
        // The research is tied to crop 7 because the line loaded below carries that number; with
        // another number the percentage would have no effect.
        const Settings s = withResearch(poliv, 7, research);
        CropTable table(FormatSettings::russian());
        table.setLevelLimit(s.LvlLimit);
        loadCatalogueLine(table, u"7|Лук|0|0|"_qs + time + u"|"_qs + area + u"|"_qs + yield +
                                     u"|1|Салатомешатель|"_qs);
        // The price goes in as text, so a value such as 789,49 is read with the decimal comma of
        // the table's own format settings.
        table.setPriceText(price, s);
        QCOMPARE(table.current().fRenta.value_or(-1), renta);
    }

    // Inputs where the two precisions part are common enough to find by walking a grid; on
    // each, the program gives the extended result.
    void extendedResultsWherePlainDoubleDiffers() {
        int differing = 0;
        for (int h = 1; h < 120; h += 7)
            for (int m = 0; m < 60; m += 6)
                for (int cents = 100; cents < 100000; cents += 97)
                    for (const int poliv : {0, 10, 20}) {
                        const double price = cents / 100.0;
                        // Yield runs from 2 to 6 and area from 1 to 4. A yield of 1 would make
                        // each result 0, and an area of 0 would raise a division error instead of
                        // giving a number to compare.
                        const int yield = 2 + cents % 5;
                        const int area = 1 + cents % 4;
                        const double extended =
                            test::rentaIn<long double>(h, m, price, yield, area, poliv);
                        // Points where both precisions agree are skipped before a table is built.
                        // The grid has over half a million points, so loading and pricing a row
                        // for each would be slow.
                        if (extended == test::rentaIn<double>(h, m, price, yield, area, poliv))
                            continue;
                        ++differing;
                        // Hours are padded to three digits, 8 becoming 008, because the program
                        // takes the first three characters as the hours.
                        const QString time = QStringLiteral("%1:%2")
                                                 .arg(h, 3, 10, QLatin1Char('0'))
                                                 .arg(m, 2, 10, QLatin1Char('0'));
                        QCOMPARE(programRenta(time, price, yield, area, poliv), extended);
                    }
        // Guards against a test that passes without checking anything: where long double is no
        // wider than double, the two calculations would agree throughout and the comparison above
        // would not run.
        QVERIFY2(differing >= 20, qPrintable(QString::number(differing)));
    }

    void arithmeticErrors_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        // The dividend decides the message: 4 * 10 * 24 = 960 over zero is a division by zero,
        // while a dividend of 0, from price 0 or yield 1, makes 0 / 0, an invalid operation.
        QTest::newRow("area 0 with a price divides by zero")
            << u"1|A|0|3|010:00|0|5|1|x|"_qs << u"10"_qs << u"Floating point division by zero"_qs;
        QTest::newRow("area 0 and price 0 is an invalid operation")
            << u"1|A|0|3|010:00|0|5|1|x|"_qs << u"0"_qs << u"Invalid floating point operation"_qs;
        QTest::newRow("empty area and yield 1 is an invalid operation")
            << u"1|A|0|3|010:00||1|1|x|"_qs << u"10"_qs << u"Invalid floating point operation"_qs;
        // The hours are cut by position and not at the colon, so 72:00 yields the three characters
        // 72: as its hours.
        QTest::newRow("hours written with two characters")
            << u"1|A|0|3|72:00|1|5|1|x|"_qs << u"10"_qs
            << u"'72:' is not a valid floating point value"_qs;
        // The minutes start at the fifth character; 072: has four, so an empty text is converted
        // and fails.
        QTest::newRow("a time shorter than five characters")
            << u"1|A|0|3|072:|1|5|1|x|"_qs << u"10"_qs
            << u"'' is not a valid floating point value"_qs;
    }
    void arithmeticErrors() {
        QFETCH(QString, line);
        QFETCH(QString, price);
        QFETCH(QString, message);
        const Settings s = withResearch(0);
        CropTable table(FormatSettings::russian());
        table.setLevelLimit(s.LvlLimit);
        loadCatalogueLine(table, line);
        try {
            table.setPriceText(price, s);
            // QFAIL leaves the test at once, so a price that raises nothing cannot go on to the
            // checks after the catch.
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), message);
        }
        // The price stays assigned; the profitability keeps the catalogue's value.
        QCOMPARE(table.current().fPrice.value_or(-1), price.toDouble());
        QCOMPARE(table.current().fRenta.value_or(-1), 3.0);
    }

    // An empty time skips the calculation without an error, so the loaded 12,5 survives the new
    // price. This differs from 000:00, which is computed, and from a time that is too short, which
    // raises.
    void emptyTimeLeavesRentaAlone() {
        const Settings s = withResearch(0);
        CropTable table(FormatSettings::russian());
        table.setLevelLimit(s.LvlLimit);
        loadCatalogueLine(table, u"1|A|5|12,5||1|5|1|x|"_qs);
        table.setPriceText(u"100"_qs, s);
        QCOMPARE(table.current().fRenta.value_or(-1), 12.5);
    }

    void recalcRefreshTouchesVisibleRowsOnly() {
        Settings s = withResearch(0);
        CropTable table(FormatSettings::russian());
        table.setLevelLimit(s.LvlLimit);
        loadCatalogueLine(table, u"1|A|10|1|072:00|2|5|5|x|"_qs);
        loadCatalogueLine(table, u"2|B|10|1|072:00|2|5|6|x|"_qs);
        // The rows have levels 5 and 6, so lowering the limit to 5 hides the second one after both
        // are loaded.
        table.setLevelLimit(5);
        s.Poliv = 20;
        RecalcRefresh(table, s);
        // Watering 20 gives 46.5 hours: 960 / (46.53 * 2) = 10.32. The hidden row has the same
        // figures, so it would show 10.32 too if the walk had reached it.
        QCOMPARE(table.row(0).fRenta.value_or(-1), 10.32);
        QCOMPARE(table.row(1).fRenta.value_or(-1), 1.0);
        QCOMPARE(table.currentIndex(), 0); // the walk ends on the last visible row
        QVERIFY(table.eof());
    }

    void recalcRefreshStopsOnTheRowThatFails() {
        const Settings s = withResearch(0);
        CropTable table(FormatSettings::russian());
        table.setLevelLimit(s.LvlLimit);
        loadCatalogueLine(table, u"1|A|10|1|072:00|2|5|1|x|"_qs);
        // The hours 0x1 must be refused as text and not read as a hexadecimal 1.
        loadCatalogueLine(table, u"2|B|10|2|0x1:00|2|5|1|x|"_qs);
        loadCatalogueLine(table, u"3|C|10|3|072:00|2|5|1|x|"_qs);
        table.first();
        QString raised;
        try {
            RecalcRefresh(table, s);
        } catch (const Error& e) {
            raised = e.message();
        }
        QCOMPARE(raised, u"'0x1' is not a valid floating point value"_qs);
        // Rows handled before the failure keep their new value; nothing is rolled back.
        QCOMPARE(table.row(0).fRenta.value_or(-1),
                 hookRenta(table.row(0), s, table.formatSettings()));
        QCOMPARE(table.row(2).fRenta.value_or(-1), 3.0); // not reached
        // The cursor stays on the failing row, and since the walk broke off there, the end of the
        // table was not reached.
        QCOMPARE(table.currentIndex(), 1);
        QVERIFY(!table.eof());
    }

    void aNewGrowthTimeCountsAtTheNextPrice() {
        const Settings s = withResearch(0);
        CropTable table(FormatSettings::russian());
        table.setLevelLimit(s.LvlLimit);
        loadCatalogueLine(table, u"1|A|10|1|072:00|2|5|1|x|"_qs);
        table.first();
        table.setPriceText(u"10"_qs, s);
        const double before = table.current().fRenta.value_or(-1);
        table.setFieldText(CropField::fTime, u"010:30"_qs);
        // The same price is given again, so the time alone can change the result: 72 h gives 7.35,
        // while 10.5 h gives 960 / (10.005 * 2) = 47.98. A reading of the old time kept by the row
        // would fail here.
        table.setPriceText(u"10"_qs, s);
        QVERIFY(table.current().fRenta.value_or(-1) != before);
        QCOMPARE(table.current().fRenta.value_or(-1),
                 hookRenta(table.current(), s, table.formatSettings()));
    }

    // A catalogue loaded from its file prices as one loaded line by line: each growth time gives
    // the same profitability or the same message, also one changed after the load.
    void aGrowthTimeReadAtTheLoadPricesAsOneReadAtThePrice_data() {
        QTest::addColumn<bool>("pointSystem");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("error");
        for (bool point : {false, true}) {
            const char* system = point ? "point system" : "comma system";
            const QString sep = point ? u"."_qs : u","_qs;
            QTest::addRow("%s, hhh:mm", system) << point << u"072:30"_qs << QString();
            QTest::addRow("%s, a time shorter than hhh:mm", system)
                << point << u"5:07"_qs << u"'5:0' is not a valid floating point value"_qs;
            QTest::addRow("%s, blanks around the hours", system)
                << point << u" 7 :05"_qs << QString();
            // The separator fits inside the three characters for the hours: 1,5 is one and a half
            // hours, and with 30 minutes the time is 2 h.
            QTest::addRow("%s, a separator in the hours", system)
                << point << (u"1"_qs + sep + u"5:30"_qs) << QString();
            QTest::addRow("%s, hours not a number", system)
                << point << u"abc:10"_qs << u"'abc' is not a valid floating point value"_qs;
            QTest::addRow("%s, minutes not a number", system)
                << point << u"010:x5"_qs << u"'x5' is not a valid floating point value"_qs;
            QTest::addRow("%s, no minutes after the colon", system)
                << point << u"010:"_qs << u"'' is not a valid floating point value"_qs;
        }
    }
    void aGrowthTimeReadAtTheLoadPricesAsOneReadAtThePrice() {
        QFETCH(bool, pointSystem);
        QFETCH(QString, time);
        QFETCH(QString, error);
        const FormatSettings fs =
            pointSystem ? FormatSettings::withPoint() : FormatSettings::russian();
        // Research belongs to crop 2 only, so the first row is priced with watering alone and the
        // second with watering and research.
        const Settings s = withResearch(20, 2, 30);
        // A single arg call fills both %1 places, so the two rows carry the same time.
        const QString lines = u"1|A|10|1|%1|2|5|1|x|\r\n2|B|10|1|%1|3|4|1|x|\r\n"_qs.arg(time);
        CropTable fromFile(fs), byLine(fs);
        QTemporaryDir dir;
        test::writeFile(dir.filePath(u"Data.kvt"_qs), encodeCp1251(lines));
        QCOMPARE(LoadCatalogue(fromFile, dir.path()), LoadOutcome::Done);
        // The text ends with a line break, so splitting leaves an empty last part, which must not
        // be loaded as a row.
        for (const QString& line : lines.split(u"\r\n"_qs, Qt::SkipEmptyParts))
            loadCatalogueLine(byLine, line);
        for (CropTable* t : {&fromFile, &byLine})
            t->setLevelLimit(22);
        for (int row : {0, 1}) {
            fromFile.moveToVisible(row);
            byLine.moveToVisible(row);
            // An empty expected text means that no error may be raised. When there is one, both
            // ways of loading must give the same message, and the comparison of fRenta below then
            // covers what the failed pricing left behind.
            QCOMPARE(test::errorOf([&] { fromFile.setPriceText(u"12"_qs, s); }), error);
            QCOMPARE(test::errorOf([&] { byLine.setPriceText(u"12"_qs, s); }), error);
            QCOMPARE(fromFile.current().fRenta, byLine.current().fRenta);
        }
        // A time given later is read at the next price.
        fromFile.moveToVisible(1);
        // The time was already read from the file, so this checks that the changed field replaces
        // that earlier reading.
        fromFile.setFieldText(CropField::fTime, u"010:30"_qs);
        fromFile.setPriceText(u"12"_qs, s);
        QCOMPARE(fromFile.current().fRenta.value_or(-1), hookRenta(fromFile.current(), s, fs));
    }

    void recalcRefreshWithNothingVisibleChangesNothing() {
        Settings s = withResearch(20);
        // The row's level is 5, so a limit of 0 hides it. If it were still visited, watering 20
        // would turn its 1 into 10.32.
        s.LvlLimit = 0;
        CropTable table(FormatSettings::russian());
        table.setLevelLimit(s.LvlLimit);
        loadCatalogueLine(table, u"1|A|10|1|072:00|2|5|5|x|"_qs);
        RecalcRefresh(table, s);
        // rowCount includes hidden rows, so the row is still there although the filter shows none.
        QCOMPARE(table.rowCount(), 1);
        QCOMPARE(table.row(0).fRenta.value_or(-1), 1.0);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestProfit)
#include "tst_profit.moc"
