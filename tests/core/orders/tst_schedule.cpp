// SPDX-License-Identifier: GPL-3.0-or-later
// The growth schedule: the start moment, the 48-hour rule, ready moments, labels and colours.
#include "base/datetime.h"
#include "base/datetimetext.h"
#include "base/error.h"
#include "cataloguelines.h"
#include "crops/croptable.h"
#include "crops/profit.h"
#include "orders/schedule.h"

#include <QTest>
#include <cmath>
#include <memory>

using namespace tillmark;
using namespace Qt::StringLiterals;

namespace {

// A crop table over literal catalogue lines with the first row current. A watering bonus of -5
// makes GrowHours the identity, so the catalogue hours are the effective hours.
struct Fixture {
    // The level limit must be on the table before the lines load. CalcSchedule gets the settings
    // as a separate argument, so a test may still change watering or research after the fixture is
    // built.
    explicit Fixture(const QStringList& lines, int poliv = -5, int lvlLimit = 20) {
        settings.LvlLimit = lvlLimit;
        settings.Poliv = poliv;
        table = std::make_unique<CropTable>(FormatSettings::russian());
        table->setLevelLimit(lvlLimit);
        for (const QString& l : lines)
            loadCatalogueLine(*table, l);
        table->first();
    }
    Settings settings;
    std::unique_ptr<CropTable> table;
};

// Builds a catalogue line with a fixed price and area. Name and time are filled in by one
// two-argument call, so a percent sign in the name is not taken for a further place marker.
QString crop(int id, const QString& name, const QString& time, int level = 1) {
    return u"%1|%2|10|0|%3|1|2|%4|Т|"_s.arg(id).arg(name, time).arg(level);
}

// The value counts days, with the time of day as its fraction: adding 1 moves by a day and adding
// 1.0 / 24 by an hour.
DateTimeValue at(int y, int mo, int d, int h, int mi, int s = 0) {
    return toDateTimeValue(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

// 24.01.2010 9:30:00. A function, not a global: the epoch it counts from is itself a global.
DateTimeValue start0() {
    return at(2010, 1, 24, 9, 30);
}

} // namespace

class TestSchedule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startMoment_data() {
        QTest::addColumn<bool>("point");
        QTest::newRow("Russian settings") << false;
        QTest::newRow("point settings") << true;
    }
    // The start passes through date and time text, so both separators are tried to show that the
    // result does not depend on them.
    void startMoment() {
        QFETCH(bool, point);
        const FormatSettings fs = point ? FormatSettings::withPoint() : FormatSettings::russian();
        // Fractions of a second are dropped on the way through the texts.
        const DateTimeValue start = scheduleStart(QDate(2010, 1, 24), QTime(9, 30, 0, 750), fs);
        QCOMPARE(start, start0());
        QCOMPARE(dateTimeToText(start, fs), u"24.01.2010 9:30:00"_s);
    }

    // A crop gets a bar when its effective hours, after watering and research, are strictly above
    // 48. Catalogue hours alone do not decide it.
    void threshold_data() {
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("poliv");
        QTest::addColumn<int>("research");
        QTest::addColumn<bool>("shown");
        QTest::newRow("exactly 48 hours gets no bar") << u"048:00"_s << -5 << 0 << false;
        QTest::newRow("watering down to exactly 48 hours gets no bar")
            << u"075:00"_s << 15 << 10 << false;
        // Two percent of research takes 0.98 off 49 hours and leaves 48.02.
        QTest::newRow("48.02 hours gets one") << u"049:00"_s << -5 << 2 << true;
        QTest::newRow("a little above 48 after watering gets one")
            << u"131:00"_s << 20 << 43 << true;
        // Just the hours part of the time is used, so 048:59 counts as exactly 48.
        QTest::newRow("the minutes do not lift 48 hours above the rule")
            << u"048:59"_s << -5 << 0 << false;
        // A quarter off 60 hours leaves 45.
        QTest::newRow("research that brings a crop below 48 takes it off")
            << u"060:00"_s << -5 << 25 << false;
    }
    void threshold() {
        QFETCH(QString, time);
        QFETCH(int, poliv);
        QFETCH(int, research);
        QFETCH(bool, shown);
        Fixture f({crop(25, u"Яблоко"_s, time)}, poliv);
        // The research percentage applies to the crop whose id is named here, so it has to match
        // the id 25 built above.
        f.settings.ResID1 = 25;
        f.settings.ResProc1 = research;
        // The first three characters are the hours; the minutes are left out, as they are in the
        // schedule.
        const double e = GrowHours(25, time.left(3).toDouble(), f.settings);
        QCOMPARE(e > 48, shown); // the row tests what it says
        const Schedule s = CalcSchedule(*f.table, start0(), f.settings);
        QCOMPARE(s.bars.size(), size_t(shown ? 1 : 0));
        if (shown) {
            // Dividing by 24 turns hours into days. The sum is made in long double and narrowed to
            // double at the end.
            QCOMPARE(s.bars.front().ready,
                     static_cast<double>(start0() + static_cast<long double>(e) / 24));
            // The effective hours themselves travel with the bar (its hover details).
            QCOMPARE(s.bars.front().hours, e);
        }
    }

    // The 59 minutes are ignored: 72 hours are three whole days, so the bar is ready at the same
    // time of day as the start.
    void wholeHoursOnly() {
        Fixture f({crop(30, u"Орех"_s, u"072:59"_s)});
        const Schedule s = CalcSchedule(*f.table, start0(), f.settings);
        QCOMPARE(s.bars.size(), size_t(1));
        QCOMPARE(s.bars.front().ready, start0() + 3);
        QCOMPARE(s.bars.front().label, u"27.01 9:30: Орех"_s);
    }

    // 52 hours are two days and four hours, which leads from 24.01 9:30 to 26.01 13:30.
    void readyMomentAndLabel() {
        Fixture f({crop(25, u"Яблоко"_s, u"052:00"_s)});
        const Schedule s = CalcSchedule(*f.table, start0(), f.settings);
        QCOMPARE(s.bars.size(), size_t(1));
        const ScheduleBar& bar = s.bars.front();
        QCOMPARE(dateTimeToText(bar.ready, FormatSettings::russian()), u"26.01.2010 13:30:00"_s);
        QCOMPARE(bar.label, u"26.01 13:30 Яблоко"_s);
        // The first bar shown sits at position 0.
        QCOMPARE(bar.position, 0.0);
        QVERIFY((bar.colour == Rgb{112, 181, 66}));
        QCOMPARE(bar.name, u"Яблоко"_s);
        QCOMPARE(bar.hours, 52.0);
    }

    // The label holds day and month, five characters of the time text and the name. "13:30:00"
    // gives "13:30", but "9:30:00" gives "9:30:", which explains the colon after a one-digit hour.
    void labelForms_data() {
        QTest::addColumn<DateTimeValue>("ready");
        QTest::addColumn<QString>("label");
        QTest::newRow("a two-digit hour") << at(2010, 1, 26, 13, 30) << u"26.01 13:30 Яблоко"_s;
        QTest::newRow("a one-digit hour ends with the colon before the seconds")
            << at(2010, 1, 27, 2, 30) << u"27.01 2:30: Яблоко"_s;
        // The text of a moment at exactly midnight consists of the date alone, so nothing is left
        // to cut.
        QTest::newRow("midnight has no time part") << at(2010, 1, 27, 0, 0) << u"27.01 Яблоко"_s;
    }
    void labelForms() {
        QFETCH(DateTimeValue, ready);
        QFETCH(QString, label);
        // 60 hours after the start: the bar is ready at `ready`.
        Fixture f({crop(24, u"Яблоко"_s, u"060:00"_s)});
        // 2.5 days are the crop's 60 hours, so the bar becomes ready at the moment the row asks
        // for.
        const Schedule s = CalcSchedule(*f.table, ready - 2.5, f.settings);
        QCOMPARE(s.bars.size(), size_t(1));
        QCOMPARE(s.bars[0].label, label);
    }

    // Positions number the bars and not the table rows. The first crop is too short and the third
    // is above the level limit, and neither leaves a gap.
    void positionsCountShownCrops() {
        Fixture f({crop(24, u"Тридцать"_s, u"030:00"_s), crop(25, u"Шестьдесят"_s, u"060:00"_s),
                   crop(99, u"Скрытая"_s, u"200:00"_s, 50), crop(26, u"Сто"_s, u"100:00"_s)});
        // The callback receives the bars one by one during the walk, in the order in which they
        // enter the result.
        std::vector<double> seen;
        const Schedule s = CalcSchedule(*f.table, start0(), f.settings,
                                        [&](const ScheduleBar& b) { seen.push_back(b.position); });
        QCOMPARE(s.bars.size(), size_t(2));
        QCOMPARE(s.bars[0].label, u"26.01 21:30 Шестьдесят"_s);
        QCOMPARE(s.bars[0].position, 0.0);
        QCOMPARE(s.bars[1].label, u"28.01 13:30 Сто"_s);
        QCOMPARE(s.bars[1].position, 1.0);
        QCOMPARE(seen, (std::vector<double>{0, 1}));
        // The walk leaves the cursor on the last visible row with the end flag set.
        QVERIFY(f.table->eof());
        QCOMPARE(f.table->current().fName, u"Сто"_s);
    }

    // The bars follow the table's current order. False sorts ascending, so Аа comes first although
    // it was loaded second and ripens later.
    void sortingReordersBars() {
        Fixture f({crop(25, u"Бэ"_s, u"060:00"_s), crop(26, u"Аа"_s, u"100:00"_s)});
        f.table->sort(CropField::fName, false);
        const Schedule s = CalcSchedule(*f.table, start0(), f.settings);
        QCOMPARE(s.bars.size(), size_t(2));
        QVERIFY(s.bars[0].label.endsWith(u"Аа"_s));
        QVERIFY(s.bars[1].label.endsWith(u"Бэ"_s));
    }

    // The carrot is too short and the cherry has level 40 against a limit of 20. The window
    // depends on the start and not on the bars: it runs from two to eleven days after it.
    void emptySchedule() {
        Fixture f({crop(1, u"Морковь"_s, u"002:00"_s), crop(28, u"Вишня"_s, u"090:00"_s, 40)});
        const Schedule s = CalcSchedule(*f.table, start0(), f.settings);
        QVERIFY(s.bars.empty());
        QCOMPARE(s.window.minimum, start0() + 2);
        QCOMPARE(s.window.maximum, start0() + 11);
        QCOMPARE(dateTimeToText(s.window.minimum, FormatSettings::russian()),
                 u"26.01.2010 9:30:00"_s);
    }

    // 300 hours are 12.5 days, past the window's end at 11. The bar is still returned.
    void beyondTheWindow() {
        Fixture f({crop(40, u"Кофе"_s, u"300:00"_s)});
        const Schedule s = CalcSchedule(*f.table, start0(), f.settings);
        QCOMPARE(s.bars.size(), size_t(1));
        QVERIFY(s.bars.front().ready > s.window.maximum);
    }

    void errorStopsTheWalk_data() {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters") << u"abc:00"_s << u"'abc' is not a valid floating point value"_s;
        QTest::newRow("an empty growth time")
            << QString() << u"'' is not a valid floating point value"_s;
    }
    // The second of three crops has a time that does not convert. The error leaves CalcSchedule at
    // that row, so the third crop is not reached and the cursor stays on the broken one.
    void errorStopsTheWalk() {
        QFETCH(QString, time);
        QFETCH(QString, message);
        Fixture f({crop(25, u"Яблоко"_s, u"060:00"_s), crop(26, u"Сломанная"_s, time),
                   crop(27, u"Груша"_s, u"070:00"_s)});
        // Filled through the callback, because the exception discards the returned schedule and
        // the bars made before it could not be seen otherwise.
        QStringList made;
        try {
            CalcSchedule(*f.table, start0(), f.settings,
                         [&](const ScheduleBar& b) { made << b.label; });
            // QFAIL records the failure and returns from the test, so the checks below run only
            // after an error was caught.
            QFAIL("no error raised");
        } catch (const Error& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(made, QStringList{u"26.01 21:30 Яблоко"_s});
        QCOMPARE(f.table->current().fName, u"Сломанная"_s);
    }

    // Qt's own formatting of a value's date and time of day: what the fast writer must match.
    static QString qtText(DateTimeValue v, const FormatSettings& fs) {
        const DateTimeParts p = splitDateTimeValue(v);
        QString text = p.date.toString(fs.shortDateFormat);
        // A time of exactly midnight is left out together with the blank before it.
        if (p.msecsOfDay != 0)
            text += QLatin1Char(' ') +
                    QTime::fromMSecsSinceStartOfDay(p.msecsOfDay).toString(fs.longTimeFormat);
        return text;
    }

    // Plain numeric fields are the fast writer's own work, while patterns with AM/PM, month names
    // or quoted text are handed to Qt. Both paths must give the same text.
    void labelTextMatchesTheDateTimeText_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("Russian") << u"dd.MM.yyyy"_s << u"H:mm:ss"_s;
        QTest::newRow("ISO with two-digit hours") << u"yyyy-MM-dd"_s << u"HH:mm:ss"_s;
        QTest::newRow("short fields and a two-digit year") << u"d/M/yy"_s << u"h:m:s"_s;
        QTest::newRow("AM/PM goes through Qt") << u"M/d/yyyy"_s << u"h:mm:ss AP"_s;
        QTest::newRow("month names go through Qt") << u"d MMM yyyy"_s << u"HH:mm:ss"_s;
        QTest::newRow("quoted text goes through Qt") << u"dd.MM.yyyy"_s << u"H'h'mm"_s;
    }
    void labelTextMatchesTheDateTimeText() {
        QFETCH(QString, date);
        QFETCH(QString, time);
        FormatSettings fs = FormatSettings::russian();
        fs.shortDateFormat = date;
        fs.longTimeFormat = time;
        // Built after the two patterns are set, and then reused for the whole loop.
        const DateTimeTextFormatter format(fs);
        int compared = 0;
        // Tries 22000 moments. The step of 1.37 days and the small extra fraction vary date and
        // time of day together; where i divides by 7 the extra is dropped.
        for (int i = -2000; i < 20000; ++i) {
            // Days before and after 1899, with times of day down to a fraction of a second.
            const DateTimeValue v = start0() + i * 1.37 + (i % 7 == 0 ? 0.0 : i * 0.000113);
            // A moment that the local clock skips would be moved by QDateTime: not comparable.
            if (std::fabs(toDateTimeValue(fromDateTimeValue(v)) - v) > 1e-6)
                continue;
            QCOMPARE(format.text(v), qtText(v, fs));
            ++compared;
        }
        // Guards the skipping above: if too many moments were passed over, the loop would prove
        // little and still succeed.
        QVERIFY(compared > 20000);
        // Truncating leaves a bare date at midnight, which checks the form without a time part.
        QCOMPARE(format.text(std::trunc(start0())), qtText(std::trunc(start0()), fs));
        QCOMPARE(format.text(-700000), qtText(-700000, fs)); // a year before 1
    }

    void cropColors_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::newRow("24 Мирабель") << 24 << 255 << 216 << 0;
        QTest::newRow("25 Яблоко") << 25 << 112 << 181 << 66;
        QTest::newRow("26 Тыква") << 26 << 255 << 117 << 24;
        QTest::newRow("27 Груша") << 27 << 239 << 211 << 52;
        QTest::newRow("28 Вишня") << 28 << 186 << 60 << 100;
        QTest::newRow("29 Слива") << 29 << 166 << 95 << 226;
        QTest::newRow("30 Грецкий орех") << 30 << 221 << 118 << 47;
        QTest::newRow("32 Орхидеи") << 32 << 221 << 66 << 47;
        QTest::newRow("35 Оливки") << 35 << 128 << 128 << 0;
        QTest::newRow("37 Красн. капуста") << 37 << 75 << 0 << 130;
        QTest::newRow("39 Лаванда") << 39 << 141 << 66 << 122;
        QTest::newRow("40 Кофе") << 40 << 117 << 90 << 87;
        // The expected shared colour is read from the constant, so changing that colour does not
        // break these rows.
        const Rgb o = kCropColorOther;
        // The ids lie below, between and above those with a colour of their own, including
        // negative and very large ones. The casts to int match the column type, which Qt Test
        // requires of the streamed values.
        for (int id : {-1, 0, 1, 23, 31, 33, 34, 36, 38, 41, 1000})
            QTest::addRow("%d has the shared colour", id) << id << int(o.r) << int(o.g) << int(o.b);
    }
    void cropColors() {
        QFETCH(int, id);
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        const Rgb c = CropColor(id);
        QCOMPARE(int(c.r), r);
        QCOMPARE(int(c.g), g);
        QCOMPARE(int(c.b), b);
        // A crop colour must be a fixed one and not carry the window-text flag.
        QVERIFY(!c.windowText);
    }
};

// The schedule is plain data, so the tests need no GUI application.
QTEST_GUILESS_MAIN(TestSchedule)
#include "tst_schedule.moc"
