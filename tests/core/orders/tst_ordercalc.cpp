// SPDX-License-Identifier: GPL-3.0-or-later
// The customer order calculator: reading order lines, points, the verdict and the offer scan.
#include "cataloguelines.h"
#include "crops/croptable.h"
#include "orders/ordercalc.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace tillmark;
using namespace Qt::StringLiterals;

namespace {

// The fields that count here are the price 12,5, the growth time 008:30, the area 1 and the level
// 2. Eight and a half hours are 51 ten-minute units, so one cucumber weighs 51 in the points sum.
const QString kCucumber = u"3|Огурец|12,5|0|008:30|1|4|2|Горошиносчитатель|"_s;
// Twelve hours are 72 ten-minute units, and area 2 doubles them to 144 per strawberry.
const QString kStrawberry = u"5|Клубника|30|0|012:00|2|5|3|Помидорный дилер|"_s;

// A crop table over literal catalogue lines, at a level limit, with the first row current.
struct Fixture {
    // The level limit is set before the lines load, and the cursor is then put on the first row.
    // CalcOrder starts its search from the current row, so the tests need that known starting
    // point.
    explicit Fixture(const QStringList& lines, FormatSettings fs = FormatSettings::russian(),
                     int lvlLimit = 20) {
        settings.LvlLimit = lvlLimit;
        table = std::make_unique<CropTable>(std::move(fs));
        table->setLevelLimit(lvlLimit);
        for (const QString& l : lines)
            loadCatalogueLine(*table, l);
        table->first();
    }
    Settings settings;
    std::unique_ptr<CropTable> table;
};

// An order line that cannot be read or matched leaves no row, so an empty list here means that
// nothing was priced.
QStringList rowNames(const OrderResult& r) {
    QStringList out;
    for (const OrderRow& row : r.rows)
        out << row.name;
    return out;
}

using Cells = std::vector<std::array<QString, 4>>;

// Every cell of the result grid's rows, as the grid asks for them.
Cells orderResultCells(const OrderResult& result, const FormatSettings& fs) {
    // The row count covers more than the crops: a blank row and two totals follow them when the
    // totals were formed, and a single extra row when they were not.
    Cells cells(static_cast<size_t>(orderResultRowCount(result)));
    for (size_t row = 0; row < cells.size(); ++row)
        for (size_t col = 0; col < 4; ++col)
            cells[row][col] =
                orderResultCell(result, static_cast<int>(row), static_cast<int>(col), fs);
    return cells;
}

} // namespace

// The macro has to stand at global scope, hence the qualified name. It lets Rgb be a column type
// for the data rows and be read back with QFETCH.
Q_DECLARE_METATYPE(tillmark::Rgb)

