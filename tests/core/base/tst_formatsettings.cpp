// SPDX-License-Identifier: GPL-3.0-or-later
// The format settings of every locale Qt knows: numeric date and time forms that read back, and a
// decimal separator the files know.
#include "base/datetime.h"
#include "base/datetimetext.h"
#include "base/formatsettings.h"
#include "orders/schedule.h"
#include "reminderfakes.h"
#include "reminders/notesstore.h"
#include "reminders/reminders.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tillmark;
using namespace tillmark::test;

namespace {

// After the fake clock's start (10 January 2030 12:00), so that a load keeps them: a one-digit
// and a two-digit hour, midnight, a leap day, one second after "now".
const QList<QDateTime> kMoments = {
    QDateTime(QDate(2031, 12, 22), QTime(6, 33, 49)),
    QDateTime(QDate(2032, 2, 29), QTime(23, 5, 7)),
    QDateTime(QDate(2031, 7, 4), QTime(0, 0, 0)),
    QDateTime(QDate(2040, 1, 24), QTime(9, 30, 0)),
    QDateTime(QDate(2030, 1, 10), QTime(12, 0, 1)),
};

// True when each UTF-16 unit is below 0x80, and so for empty text too. Applied to written moments,
// it catches native digits, direction marks and no-break spaces that a locale could bring in.
bool isAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Label for failure messages: inside the locale loop, a bare file and line would not tell which
// locale or which derived forms went wrong.
QString describe(const QLocale& locale, const FormatSettings& fs) {
    return locale.name() + QStringLiteral(" [") + fs.shortDateFormat + QStringLiteral("] [") +
           fs.longTimeFormat + QStringLiteral("] ") + fs.decimalSeparator;
}

} // namespace

