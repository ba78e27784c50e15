// SPDX-License-Identifier: GPL-3.0-or-later
// Date-time values and their text form.
#include "base/datetime.h"
#include "base/datetimetext.h"
#include "base/error.h"

#include <QTest>
#include <ctime>

using namespace tillmark;

// Pins how a moment becomes a day count, how that count is written as text, and which texts are
// read back or refused. Where a _data function exists, Qt Test runs the slot of the same name once
// for each of its rows. Reading goes through parseDateTime, which reports refusal by an empty
// optional, or through strToDateTime and readStoredDateTime, which throw Error. The slots share no
// fields; the time zone test alone changes something process-wide, the TZ variable, and puts it
// back before checking anything.
class TestDateTime : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Day 0 is 30 December 1899 and the time of day is the fraction: 1 January 1900 lies two days
    // later and 18:00 is 18/24 = 0.75, which gives 2.75.
    void valuesCountDaysFromTheEpoch() {
        QCOMPARE(toDateTimeValue(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
        QCOMPARE(toDateTimeValue(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
        const QDateTime dt(QDate(2024, 12, 21), QTime(9, 5, 0));
        // 9:05 is 545/1440 of a day, which no binary fraction holds exactly, so the way back must
        // still arrive at the very same moment.
        QCOMPARE(fromDateTimeValue(toDateTimeValue(dt)), dt);
    }

    void text_data() {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("russian");
        QTest::newRow("one-digit hour without a leading zero")
            << QDateTime(QDate(2024, 12, 21), QTime(9, 5, 0)) << u"21.12.2024 9:05:00"_qs;
        QTest::newRow("midnight writes the date alone")
            << QDateTime(QDate(2024, 12, 22), QTime(0, 0, 0)) << u"22.12.2024"_qs;
        QTest::newRow("one second after midnight")
            << QDateTime(QDate(2024, 12, 22), QTime(0, 0, 1)) << u"22.12.2024 0:00:01"_qs;
        QTest::newRow("afternoon")
            << QDateTime(QDate(2010, 1, 26), QTime(13, 30, 0)) << u"26.01.2010 13:30:00"_qs;
    }
    // Each row runs both ways, so writer and reader cannot drift apart. The midnight row also
    // makes the reader take a missing time as 0:00, since "22.12.2024" must give back the
    // whole-day value.
    void text() {
        QFETCH(QDateTime, moment);
        QFETCH(QString, russian);
        const FormatSettings fs = FormatSettings::russian();
        const DateTimeValue v = toDateTimeValue(moment);
        QCOMPARE(dateTimeToText(v, fs), russian);
        QCOMPARE(strToDateTime(russian, fs), v);
    }

    // The flag concerns the whole day, not the hour: false when the zone's clock jumps on that
    // date. Berlin skips 2:00 to 3:00 on 30 March 2025 and repeats that hour on 26 October; Havana
    // goes from 0:00 straight to 1:00 on 9 March. Tokyo reads the same text as a Berlin row and
    // stays steady, so the zone decides, not the date.
    void daysWithoutAJumpAreReadWithoutTheTimeZone_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("steady");
        QTest::newRow("an ordinary day")
            << QByteArray("Europe/Berlin") << u"01.06.2025 12:00:00"_qs << true;
        QTest::newRow("a time that summer time skips")
            << QByteArray("Europe/Berlin") << u"30.03.2025 2:30:00"_qs << false;
        QTest::newRow("a time that the end of summer time repeats")
            << QByteArray("Europe/Berlin") << u"26.10.2025 2:30:00"_qs << false;
        QTest::newRow("a skipped midnight")
            << QByteArray("America/Havana") << u"09.03.2025 0:30:00"_qs << false;
        QTest::newRow("the day after a skipped midnight")
            << QByteArray("America/Havana") << u"10.03.2025 0:30:00"_qs << true;
        QTest::newRow("a zone without summer time")
            << QByteArray("Asia/Tokyo") << u"30.03.2025 2:30:00"_qs << true;
    }
    void daysWithoutAJumpAreReadWithoutTheTimeZone() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, text);
        QFETCH(bool, steady);
        const QByteArray oldZone = qgetenv("TZ");
        // Kept apart from the value because an unset TZ and an empty one mean different things to
        // the C library.
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        // The C library remembers the zone, so tzset has to follow the change before a local time
        // is worked out.
        qputenv("TZ", zone);
        ::tzset();
        const FormatSettings fs = FormatSettings::russian();
        LocalDays days;
        const auto cached = parseDateTime(text, fs, &days);
        const auto direct = parseDateTime(text, fs);
        // Works because the rows here pad day and month, so the first ten characters are exactly
        // the date. With "1.6.2025 12:00:00" the cut would take in part of the hour and the date
        // would be invalid.
        const QDate date = QDate::fromString(text.left(10), u"dd.MM.yyyy"_qs);
        // Asked while the row's zone is still in force; the checks further down use the stored
        // answer.
        const bool isSteady = days.isSteady(date);
        // QVERIFY and QCOMPARE leave the function on failure, so the zone is restored ahead of
        // them; otherwise one failed row would run later tests in the wrong zone.
        if (hadZone)
            qputenv("TZ", oldZone);
        else
            qunsetenv("TZ");
        ::tzset();
        // Guards the dereferences below. It also means that a time the zone skips, such as 2:30 on
        // 30 March in Berlin, must still be read and not refused.
        QVERIFY(cached && direct);
        QCOMPARE(*cached, *direct);
        QCOMPARE(isSteady, steady);
    }

    // Rows to be refused carry an invalid QDateTime as filler; parsing() does not look at it when
    // ok is false.
    void parsing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDateTime>("moment");
        QTest::newRow("leading zeros optional")
            << u"1.2.2025 7:00:00"_qs << true << QDateTime(QDate(2025, 2, 1), QTime(7, 0));
        QTest::newRow("hours and minutes only")
            << u"01.02.2025 7:30"_qs << true << QDateTime(QDate(2025, 2, 1), QTime(7, 30));
        // The text form writes whole seconds; a moment with a fraction would be written back as
        // another.
        QTest::newRow("a fraction of a second after a point")
            << u"01.02.2025 7:30:05.2"_qs << false << QDateTime();
        QTest::newRow("a fraction of a second after a comma")
            << u"01.09.2099 0:00:0,1"_qs << false << QDateTime();
        // Rounding 59,9 would carry into the next minute and give 9:06:00, so this row catches a
        // reader that rounds as well as one that cuts.
        QTest::newRow("nine tenths of the last second of a minute")
            << u"21.12.2024 9:05:59,9"_qs << false << QDateTime();
        QTest::newRow("not a date") << u"завтра"_qs << false << QDateTime();
        QTest::newRow("month 13") << u"01.13.2025"_qs << false << QDateTime();
        QTest::newRow("hour 24") << u"01.02.2025 24:00:00"_qs << false << QDateTime();
        QTest::newRow("trailing rubbish") << u"01.02.2025 7:00:00 x"_qs << false << QDateTime();
        QTest::newRow("empty") << QString() << false << QDateTime();
        QTest::newRow("a year beyond four digits") << u"2.06.66666666 2"_qs << false << QDateTime();
        // Refused on two counts: the Russian form separates with points, and read day first the
        // month would be 31.
        QTest::newRow("american order in russian settings")
            << u"12/31/2025"_qs << false << QDateTime();
    }
    void parsing() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QDateTime, moment);
        const auto v = parseDateTime(text, FormatSettings::russian());
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(fromDateTimeValue(*v), moment);
    }

    // Date separators must be those of the format, blanks included, whereas a colon in the time is
    // accepted even if the format writes points. "22.12.2026 6:33:49" stands in two rows with
    // opposite results: d.M.yyyy reads it, M/d/yyyy does not.
    void readingFollowsTheFormatsSeparators_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        const QDateTime moment(QDate(2026, 12, 22), QTime(6, 33, 49));
        QTest::newRow("points in the time")
            << u"d.M.yyyy"_qs << u"H.mm.ss"_qs << u"22.12.2026 6.33.49"_qs << true;
        QTest::newRow("a colon in the time still reads")
            << u"d.M.yyyy"_qs << u"H.mm.ss"_qs << u"22.12.2026 6:33:49"_qs << true;
        QTest::newRow("blanks after the date's points")
            << u"d. M. yyyy"_qs << u"H:mm:ss"_qs << u"22. 12. 2026 6:33:49"_qs << true;
        // The date itself contains a blank here, so the reader cannot simply split date from time
        // at the first one.
        QTest::newRow("a blank alone between month and year")
            << u"dd/MM yyyy"_qs << u"HH:mm:ss"_qs << u"22/12 2026 06:33:49"_qs << true;
        QTest::newRow("year first")
            << u"yyyy-MM-dd"_qs << u"HH:mm:ss"_qs << u"2026-12-22 06:33:49"_qs << true;
        QTest::newRow("another date separator than the format's")
            << u"yyyy-MM-dd"_qs << u"HH:mm:ss"_qs << u"2026/12/22 06:33:49"_qs << false;
        QTest::newRow("a Russian date in American settings is no date")
            << u"M/d/yyyy"_qs << u"H:mm:ss"_qs << u"22.12.2026 6:33:49"_qs << false;
        QTest::newRow("a blank where the format has none")
            << u"dd.MM.yyyy"_qs << u"H:mm:ss"_qs << u"22. 12.2026 6:33:49"_qs << false;
    }
    void readingFollowsTheFormatsSeparators() {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        FormatSettings fs;
        fs.shortDateFormat = date;
        fs.longTimeFormat = time;
        const auto v = parseDateTime(text, fs);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(fromDateTimeValue(*v), QDateTime(QDate(2026, 12, 22), QTime(6, 33, 49)));
    }

    // An invalid moment marks a row for which an error is expected. Three forms are accepted, and
    // a fraction of a second is refused in all three.
    void storedMomentsWrittenUnderOtherSettings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("moment");
        QTest::newRow("in the current settings")
            << u"22.12.2026 6.33.49"_qs << QDateTime(QDate(2026, 12, 22), QTime(6, 33, 49));
        QTest::newRow("in the Russian form")
            << u"22.12.2026 6:33:49"_qs << QDateTime(QDate(2026, 12, 22), QTime(6, 33, 49));
        QTest::newRow("ISO 8601") << u"2026-12-22T06:33:49"_qs
                                  << QDateTime(QDate(2026, 12, 22), QTime(6, 33, 49));
        QTest::newRow("ISO 8601 with a blank")
            << u"2026-12-22 06:33:49"_qs << QDateTime(QDate(2026, 12, 22), QTime(6, 33, 49));
        QTest::newRow("ISO 8601 date alone")
            << u"2026-12-22"_qs << QDateTime(QDate(2026, 12, 22), QTime(0, 0));
        QTest::newRow("none of them") << u"12/22/2026 6:33:49 AM"_qs << QDateTime();
        QTest::newRow("a fraction in the current settings")
            << u"22.12.2026 6.33.49,5"_qs << QDateTime();
        QTest::newRow("a fraction in the Russian form")
            << u"22.12.2026 6:33:49,5"_qs << QDateTime();
        QTest::newRow("a fraction in ISO 8601") << u"2026-12-22T06:33:49.500"_qs << QDateTime();
    }
    void storedMomentsWrittenUnderOtherSettings() {
        QFETCH(QString, text);
        QFETCH(QDateTime, moment);
        // Finnish settings: day first, points in the time.
        FormatSettings fs;
        fs.shortDateFormat = u"d.M.yyyy"_qs;
        fs.longTimeFormat = u"H.mm.ss"_qs;
        if (!moment.isValid()) {
            try {
                readStoredDateTime(text, fs);
                // QFAIL records the failure and returns; it throws no Error, so the handler below
                // cannot swallow it.
                QFAIL("no error");
            } catch (const Error& e) {
                QCOMPARE(e.message(), u"'%1' is not a valid date and time"_qs.arg(text));
            }
            return;
        }
        QCOMPARE(fromDateTimeValue(readStoredDateTime(text, fs)), moment);
    }

    void badTextRaisesTheSystemMessage() {
        try {
            strToDateTime(u"32.01.2025"_qs, FormatSettings::russian());
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), u"'32.01.2025' is not a valid date and time"_qs);
        }
    }

    // The 999 milliseconds are cut, not rounded, which would give 9:30:01. The text form holds
    // whole seconds, so a kept fraction would be lost on the first write.
    void composingDropsMilliseconds() {
        const DateTimeValue v =
            composeDateTime(QDate(2010, 1, 24), QTime(9, 30, 0, 999), FormatSettings::russian());
        QCOMPARE(fromDateTimeValue(v), QDateTime(QDate(2010, 1, 24), QTime(9, 30, 0)));
    }

    void otherLocalesReadBackWhatTheyWrite() {
        // The year is always written in four digits, so a moment reads back as itself.
        const FormatSettings fs =
            FormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(fs.shortDateFormat.contains(u"yyyy"_qs));
        QVERIFY(!fs.longTimeFormat.contains(QLatin1Char('t')));
        // Exposes mix-ups: 7/4 and 4/7 are both real dates, so swapped fields would show as 7
        // April, and 15:04:05 would come back as 3:04:05 if a twelve-hour form lost its AM/PM.
        const DateTimeValue v = toDateTimeValue(QDateTime(QDate(2031, 7, 4), QTime(15, 4, 5)));
        QCOMPARE(strToDateTime(dateTimeToText(v, fs), fs), v);
        const FormatSettings de =
            FormatSettings::fromLocale(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(strToDateTime(dateTimeToText(v, de), de), v);
        const FormatSettings ru =
            FormatSettings::fromLocale(QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(ru.decimalSeparator, QLatin1Char(','));
        QCOMPARE(ru.shortDateFormat, u"dd.MM.yyyy"_qs);
        QCOMPARE(ru.longTimeFormat, u"H:mm:ss"_qs);
    }
};

QTEST_GUILESS_MAIN(TestDateTime)
#include "tst_datetime.moc"
