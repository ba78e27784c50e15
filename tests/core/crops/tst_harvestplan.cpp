// SPDX-License-Identifier: GPL-3.0-or-later
// What each crop earns for a player who harvests only at visits every N hours.
#include "base/datetimetext.h"
#include "base/error.h"
#include "cataloguelines.h"
#include "crops/harvestplan.h"
#include "crops/profit.h"
#include "testsupport.h"

#include <QTest>
#include <cmath>

using namespace tillmark;

namespace {

Settings atLevel22(int poliv = 0) {
    Settings s;
    s.LvlLimit = 22;
    s.Poliv = poliv;
    return s;
}

/** A table of catalogue lines "id|name|price|renta|time|area|yield|level|title|" at level 22. */
void load(CropTable& table, const QStringList& lines, const Settings& s) {
    table.setLevelLimit(s.LvlLimit);
    for (const QString& line : lines)
        loadCatalogueLine(table, line);
    table.first();
}

QString line(const QString& time, const QString& price, const QString& yield, const QString& area) {
    return u"7|Лук|"_qs + price + u"|0|"_qs + time + u"|"_qs + area + u"|"_qs + yield +
           u"|1|Салатомешатель|"_qs;
}

/** The income in type F without the program's code: visits and income from the effective hours
 *  in one expression each. */
template <typename F> double incomeIn(double total, double price, int yield, int area, int n) {
    const F c = std::is_same_v<F, long double> ? F(0.03L) : F(0.03);
    const F k = std::max(F(1), std::ceil((c + F(total)) / F(n)));
    const F z = F(price) * (F(2400) / (k * F(n))) * (F(yield) - F(1)) / F(area);
    return static_cast<double>(F(std::nearbyintl(static_cast<long double>(z))) / F(100));
}

QStringList names(const std::vector<HarvestPlanRow>& plan) {
    QStringList out;
    for (const HarvestPlanRow& r : plan)
        out << r.name;
    return out;
}

} // namespace