class TestOrderCalc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls the _data slot first and then runs the test of the same name once per row.
    void twoCropOrder_data() {
        QTest::addColumn<bool>("point");
        QTest::newRow("with a decimal comma") << false;
        QTest::newRow("with a decimal point") << true;
    }
    // Prices a plain order from line text to grid cells: 5 x 12.5 = 62.5 and 2 x 30 = 60 make
    // 122.5. The numbers must be the same under both separators; the texts differ.
    void twoCropOrder() {
        QFETCH(bool, point);
        const FormatSettings fs = point ? FormatSettings::withPoint() : FormatSettings::russian();
        Fixture f({kCucumber, kStrawberry}, fs);
        const OrderResult r = CalcOrder(*f.table, {u"5x Огурец"_s, u"2x Клубника"_s}, 150);
        QCOMPARE(r.rows.size(), size_t(2));
        QCOMPARE(r.rows[0], (OrderRow{u"Огурец"_s, 5, 12.5, 62.5}));
        QCOMPARE(r.rows[1], (OrderRow{u"Клубника"_s, 2, 30, 60}));
        QCOMPARE(r.money, 122.5);
        // 543 / 500 is 1.086, which rounds to 1.
        QCOMPARE(r.points, qint64(1)); // 255 + 288 = 543 points sum
        QVERIFY(r.totalsFormed);
        QVERIFY(r.failure.isEmpty());
        QCOMPARE(r.sumText, point ? u"122.5 сТ."_s : u"122,5 сТ."_s);
        const QString c = point ? u"."_s : u","_s;
        // The columns are name, count, price and sum. The empty row separates the crops from the
        // totals, whose values stand in the last column. A null QString equals an empty one, so
        // the braces match blank cells.
        const Cells expected{{u"Огурец"_s, u"5"_s, u"12"_s + c + u"5"_s, u"62"_s + c + u"5"_s},
                             {u"Клубника"_s, u"2"_s, u"30"_s, u"60"_s},
                             {},
                             {u"Итого, очков:"_s, QString(), QString(), u"1"_s},
                             {u"Итого, сТ:"_s, QString(), QString(), u"122"_s + c + u"5"_s}};
        QCOMPARE(orderResultCells(r, fs), expected);
        // The cursor is left on the crop of the last priced line.
        QCOMPARE(f.table->current().fName, u"Клубника"_s);
    }

    // The percentage is the offer's distance from the total, divided by the total and rounded to a
    // whole number. The rows sit on both sides of each change of colour.
    void verdicts_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<double>("offer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rgb>("colour");
        const QStringList order{u"5x Огурец"_s, u"2x Клубника"_s};
        // (150 - 122.5) / 122.5 is 22.4 percent.
        QTest::newRow("an offer above the total is green")
            << u"30"_s << order << 150.0 << u"+ 22 %"_s << colours::clGreen;
        QTest::newRow("an equal offer takes the window-text colour")
            << u"30"_s << order << 122.5 << u"0 %"_s << colours::clWindowText;
        // 12.5 / 122.5 is 10.2 percent, which rounds down to 10 and so stays inside the amber
        // band.
        QTest::newRow("ten percent below is amber")
            << u"30"_s << order << 110.0 << u"- 10 %"_s << colours::amber;
        // 22.5 / 122.5 is 18.4 percent.
        QTest::newRow("eighteen percent below is red")
            << u"30"_s << order << 100.0 << u"- 18 %"_s << colours::clRed;
        // An offer of 0 stands for no offer: the text carries no minus sign, and the colour is
        // amber although a shortfall of 100 percent would otherwise be red.
        QTest::newRow("no offer is a hundred percent in amber")
            << u"30"_s << order << 0.0 << u"100 %"_s << colours::amber;
        // One Клубника at 100 makes a total of 100.
        const QStringList hundred{u"1x Клубника"_s};
        // The limit applies to the rounded percentage and includes 10; the next row, at 11, is the
        // first red one.
        QTest::newRow("90 against 100 rounds to 10: amber")
            << u"100"_s << hundred << 90.0 << u"- 10 %"_s << colours::amber;
        QTest::newRow("89 against 100 rounds to 11: red")
            << u"100"_s << hundred << 89.0 << u"- 11 %"_s << colours::clRed;
        // Sign and colour follow the unrounded difference. The 0.5 rounds away in the number, yet
        // the plus and the green remain.
        QTest::newRow("100.5 against 100: half a percent rounds to even zero, still green")
            << u"100"_s << hundred << 100.5 << u"+ 0 %"_s << colours::clGreen;
        // Zero against zero is answered before any division; a non-zero offer against a zero total
        // fails instead, as divisionByZero checks.
        QTest::newRow("an empty order with no offer is even")
            << u"30"_s << QStringList() << 0.0 << u"0 %"_s << colours::clWindowText;
    }
    void verdicts() {
        QFETCH(QString, price);
        QFETCH(QStringList, lines);
        QFETCH(double, offer);
        QFETCH(QString, text);
        QFETCH(Rgb, colour);
        // The price goes in as catalogue text, so a row can choose the order's total without a
        // second fixture.
        Fixture f({kCucumber, u"5|Клубника|"_s + price + u"|0|012:00|2|5|3|Т|"_s});
        const OrderResult r = CalcOrder(*f.table, lines, offer);
        // Checked first, because a failed percentage leaves the text empty and the next comparison
        // would then hide the cause.
        QVERIFY(r.verdictFormed);
        QCOMPARE(r.verdictText, text);
        QVERIFY(r.verdictColour == colour);
    }

    // Pins the components themselves, since verdicts compares against the same constant and would
    // not notice a changed value. The extra parentheses keep the commas of the braces from
    // splitting the macro argument.
    void amberIsItsOwnColour() { QVERIFY((colours::amber == Rgb{226, 154, 0})); }

    // A line reads as an integer, the first small Latin x, one character that is skipped, and a
    // key of up to three characters that must begin a crop's name. A count of 0 in the rows that
    // find nothing is a filler.
    void orderLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("count");
        QTest::newRow("case is ignored") << u"3x огу"_s << QStringList{u"Огурец"_s} << 3;
        QTest::newRow("only three characters of the name count")
            << u"3x Огурцы"_s << QStringList{u"Огурец"_s} << 3;
        QTest::newRow("a short name gives a short key")
            << u"5x Ог"_s << QStringList{u"Огурец"_s} << 5;
        // The skipped character is the О itself, so the key starts one letter late.
        QTest::newRow("the character after the x is passed over: key гур finds nothing")
            << u"5xОгурец"_s << QStringList() << 0;
        QTest::newRow("a non-breaking space after the x is passed over too")
            << u"5x\u00a0Огурец"_s << QStringList{u"Огурец"_s} << 5;
        // The text before the x is "5 ", and a trailing blank makes the integer conversion fail,
        // while leading blanks are accepted further down.
        QTest::newRow("a blank before the x is not part of an integer")
            << u"5 x Огурец"_s << QStringList() << 0;
        QTest::newRow("a capital X does not count") << u"5X Огурец"_s << QStringList() << 0;
        QTest::newRow("a Cyrillic х does not count") << u"5х Огурец"_s << QStringList() << 0;
        QTest::newRow("blanks before the count and a sign are allowed")
            << u"  +7x Клубника"_s << QStringList{u"Клубника"_s} << 7;
        // The sign is kept through the pricing: such a line takes 60 off the total.
        QTest::newRow("a negative count is a count")
            << u"-2x Клубника"_s << QStringList{u"Клубника"_s} << -2;
        // 2147483648 is 2^31, one more than a signed 32-bit integer holds.
        QTest::newRow("a count beyond 32 bits fails")
            << u"2147483648x Огурец"_s << QStringList() << 0;
        QTest::newRow("the largest 32-bit count reads")
            << u"2147483647x Огурец"_s << QStringList{u"Огурец"_s} << 2147483647;
        // The blank after the first x is skipped and the key becomes "xОг", which begins no crop
        // name.
        QTest::newRow("the first x decides") << u"4x xОгурец"_s << QStringList() << 0;
        QTest::newRow("an empty line fails") << QString() << QStringList() << 0;
        // The line contains no Latin x, so offer lines can stay in the text handed to CalcOrder
        // without being priced.
        QTest::newRow("the offer line fails") << u"Сумма: 1.250 сТ."_s << QStringList() << 0;
        // The fixture's pumpkin has level 30 against a limit of 20, so it is loaded but not
        // visible to the search.
        QTest::newRow("a crop above the level limit is not found")
            << u"1x Тыква"_s << QStringList() << 0;
        QTest::newRow("control characters are just characters")
            << u"1x \u0001\u0002\u0003"_s << QStringList() << 0;
        // The emoji takes two UTF-16 units. Skipping a single unit would leave half of it at the
        // start of the key.
        QTest::newRow("a character outside the code page is one position: the key is Огу")
            << u"5x😀Огурец"_s << QStringList{u"Огурец"_s} << 5;
        // Were the emoji dropped from the key, "Ог" would remain and find the cucumber.
        QTest::newRow("so it is one character of a key, too: Ог and one more find nothing")
            << u"5x Ог😀"_s << QStringList() << 0;
        QTest::newRow("a tab before the count is no blank")
            << u"\t5x Огурец"_s << QStringList() << 0;
        QTest::newRow("a lone surrogate in the key finds nothing")
            << u"1x "_s + QChar(0xD83D) + u"Ог"_s << QStringList() << 0;
    }
    void orderLines() {
        QFETCH(QString, line);
        QFETCH(QStringList, names);
        QFETCH(int, count);
        Fixture f({kCucumber, kStrawberry, u"26|Тыква|100|0|080:00|4|20|30|Т|"_s});
        const OrderResult r = CalcOrder(*f.table, {line}, 0);
        QCOMPARE(rowNames(r), names);
        // The count can be checked only where a row exists; front() on an empty vector is
        // undefined. The other lines must leave the total at zero.
        if (!names.isEmpty())
            QCOMPARE(r.rows.front().count, count);
        else
            QCOMPARE(r.money, 0.0);
    }

    // The points need both hours and minutes as numbers, so a crop whose time does not convert
    // cannot be priced even though its name and price are fine.
    void growthTimeMustBeNumeric_data() {
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("priced");
        QTest::newRow("an empty growth time fails the line") << QString() << false;
        QTest::newRow("letters in the hours fail the line") << u"abc:30"_s << false;
        QTest::newRow("a missing minutes part fails the line") << u"008"_s << false;
        QTest::newRow("blanks around the numbers are allowed") << u" 8 : 3"_s << true;
    }
    void growthTimeMustBeNumeric() {
        QFETCH(QString, time);
        QFETCH(bool, priced);
        // The strawberry comes first and is therefore current; the carrot has to be searched for.
        Fixture f({kStrawberry, u"7|Морковь|2|0|"_s + time + u"|1|2|1|Т|"_s});
        // The strawberry is current; a failing carrot must not leave the cursor on itself.
        const OrderResult r = CalcOrder(*f.table, {u"1x Мор"_s}, 0);
        QCOMPARE(r.rows.size(), size_t(priced ? 1 : 0));
        QCOMPARE(f.table->current().fName, priced ? u"Морковь"_s : u"Клубника"_s);
    }

    // The points sum is divided by about 500 and rounded once.
    void points_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("points");
        // The crop below has a time value of 1 (ten minutes) and area 1: count = points sum.
        QTest::newRow("543 gives 1") << 543 << qint64(1);
        // 750 / 500 would be exactly 1.5 and round to the even 2. The expected 1 shows that the
        // product falls just short of the half.
        QTest::newRow("750 gives 1: the scale lies below 0.002") << 750 << qint64(1);
        QTest::newRow("1250 gives 2") << 1250 << qint64(2);
        // 4750 / 500 is 9.5, between 9 and 10, and 10 is the even neighbour.
        QTest::newRow("4750 gives 10: an exact half goes to even") << 4750 << qint64(10);
        QTest::newRow("nothing gives 0") << 0 << qint64(0);
        // -2600 / 500 is -5.2.
        QTest::newRow("a negative sum gives negative points") << -2600 << qint64(-5);
    }
    void points() {
        QFETCH(int, count);
        QFETCH(qint64, points);
        Fixture f({u"1|Минутка|1|0|000:10|1|2|1|Т|"_s});
        // The count travels as text through the ordinary line reading, so zero and negative counts
        // are covered on that path as well.
        const OrderResult r = CalcOrder(*f.table, {QString::number(count) + u"x Мин"_s}, 0);
        QCOMPARE(r.points, points);
    }

    void pointsSumOverLines() {
        // 3 x 51 x 1 + 4 x 72 x 2 = 153 + 576 = 729 -> 1.458 -> 1; with two more lines 984 -> 2.
        Fixture f({kCucumber, kStrawberry});
        QCOMPARE(CalcOrder(*f.table, {u"3x Огу"_s, u"4x Клу"_s}, 0).points, qint64(1));
        // The third line adds 5 x 51 = 255 to 729, and the line with count 0 adds nothing.
        QCOMPARE(
            CalcOrder(*f.table, {u"3x Огу"_s, u"4x Клу"_s, u"5x Огу"_s, u"0x Огу"_s}, 0).points,
            qint64(2));
    }

    // Neither line holds a Latin x, so no row is made, but the totals and the sum text are still
    // formed, with zeros.
    void emptyOrder() {
        Fixture f({kCucumber, kStrawberry});
        // Moves off the first row, so that a cursor wrongly reset to the start would show in the
        // last check.
        f.table->next();
        const OrderResult r = CalcOrder(*f.table, {u""_s, u"ничего"_s}, 0);
        QVERIFY(r.rows.empty());
        QCOMPARE(r.points, qint64(0));
        QCOMPARE(r.money, 0.0);
        QCOMPARE(r.sumText, u"0 сТ."_s);
        const Cells expected{{},
                             {u"Итого, очков:"_s, QString(), QString(), u"0"_s},
                             {u"Итого, сТ:"_s, QString(), QString(), u"0"_s}};
        QCOMPARE(orderResultCells(r, FormatSettings::russian()), expected);
        QCOMPARE(f.table->current().fName, u"Клубника"_s); // the former row stays current
    }

    // A total of zero with a non-zero offer has no percentage. The total is zero either because
    // there are no rows or because the crops cost nothing.
    void divisionByZero_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<double>("offer");
        QTest::newRow("an offer against an empty order") << QStringList() << 10.0;
        QTest::newRow("an offer against crops priced 0") << QStringList{u"4x Бес"_s} << 5.0;
        QTest::newRow("a negative offer against nothing") << QStringList() << -5.0;
    }
    void divisionByZero() {
        QFETCH(QStringList, lines);
        QFETCH(double, offer);
        // The price field is empty, which counts as 0 and does not stop the line from being
        // priced.
        Fixture f({u"9|Бесплатно||0|001:00|1|2|1|Т|"_s});
        const OrderResult r = CalcOrder(*f.table, lines, offer);
        QCOMPARE(r.rows.size(), size_t(lines.size()));
        QVERIFY(r.totalsFormed);
        // The totals come before the percentage, so they survive its failure; the sum text and the
        // verdict stay empty.
        QVERIFY(!r.verdictFormed);
        QVERIFY(r.sumText.isEmpty());
        QVERIFY(r.verdictText.isEmpty());
        QCOMPARE(r.failure, u"Floating point division by zero"_s);
        // The blank row and both totals are still shown below the crops.
        QCOMPARE(orderResultCells(r, FormatSettings::russian()).size(), size_t(lines.size() + 3));
    }

    void arithmeticBeyondRange() {
        // A points sum beyond 64 bits: area 2^31 - 1 and time 999:99 on the largest count.
        Fixture f(
            {u"1|Поле|1|0|999:99|2147483647|1|1|Т|"_s, u"2|Дорогое|1e300|0|001:00|1|1|1|Т|"_s});
        // Count and area are both near 2^31 and the time is about 6000 units, which gives roughly
        // 2.8e22. Even divided by 500 that is far above the 64-bit limit of about 9.2e18.
        OrderResult r = CalcOrder(*f.table, {u"2147483647x Пол"_s}, 0);
        QCOMPARE(r.rows.size(), size_t(1));
        QVERIFY(!r.totalsFormed);
        QVERIFY(!r.verdictFormed);
        QCOMPARE(r.failure, u"Invalid floating point operation"_s);
        // The crop row and one more: without totals their rows are left out of the grid.
        QCOMPARE(orderResultCells(r, FormatSettings::russian()).size(), size_t(2));

        // A money sum beyond the double range stops the reading at that line.
        r = CalcOrder(*f.table, {u"1x Пол"_s, u"2147483647x Дор"_s, u"1x Пол"_s}, 0);
        // 2147483647 x 1e300 is about 2.1e309, above the double limit of about 1.8e308. The row
        // before it is kept, and the valid line after it is not read.
        QCOMPARE(rowNames(r), QStringList{u"Поле"_s});
        QVERIFY(!r.totalsFormed);
        QCOMPARE(r.failure, u"Floating point overflow"_s);

        // A percentage beyond 64 bits.
        r = CalcOrder(*f.table, {u"1x Пол"_s}, 1e18);
        // One field costs 1, so an offer of 1e18 is about 1e20 percent. The totals are already
        // formed by then and remain.
        QVERIFY(r.totalsFormed);
        QVERIFY(!r.verdictFormed);
        QCOMPARE(r.failure, u"Invalid floating point operation"_s);
    }

    // Three letters can fit several crops. The current row wins if it matches; otherwise the first
    // match in the table's present order is taken, so cursor and sorting both affect the result.
    void locateOrder() {
        Fixture f({u"3|Огурец|10|0|001:00|1|2|1|Т|"_s, kStrawberry,
                   u"4|Огуречник|20|0|001:00|1|2|1|Т|"_s});
        // Not current: the first matching row in the table's order.
        f.table->moveToVisible(1);
        // The full name Огуречник is cut to "Огу", which finds Огурец first. That row is then
        // current, so the second line stays on it.
        OrderResult r = CalcOrder(*f.table, {u"1x Огуречник"_s, u"2x Огу"_s}, 0);
        QCOMPARE(rowNames(r), (QStringList{u"Огурец"_s, u"Огурец"_s}));
        // Current and matching: it stays, and a second line with the key keeps it.
        f.table->moveToVisible(2);
        r = CalcOrder(*f.table, {u"1x Огурец"_s, u"2x огу"_s}, 0);
        QCOMPARE(rowNames(r), (QStringList{u"Огуречник"_s, u"Огуречник"_s}));
        // Three pieces at 20, the price of Огуречник.
        QCOMPARE(r.money, 60.0);
        // Sorting changes which comes first.
        f.table->sort(CropField::fName, true);
        f.table->first();
        f.table->moveToVisible(2);
        QCOMPARE(f.table->current().fName, u"Клубника"_s);
        r = CalcOrder(*f.table, {u"1x Огу"_s}, 0);
        QCOMPARE(rowNames(r), QStringList{u"Огуречник"_s});
    }

    void pendingEditStoredBeforeLocating() {
        Fixture f({kCucumber, kStrawberry});
        // The table emits aboutToMove before the cursor leaves a row. The order asks for the
        // second crop while the first is current, so the search has to move.
        QSignalSpy spy(f.table.get(), &CropTable::aboutToMove);
        CalcOrder(*f.table, {u"1x Клу"_s}, 0);
        QVERIFY(spy.count() >= 1);
    }

    // With 4090 blanks the 5 is character 4091, the x 4092, the skipped blank 4093 and the key
    // 4094 to 4096. With 4095 blanks the x falls on character 4097.
    void longAndManyLines_data() {
        QTest::addColumn<int>("blanks");
        QTest::addColumn<int>("rows");
        QTest::newRow("a line whose key ends at character 4096 is read") << 4090 << 1;
        QTest::newRow("an x beyond character 4096 is not seen") << 4095 << 0;
    }
    void longAndManyLines() {
        QFETCH(int, blanks);
        QFETCH(int, rows);
        Fixture f({kCucumber, kStrawberry});
        // The long tail pushes the line far past the limit in both rows and must not disturb what
        // was read before it.
        const QString line = QString(blanks, u' ') + u"5x Огурец"_s + QString(100000, u'z');
        QCOMPARE(CalcOrder(*f.table, {line}, 0).rows.size(), size_t(rows));
    }

    // Five lines per round, of which only the first can be priced: 5000 x 12.5 = 62500. The others
    // have no count, no x or no numeric count.
    void thousandsOfLines() {
        Fixture f({kCucumber, kStrawberry});
        QStringList lines;
        for (int i = 0; i < 5000; ++i) {
            lines << u"1x Огу"_s << QString(i % 50, QChar(u'x')) << u"\t\r\u00a0\u2028"_s
                  << u"漢字x 漢字"_s << u"Сумма:"_s;
        }
        const OrderResult r = CalcOrder(*f.table, lines, 0);
        QCOMPARE(r.rows.size(), size_t(5000));
        QCOMPARE(r.money, 62500.0);
        QVERIFY(!ScanOffer(lines, FormatSettings::russian()).amount.has_value());
    }

    // A line starting with the six-character mark has its seventh character skipped, and the
    // amount runs from the eighth to the next blank. A longer line that ends with the mark and a
    // blank points to the start of the next line. The column "seen" tells that a mark was found,
    // even without a usable amount.
    void scanOffer_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("seen");
        QTest::addColumn<bool>("hasAmount");
        QTest::addColumn<double>("amount");
        QTest::newRow("points group the digits")
            << QStringList{u"5x Огурец"_s, u"Сумма: 1.250 сТ."_s} << true << true << 1250.0;
        QTest::newRow("a decimal comma reads on either separator")
            << QStringList{u"Сумма: 99,90 сТ."_s} << true << true << 99.9;
        QTest::newRow("groups and a decimal comma together")
            << QStringList{u"Сумма: 1.250,5 сТ."_s} << true << true << 1250.5;
        // The skipped character is the 1, which leaves ".250"; its point is dropped as a digit
        // group.
        QTest::newRow("without the blank the seventh character is passed over")
            << QStringList{u"Сумма:1.250 сТ."_s} << true << true << 250.0;
        QTest::newRow("a line ending with the mark takes the amount from the next")
            << QStringList{u"Итоговая Сумма: "_s, u"1.250 сТ."_s} << true << true << 1250.0;
        // This line also starts with the mark, and that rule takes precedence over looking at the
        // next line.
        QTest::newRow("the mark and a blank alone: the amount is not looked for on the next line")
            << QStringList{u"Сумма: "_s, u"1.250 сТ."_s} << true << false << 0.0;
        QTest::newRow("the mark alone at the end has no amount")
            << QStringList{u"Итоговая Сумма: "_s} << true << false << 0.0;
        // The amount has to be closed by a blank; the end of the line does not close it.
        QTest::newRow("nothing after the digits gives no amount")
            << QStringList{u"Сумма: 1250"_s} << true << false << 0.0;
        QTest::newRow("eleven digits are read")
            << QStringList{u"Сумма: 12345678901 сТ."_s} << true << true << 12345678901.0;
        QTest::newRow("twelve digits are not")
            << QStringList{u"Сумма: 123456789012 сТ."_s} << true << false << 0.0;
        QTest::newRow("the later of two offers wins")
            << QStringList{u"Сумма: 10 сТ."_s, u"Сумма: 20 сТ."_s} << true << true << 20.0;
        // A failed conversion does not clear what an earlier line supplied, whereas a later good
        // amount replaces it.
        QTest::newRow("an offer that does not convert keeps the earlier amount")
            << QStringList{u"Сумма: 10 сТ."_s, u"Сумма: abc сТ."_s} << true << true << 10.0;
        QTest::newRow("the mark is case sensitive")
            << QStringList{u"сумма: 10 сТ."_s} << false << false << 0.0;
        QTest::newRow("no offer line") << QStringList{u"5x Огурец"_s} << false << false << 0.0;
        QTest::newRow("nothing at all") << QStringList() << false << false << 0.0;
        QTest::newRow("a tab is no blank")
            << QStringList{u"Сумма: \t12 сТ."_s} << true << false << 0.0;
        QTest::newRow("a character outside the code page at position 7 is passed over")
            << QStringList{u"Сумма:😀1.250 сТ."_s} << true << true << 1250.0;
        QTest::newRow("a non-breaking space is no blank")
            << QStringList{u"Сумма: 1.250\u00a0сТ."_s} << true << false << 0.0;
        QTest::newRow("an amount beyond the double range is no amount")
            << QStringList{u"Сумма: 1e999 сТ."_s} << true << false << 0.0;
        QTest::newRow("an end mark beyond character 4096 is not seen")
            << QStringList{QString(5000, u'a') + u"Сумма: "_s, u"1.250 сТ."_s} << false << false
            << 0.0;
        // The mark and its blank end at character 4007, inside the limit.
        QTest::newRow("an end mark within 4096 characters is seen")
            << QStringList{QString(4000, u'a') + u"Сумма: "_s, u"1.250 сТ."_s} << true << true
            << 1250.0;
    }
    void scanOffer() {
        QFETCH(QStringList, lines);
        QFETCH(bool, seen);
        QFETCH(bool, hasAmount);
        QFETCH(double, amount);
        // The expected results are shared by both settings, because the way an offer is written
        // does not depend on the system's separator.
        for (const FormatSettings& fs : {FormatSettings::russian(), FormatSettings::withPoint()}) {
            const OfferScan scan = ScanOffer(lines, fs);
            QCOMPARE(scan.seen, seen);
            QCOMPARE(scan.amount.has_value(), hasAmount);
            // Dereferencing an empty optional is undefined, so the amount is compared only where
            // one is expected.
            if (hasAmount)
                QCOMPARE(*scan.amount, amount);
        }
    }

    // "12.5" loses its point and becomes 125. If no amount were found, value() would throw instead
    // of yielding a number.
    void scanOfferDecimalPoint() {
        // A point is a digit group, never the decimal separator, even where the system uses it.
        QCOMPARE(ScanOffer({u"Сумма: 12.5 сТ."_s}, FormatSettings::withPoint()).amount.value(),
                 125.0);
    }
};

// Runs without a GUI application. The moc file is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOrderCalc)
#include "tst_ordercalc.moc"