// Checks FormatSettings::fromLocale in two ways. derivedForms pins exact results for a few locales
// with awkward patterns; everyLocaleReadsBackWhatItWrites expects no particular forms and instead
// sends kMoments through text, schedule start and a saved notes file.
class TestFormatSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Date and time are decided separately, so one can be replaced by the Russian form while the
    // other stays. American settings keep M/d/yyyy but take H:mm:ss, the C locale keeps HH:mm:ss
    // but takes dd.MM.yyyy, and Korean loses both. A zone alone, as in German, is removed without
    // a replacement.
    void derivedForms_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QChar>("decimal");
        QTest::newRow("Russian: exactly its own forms")
            << QLocale(QLocale::Russian, QLocale::Russia) << u"dd.MM.yyyy"_qs << u"H:mm:ss"_qs
            << QChar(u',');
        QTest::newRow("C: month names give the Russian date; its time stays, without the zone")
            << QLocale::c() << u"dd.MM.yyyy"_qs << u"HH:mm:ss"_qs << QChar(u'.');
        QTest::newRow("German: numeric, zone removed, year in four digits")
            << QLocale(QLocale::German, QLocale::Germany) << u"dd.MM.yyyy"_qs << u"HH:mm:ss"_qs
            << QChar(u',');
        QTest::newRow("American: AM/PM gives the Russian time")
            << QLocale(QLocale::English, QLocale::UnitedStates) << u"M/d/yyyy"_qs << u"H:mm:ss"_qs
            << QChar(u'.');
        QTest::newRow("Finnish: points between hours, minutes and seconds")
            << QLocale(QLocale::Finnish, QLocale::Finland) << u"d.M.yyyy"_qs << u"H.mm.ss"_qs
            << QChar(u',');
        QTest::newRow("Japanese: kanji in the time give the Russian time")
            << QLocale(QLocale::Japanese, QLocale::Japan) << u"yyyy/MM/dd"_qs << u"H:mm:ss"_qs
            << QChar(u'.');
        QTest::newRow("Korean: a point after the day and AM/PM give both Russian forms")
            << QLocale(QLocale::Korean, QLocale::SouthKorea) << u"dd.MM.yyyy"_qs << u"H:mm:ss"_qs
            << QChar(u'.');
        QTest::newRow("Bulgarian: quoted text in the date gives the Russian date")
            << QLocale(QLocale::Bulgarian, QLocale::Bulgaria) << u"dd.MM.yyyy"_qs << u"H:mm:ss"_qs
            << QChar(u',');
        // Blanks do not force the Russian form, so the reader has to accept them as part of the
        // date's separators.
        QTest::newRow("Slovak: blanks between the date's fields")
            << QLocale(QLocale::Slovak, QLocale::Slovakia) << u"d. M. yyyy"_qs << u"H:mm:ss"_qs
            << QChar(u',');
        QTest::newRow("Belarusian: a comma before the zone goes with it")
            << QLocale(QLocale::Belarusian, QLocale::Belarus) << u"d.MM.yyyy"_qs << u"HH:mm:ss"_qs
            << QChar(u',');
        QTest::newRow("Egyptian Arabic: direction marks, and U+066B reads as a comma")
            << QLocale(QLocale::Arabic, QLocale::Egypt) << u"dd.MM.yyyy"_qs << u"H:mm:ss"_qs
            << QChar(u',');
    }
    void derivedForms() {
        QFETCH(QLocale, locale);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QChar, decimal);
        const FormatSettings fs = FormatSettings::fromLocale(locale);
        QCOMPARE(fs.shortDateFormat, date);
        QCOMPARE(fs.longTimeFormat, time);
        QCOMPARE(fs.decimalSeparator, decimal);
        // The locale is kept as given even where its own forms were replaced.
        QCOMPARE(fs.locale, locale);
    }

    // The pickers' values composed into a due moment and a schedule start, the due moment
    // written to its file and read back by the next start, in every locale.
    void everyLocaleReadsBackWhatItWrites() {
        const QList<QLocale> locales = QLocale::matchingLocales(
            QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        // With little or no locale data the loop below would pass while checking next to nothing.
        QVERIFY(locales.size() > 300);
        for (const QLocale& locale : locales) {
            const FormatSettings fs = FormatSettings::fromLocale(locale);
            const QString where = describe(locale, fs);
            QVERIFY2(fs.decimalSeparator == QLatin1Char(',') ||
                         fs.decimalSeparator == QLatin1Char('.'),
                     qPrintable(where));
            const DateTimeTextFormatter formatter(fs);

            // Built anew for each locale, folder included, so reminders of one locale cannot count
            // among those of the next. Locals are destroyed in reverse order: Reminders goes
            // before the list, player and clock it was constructed with.
            FakeTime time;
            FakeSoundPlayer sound;
            TimerList list(time.elapsed, time.driver);
            Reminders rem(fs, time.wall, sound, list);
            NotesLoad none;
            QTemporaryDir dir;
            tillmark::LoadNotes(rem, dir.path(), none);
            for (const QDateTime& moment : kMoments) {
                const DateTimeValue v = toDateTimeValue(moment);
                QCOMPARE(scheduleStart(moment.date(), moment.time(), fs), v);
                const QString text = dateTimeToText(v, fs);
                QVERIFY2(isAscii(text), qPrintable(where + QLatin1Char(' ') + text));
                QCOMPARE(formatter.text(v), text);
                const auto back = parseDateTime(text, fs);
                // The optional is tested first, so a refused text is reported with its locale
                // instead of being dereferenced.
                QVERIFY2(back && *back == v, qPrintable(where + QLatin1Char(' ') + text));
                // The written moment doubles as the note, so the file carries both the due moment
                // and the text it should produce, and the check after loading needs no other list.
                QVERIFY2(rem.addReminder(ReminderInput{moment.date(), moment.time(), text}),
                         qPrintable(where + QLatin1Char(' ') + text));
            }
            QVERIFY(tillmark::SaveNotes(rem, dir.path(), QString()));

            // A second set of objects on the same clock and folder plays the next start; its rows
            // can come from the saved file but not from the first Reminders.
            TimerList nextList(time.elapsed, time.driver);
            Reminders next(fs, time.wall, sound, nextList);
            NotesLoad load;
            tillmark::LoadNotes(next, dir.path(), load);
            // Checked before the loop, because a load that kept nothing would leave the loop
            // without a row and let it pass. Comparing a row with its own note also makes the
            // order of rows irrelevant.
            QCOMPARE(next.mdDzin().rowCount(), kMoments.size());
            for (int i = 0; i < next.mdDzin().rowCount(); ++i) {
                const ReminderRow& r = next.mdDzin().row(i);
                // Each reminder's text is its due moment as written.
                QCOMPARE(dateTimeToText(r.fDate, fs), r.fNote);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestFormatSettings)
#include "tst_formatsettings.moc"