class TestHarvestPlan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Expected values worked out by hand from the definitions: total from GrowHours, k =
    // ceil((total + 0.03) / N), harvests 24 / (k N), income price (Y - 1) 24 / (k N A).
    void oneCrop_data() {
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("poliv");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("yield");
        QTest::addColumn<QString>("area");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("visits");
        QTest::addColumn<double>("harvests");
        QTest::addColumn<double>("income");
        QTest::addColumn<QString>("visit");
        // Planted at 10.01.2030 12:00; the visit that takes the crop is k x N hours later.
        // 65.271 h: k = ceil(65.301) = 66; 10 x 4 x 24 / (66 x 2) = 7.2727.
        QTest::newRow("a visit every hour waits for the next whole hour")
            << u"072:00"_qs << 0 << u"10"_qs << u"5"_qs << u"2"_qs << 1 << 66 << 0.36 << 7.27
            << u"13.01.2030 6:00:00"_qs;
        // 3.8 h: k = 1; 5 x 2 x 24 / (5 x 2) = 24; 24 / 5 = 4.8 harvests.
        QTest::newRow("a crop shorter than the visits is taken at the first one")
            << u"004:00"_qs << 0 << u"5"_qs << u"3"_qs << u"2"_qs << 5 << 1 << 4.8 << 24.0
            << u"10.01.2030 17:00:00"_qs;
        // N = 100 above every growth time: each crop is one visit, 960 / 200 = 4.8.
        QTest::newRow("visits further apart than the growth time")
            << u"072:00"_qs << 0 << u"10"_qs << u"5"_qs << u"2"_qs << 100 << 1 << 0.24 << 4.8
            << u"14.01.2030 16:00:00"_qs;
        QTest::newRow("the same visits, a short crop")
            << u"008:30"_qs << 0 << u"12,5"_qs << u"4"_qs << u"1"_qs << 100 << 1 << 0.24 << 9.0
            << u"14.01.2030 16:00:00"_qs;
        // 030:00 with watering 15 grows exactly 24 h; the 0.03 h makes it miss the third visit:
        // k = ceil(24.03 / 8) = 4, 960 / 32 = 30.
        QTest::newRow("a growth time of exactly three visits takes a fourth")
            << u"030:00"_qs << 15 << u"10"_qs << u"5"_qs << u"1"_qs << 8 << 4 << 0.75 << 30.0
            << u"11.01.2030 20:00:00"_qs;
        // 36 h later is midnight, written as the date alone.
        QTest::newRow("exactly two visits of 12 h take a third")
            << u"030:00"_qs << 15 << u"10"_qs << u"5"_qs << u"1"_qs << 12 << 3 << 0.67 << 26.67
            << u"12.01.2030"_qs;
        QTest::newRow("exactly one visit of 24 h takes a second")
            << u"030:00"_qs << 15 << u"10"_qs << u"5"_qs << u"1"_qs << 24 << 2 << 0.5 << 20.0
            << u"12.01.2030 12:00:00"_qs;
        // 8.075 h: k = ceil(8.105 / 7) = 2; 12.5 x 3 x 24 / 14 = 64.2857; 24 / 14 = 1.714.
        QTest::newRow("8.5 h in visits of 7 h")
            << u"008:30"_qs << 0 << u"12,5"_qs << u"4"_qs << u"1"_qs << 7 << 2 << 1.71 << 64.29
            << u"11.01.2030 2:00:00"_qs;
        // The minutes count: 072:45 grows 65.914 h; k = ceil(65.944 / 6) = 11.
        QTest::newRow("minutes count as the profitability counts them")
            << u"072:45"_qs << 0 << u"10"_qs << u"5"_qs << u"2"_qs << 6 << 11 << 0.36 << 7.27
            << u"13.01.2030 6:00:00"_qs;
        QTest::newRow("no growth time is one visit")
            << u"000:00"_qs << 0 << u"7"_qs << u"4"_qs << u"1"_qs << 240 << 1 << 0.1 << 2.1
            << u"20.01.2030 12:00:00"_qs;
        // 9.5 h: k = 2; 10 x (0 - 1) x 24 / 16 = -15.
        QTest::newRow("an empty yield goes negative")
            << u"010:00"_qs << 0 << u"10"_qs << QString() << u"1"_qs << 8 << 2 << 1.5 << -15.0
            << u"11.01.2030 4:00:00"_qs;
        QTest::newRow("an empty price earns nothing")
            << u"010:00"_qs << 0 << QString() << u"5"_qs << u"1"_qs << 8 << 2 << 1.5 << 0.0
            << u"11.01.2030 4:00:00"_qs;
        QTest::newRow("yield 1 earns nothing")
            << u"010:00"_qs << 0 << u"10"_qs << u"1"_qs << u"1"_qs << 8 << 2 << 1.5 << 0.0
            << u"11.01.2030 4:00:00"_qs;
        // 46.5 h with watering 20: k = ceil(46.53 / 240) = 1.
        QTest::newRow("the longest interval, watering 20")
            << u"072:00"_qs << 20 << u"10"_qs << u"5"_qs << u"2"_qs << 240 << 1 << 0.1 << 2.0
            << u"20.01.2030 12:00:00"_qs;
        // A hand-edited watering bonus of 200 turns 9.5 h into -10.5 h, ripe before it is
        // planted: k = ceil(-10.47 / 8) = -1 is raised to 1, the first visit at 20:00, and
        // 10 x 4 x 24 / 8 = 120.
        QTest::newRow("a negative growth time is taken at the first visit")
            << u"010:00"_qs << 200 << u"10"_qs << u"5"_qs << u"1"_qs << 8 << 1 << 3.0 << 120.0
            << u"10.01.2030 20:00:00"_qs;
    }
    void oneCrop() {
        QFETCH(QString, time);
        QFETCH(int, poliv);
        QFETCH(QString, price);
        QFETCH(QString, yield);
        QFETCH(QString, area);
        QFETCH(int, n);
        QFETCH(int, visits);
        QFETCH(double, harvests);
        QFETCH(double, income);
        QFETCH(QString, visit);
        const Settings s = atLevel22(poliv);
        CropTable table(FormatSettings::russian());
        load(table, {line(time, price, yield, area)}, s);
        const DateTimeValue planted = toDateTimeValue(QDateTime(QDate(2030, 1, 10), QTime(12, 0)));
        const std::vector<HarvestPlanRow> plan = HarvestPlan(table, s, n, planted);
        QCOMPARE(plan.size(), size_t(1));
        const HarvestPlanRow& r = plan.front();
        QCOMPARE(r.error, QString());
        QCOMPARE(r.visits, static_cast<long double>(visits));
        QCOMPARE(r.harvestsPerDay, harvests);
        QVERIFY(r.income);
        QCOMPARE(*r.income, income);
        QCOMPARE(dateTimeToText(r.harvestVisit, table.formatSettings()), visit);
        // The profitability's own growth time.
        QCOMPARE(*r.hours, GrowHours(7, baseGrowHours(time, table.formatSettings()), s));
    }

    void areaZeroRaisesWhatTheProfitabilityRaises_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("yield");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("message");
        QTest::newRow("area 0 with a price divides by zero")
            << u"10"_qs << u"5"_qs << u"0"_qs << u"Floating point division by zero"_qs;
        QTest::newRow("area 0 and price 0 is an invalid operation")
            << u"0"_qs << u"5"_qs << u"0"_qs << u"Invalid floating point operation"_qs;
        QTest::newRow("an empty area and yield 1 is an invalid operation")
            << u"10"_qs << u"1"_qs << QString() << u"Invalid floating point operation"_qs;
    }
    void areaZeroRaisesWhatTheProfitabilityRaises() {
        QFETCH(QString, price);
        QFETCH(QString, yield);
        QFETCH(QString, area);
        QFETCH(QString, message);
        const Settings s = atLevel22();
        CropTable table(FormatSettings::russian());
        load(table, {line(u"010:00"_qs, price, yield, area)}, s);
        try {
            dailyIncome(table.row(0), 2, 8);
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), message);
        }
        // In the plan the crop keeps its place, its time and its visits, with the error instead
        // of an income.
        const std::vector<HarvestPlanRow> plan = HarvestPlan(table, s, 8, 0);
        QCOMPARE(plan.front().error, message);
        QVERIFY(!plan.front().income);
        QCOMPARE(plan.front().visits, 2.0L);
        QVERIFY(plan.front().hours);
        // Planted at 0, the second visit of 8 h.
        QCOMPARE(dateTimeToText(plan.front().harvestVisit, table.formatSettings()),
                 u"30.12.1899 16:00:00"_qs);
    }

    void aGrowthTimeThatDoesNotReadIsShownAsItsError() {
        const Settings s = atLevel22();
        CropTable table(FormatSettings::russian());
        load(table, {line(u"72:00"_qs, u"10"_qs, u"5"_qs, u"1"_qs)}, s);
        const std::vector<HarvestPlanRow> plan = HarvestPlan(table, s, 8, 0);
        QCOMPARE(plan.front().error, u"'72:' is not a valid floating point value"_qs);
        QVERIFY(!plan.front().hours);
        QVERIFY(!plan.front().income);
    }

    // Where extended and plain double part, the plan gives the extended result, as the
    // profitability does.
    void extendedPrecisionWherePlainDoubleDiffers() {
        int differing = 0;
        for (int cents = 100; cents < 200000; cents += 89)
            for (const int n : {3, 7, 9, 11}) {
                const double price = cents / 100.0;
                const int yield = 2 + cents % 5;
                const int area = 1 + cents % 4;
                const double total = 9.5; // 010:00 without watering bonus
                const double extended = incomeIn<long double>(total, price, yield, area, n);
                if (extended == incomeIn<double>(total, price, yield, area, n))
                    continue;
                ++differing;
                CropRow row;
                row.fPrice = price;
                row.fUroj = yield;
                row.fField = area;
                QCOMPARE(dailyIncome(row, visitsUntilHarvest(total, n), n), extended);
            }
        QVERIFY2(differing >= 10, qPrintable(QString::number(differing)));
    }

    void bestIncomeFirstAndTheRestAfter() {
        const Settings s = atLevel22();
        CropTable table(FormatSettings::russian());
        load(table,
             {
                 u"1|Морковь|10|0|072:00|2|5|1|x|"_qs, // 65.271 h, k 9: 960 / 144 = 6.67
                 u"2|Салат|5|0|010:00|1|5|1|x|"_qs,    // 9.5 h, k 2: 480 / 16 = 30
                 u"3|Пустая|5|0||1|5|1|x|"_qs,         // no growth time
                 u"4|Редиска|5|0|004:00|2|3|1|x|"_qs,  // 3.8 h, k 1: 240 / 16 = 15
                 u"5|Ошибка|5|0|004:00|0|3|1|x|"_qs,   // area 0
                 u"6|Лук|5|0|004:00|1|2|1|x|"_qs,      // 3.8 h, k 1: 120 / 8 = 15
                 u"7|Высокая|5|0|004:00|1|2|9|x|"_qs,  // above the level limit
             },
             s);
        table.setLevelLimit(5);
        table.moveToVisible(1);
        const int cursor = table.currentIndex();
        const std::vector<HarvestPlanRow> plan = HarvestPlan(table, s, 8, 0);
        // Equal incomes (Редиска, Лук) and the rows without one keep the table's order.
        QCOMPARE(names(plan), QStringList({u"Салат"_qs, u"Редиска"_qs, u"Лук"_qs, u"Морковь"_qs,
                                           u"Пустая"_qs, u"Ошибка"_qs}));
        QCOMPARE(*plan[0].income, 30.0);
        QCOMPARE(*plan[3].income, 6.67);
        QVERIFY(!plan[4].hours && plan[4].error.isEmpty());
        QCOMPARE(plan[5].error, u"Floating point division by zero"_qs);
        QCOMPARE(table.row(plan[0].index).fName, u"Салат"_qs);
        // Reading the plan moves nothing.
        QCOMPARE(table.currentIndex(), cursor);

        // A sorted crop table changes the order among equal incomes only.
        table.sort(CropField::fName, false);
        QCOMPARE(names(HarvestPlan(table, s, 8, 0)),
                 QStringList({u"Салат"_qs, u"Лук"_qs, u"Редиска"_qs, u"Морковь"_qs, u"Ошибка"_qs,
                              u"Пустая"_qs}));
        // At 72 h every crop takes one visit, and the long crop draws level with the best.
        QCOMPARE(names(HarvestPlan(table, s, 72, 0)).first(4),
                 QStringList({u"Морковь"_qs, u"Салат"_qs, u"Лук"_qs, u"Редиска"_qs}));
    }

    void theReadyMomentIsPlantingPlusTheGrowthTimeToTheSecond() {
        const Settings s = atLevel22();
        CropTable table(FormatSettings::russian());
        load(table, {u"1|Морковь|10|0|072:00|2|5|1|x|"_qs, u"2|Салат|5|0|010:00|1|5|1|x|"_qs}, s);
        const DateTimeValue planted = toDateTimeValue(QDateTime(QDate(2030, 1, 10), QTime(12, 0)));
        const std::vector<HarvestPlanRow> plan = HarvestPlan(table, s, 8, planted);
        const FormatSettings fs = FormatSettings::russian();
        // 9.5 h exactly; 65.271 h = 65 h 16 min 15.6 s, up to the next second.
        QCOMPARE(dateTimeToText(plan[0].ready, fs), u"10.01.2030 21:30:00"_qs);
        QCOMPARE(dateTimeToText(plan[1].ready, fs), u"13.01.2030 5:16:16"_qs);
        // Taken at the second visit and at the ninth.
        QCOMPARE(dateTimeToText(plan[0].harvestVisit, fs), u"11.01.2030 4:00:00"_qs);
        QCOMPARE(dateTimeToText(plan[1].harvestVisit, fs), u"13.01.2030 12:00:00"_qs);

        // Planted between two seconds, both moments go up to the next one.
        const DateTimeValue between =
            toDateTimeValue(QDateTime(QDate(2030, 1, 10), QTime(12, 0, 0, 250)));
        const std::vector<HarvestPlanRow> later = HarvestPlan(table, s, 8, between);
        QCOMPARE(dateTimeToText(later[0].ready, fs), u"10.01.2030 21:30:01"_qs);
        QCOMPARE(dateTimeToText(later[0].harvestVisit, fs), u"11.01.2030 4:00:01"_qs);
    }

    void growthTimesAreWrittenAsTheCropGridWritesThem_data() {
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("text");
        QTest::newRow("65.271 h") << 65.271 << u"065:16"_qs;
        QTest::newRow("46.5 h") << 46.5 << u"046:30"_qs;
        QTest::newRow("nothing") << 0.0 << u"000:00"_qs;
        QTest::newRow("a minute's rounding reaches the hour") << 59.9999 << u"060:00"_qs;
        QTest::newRow("more than three digits of hours") << 1000.5 << u"1000:30"_qs;
    }
    void growthTimesAreWrittenAsTheCropGridWritesThem() {
        QFETCH(double, hours);
        QFETCH(QString, text);
        QCOMPARE(growTimeText(hours), text);
    }

    void visitsAreAtLeastOne() {
        QCOMPARE(visitsUntilHarvest(0, 240), 1.0L);
        // A hand-edited watering bonus of 200 makes the time negative.
        QCOMPARE(visitsUntilHarvest(GrowHours(1, 10, atLevel22(200)), 8), 1.0L);
        QCOMPARE(visitsUntilHarvest(7.9, 8), 1.0L);
        QCOMPARE(visitsUntilHarvest(7.98, 8), 2.0L);
    }
};

QTEST_GUILESS_MAIN(TestHarvestPlan)
#include "tst_harvestplan.moc"
