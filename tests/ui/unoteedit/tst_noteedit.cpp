// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder dialog TfmNoteEdit: its design, the pickers' text forms, setters and getters, and
// how it closes (OK, Enter in the text field, Отмена, Escape, the close box), and an OK refused
// for a moment that has passed.
#include "common/messagebox.h"
#include "common/uifonts.h"
#include "uitestsupport.h"
#include "unoteedit/tfmnoteedit.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QtTest>

using namespace tillmark;
using namespace tillmark::test;

namespace {

// Drives TfmNoteEdit with simulated clicks and keys and checks what it shows, what its getters
// return and how exec() ends. Close names the ways of ending the dialog: data tables carry it as a
// column, and closeBy turns it into a click, a key or a close() call. Tests that need a modal run
// hand withModal two functions, one that blocks in exec() and one that acts on the open dialog
// meanwhile. The dialog is a local object that outlives the run, so its values are compared after
// exec() has returned. Refusals are observed through MessageBox::takeShown, whose record is
// emptied by reading it.
enum class Close { OkButton, EnterInText, EnterInTimePicker, CancelButton, Escape, CloseBox };

// Performs one way of closing on a dialog that is already open and checks nothing itself; the
// callers compare the result of exec() afterwards. The key cases first move the focus to the
// control a user would be typing in.
void closeBy(TfmNoteEdit& dialog, Close how) {
    switch (how) {
    case Close::OkButton:
        QTest::mouseClick(dialog.BitBtn2(), Qt::LeftButton);
        break;
    case Close::EnterInText:
        dialog.edNote()->setFocus();
        // A line edit does not keep Return for itself, so the key travels on to the dialog, where
        // QDialog presses the default button.
        QTest::keyClick(dialog.edNote(), Qt::Key_Return);
        break;
    case Close::EnterInTimePicker:
        dialog.dtTime()->setFocus();
        // Key_Enter is the keypad's key and has another code than the Key_Return used for the text
        // field, so between them the two cases cover both keys.
        QTest::keyClick(dialog.dtTime(), Qt::Key_Enter);
        break;
    case Close::CancelButton:
        QTest::mouseClick(dialog.BitBtn1(), Qt::LeftButton);
        break;
    case Close::Escape:
        dialog.edNote()->setFocus();
        QTest::keyClick(dialog.edNote(), Qt::Key_Escape);
        break;
    case Close::CloseBox:
        // Sends the same close event as the window frame's close box, which QDialog treats as a
        // rejection.
        dialog.close();
        break;
    }
}

/** The one of `candidates` that holds the keyboard focus (itself or one of its inner parts). */
QWidget* focusedOf(const QList<QWidget*>& candidates) {
    // Starts at the innermost focused widget and climbs, because the focus may sit in a part
    // inside a picker rather than in the picker itself. The nearest candidate wins.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (candidates.contains(w))
            return w;
    // Reached when nothing has the focus or it lies outside the candidates. The null then shows up
    // as a mismatch in the caller's list.
    return nullptr;
}

} // namespace

// Each test builds its own dialog, so the tests share only the record of shown messages.
class TestNoteEdit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. With automatic answers, the message of a refused OK does
    // not hold the run up waiting for a click.
    void initTestCase() { MessageBox::setAutoAnswer(true); }

    void thePickersShowTheirWholeTextInEveryLocale() {
        // A wide moment: two-digit day, month and hour.
        const QDateTime moment(QDate(2028, 12, 28), QTime(23, 58, 58));
        const auto all = test::settingsOfEveryLocale();
        // Guards the loop below, which would pass without checking anything if the list came back
        // empty.
        QVERIFY(all.size() > 5);
        for (const auto& [locale, fs] : all) {
            // Declared before the dialog, so it is destroyed after it and covers the dialog's
            // whole life.
            const test::DefaultLocale asDefault(locale);
            // One loop covers many locales, so a failure has to say which locale and which formats
            // it was working on.
            const QString where = locale.name() + QLatin1Char(' ') + fs.shortDateFormat +
                                  QLatin1Char(' ') + fs.longTimeFormat;
            TfmNoteEdit dialog(fs);
            dialog.setDate(moment.date());
            dialog.setTime(moment.time());
            dialog.show();
            // The geometry is read only once the window is on screen, when the pickers have their
            // final widths.
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY2(test::showsWholeText(dialog.dtTime()), qPrintable(where));
            QVERIFY2(test::showsWholeText(dialog.dtDate()), qPrintable(where));
            // The picker writes the locale's own digits (2028 has a zero).
            QVERIFY2(dialog.dtDate()->text().contains(locale.zeroDigit()), qPrintable(where));
            // The time picker stays at its place; the date picker moves right as far as the
            // time picker grew, and neither is narrower than designed.
            const QRect time = dialog.dtTime()->geometry();
            const QRect date = dialog.dtDate()->geometry();
            QCOMPARE(time.topLeft(), QPoint(8, 8));
            QVERIFY(time.width() >= 81 && date.width() >= 81);
            // The designed place is x 88 for a time picker 81 wide. If the text needs 100, the
            // date picker starts at 88 + 100 - 81 = 107.
            QCOMPARE(date.topLeft(), QPoint(88 + time.width() - 81, 8));
            QCOMPARE(time.height(), 21);
            QCOMPARE(date.height(), 21);
        }
    }

    void itIsDesignedAsGiven() {
        TfmNoteEdit dialog(FormatSettings::russian());
        QCOMPARE(dialog.objectName(), QStringLiteral("fmNoteEdit"));
        // The title is the form's own name until preset() supplies a caption.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("fmNoteEdit"));
        QCOMPARE(dialog.size(), QSize(624, 156));
        QCOMPARE(dialog.font().pixelSize(), 11);
        // "MS Sans Serif", or the installed family that stands in for it.
        QCOMPARE(dialog.font().family(), msSansSerif(11).family());

        // The pickers are 81 wide at the layout's size, or as wide as their text needs when the
        // font that stands in for the design font is wider; the date stays right of the time.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.dtTime()->pos(), QPoint(8, 8));
        QCOMPARE(dialog.dtTime()->height(), 21);
        QVERIFY(dialog.dtTime()->width() >= 81 && showsWholeText(dialog.dtTime()));
        QCOMPARE(dialog.dtDate()->pos(), QPoint(88 + dialog.dtTime()->width() - 81, 8));
        QCOMPARE(dialog.dtDate()->height(), 21);
        QVERIFY(dialog.dtDate()->width() >= 81 && showsWholeText(dialog.dtDate()));
        QCOMPARE(dialog.edNote()->geometry(), QRect(8, 56, 601, 21));
        QCOMPARE(dialog.BitBtn2()->geometry(), QRect(184, 86, 113, 35));
        QCOMPARE(dialog.BitBtn1()->geometry(), QRect(312, 86, 113, 35));

        auto* label = dialog.findChild<QLabel*>(QStringLiteral("Label1"));
        QVERIFY(label);
        QCOMPARE(shownCaption(label->text()), QStringLiteral("Текст заметки:"));
        QCOMPARE(label->pos(), QPoint(8, 40));
        QVERIFY(label->font().bold());

        // Bold 16-pixel captions and an icon are asked of both buttons, while the dialog's own
        // font has 11 pixels.
        for (QPushButton* b : {dialog.BitBtn2(), dialog.BitBtn1()}) {
            QVERIFY(b->font().bold());
            QCOMPARE(b->font().pixelSize(), 16);
            QVERIFY(!b->icon().isNull());
        }
        // BitBtn2 is the OK button and BitBtn1 the cancelling one, against the order of their
        // numbers.
        QCOMPARE(shownCaption(dialog.BitBtn2()->text()), QStringLiteral("OK"));
        QCOMPARE(shownCaption(dialog.BitBtn1()->text()), QStringLiteral("Отмена"));
        // The default button decides what Enter does, so the confirming keys in closeBy depend on
        // this.
        QVERIFY(dialog.BitBtn2()->isDefault());
        QVERIFY(!dialog.BitBtn1()->isDefault());
    }

    void tabVisitsTimeDateTextOkCancelInThatOrder() {
        TfmNoteEdit dialog(FormatSettings::russian());
        // The time picker stands at both ends: five Tab presses go through the five controls and
        // wrap round to the first. One Tab has to leave a picker as a whole; stepping through its
        // hours, minutes and seconds, as a stock QDateTimeEdit does, would repeat it in the
        // visited list.
        const QList<QWidget*> expected = {dialog.dtTime(),  dialog.dtDate(),  dialog.edNote(),
                                          dialog.BitBtn2(), dialog.BitBtn1(), dialog.dtTime()};
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // QApplication::focusWidget() reports a widget only while a window of the application is
        // active; being exposed is not enough.
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The time picker has the focus when the dialog first shows.
        QList<QWidget*> visited = {focusedOf(expected)};
        for (int i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << focusedOf(expected);
        }
        QCOMPARE(visited, expected);
    }

    void thePickersShowTheShortDateAndTheLongTimeForm_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<QString>("timeText");
        // The hour is written without padding while day, month, minutes and seconds have two
        // digits, so 9:05:00 stands beside 02.03.2025 in the next row. Midnight is written
        // 0:00:00.
        QTest::newRow("a morning hour without a leading zero")
            << QDate(2024, 12, 21) << QTime(9, 5, 0) << QStringLiteral("21.12.2024")
            << QStringLiteral("9:05:00");
        QTest::newRow("an evening hour and a single-digit day")
            << QDate(2025, 3, 2) << QTime(23, 59, 58) << QStringLiteral("02.03.2025")
            << QStringLiteral("23:59:58");
        QTest::newRow("midnight") << QDate(2030, 1, 10) << QTime(0, 0, 0)
                                  << QStringLiteral("10.01.2030") << QStringLiteral("0:00:00");
    }
    void thePickersShowTheShortDateAndTheLongTimeForm() {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QString, dateText);
        QFETCH(QString, timeText);
        TfmNoteEdit dialog(FormatSettings::russian());
        dialog.setDate(date);
        dialog.setTime(time);
        QCOMPARE(dialog.dtDate()->text(), dateText);
        QCOMPARE(dialog.dtTime()->text(), timeText);
        // The text could be right while the stored value had lost something, so the getters are
        // compared as well.
        QCOMPARE(dialog.date(), date);
        QCOMPARE(dialog.time(), time);
    }

    void presetValuesComeBackThroughTheGetters() {
        TfmNoteEdit dialog(FormatSettings::russian());
        // The caption and the text are separate values that happen to match here but for the outer
        // spaces, which have to survive the trip through the field untrimmed.
        dialog.preset(ReminderDialogValues{QStringLiteral("Полить клубнику"), QDate(2030, 5, 6),
                                           QTime(7, 8, 9), QStringLiteral("  Полить клубнику ")});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Полить клубнику"));
        QCOMPARE(dialog.edNote()->text(), QStringLiteral("  Полить клубнику "));
        const ReminderInput in = dialog.input();
        QCOMPARE(in.date, QDate(2030, 5, 6));
        QCOMPARE(in.time, QTime(7, 8, 9));
        QCOMPARE(in.text, QStringLiteral("  Полить клубнику "));

        // A second preset replaces the first completely: an empty caption clears the title instead
        // of leaving the old one.
        dialog.preset(
            ReminderDialogValues{QString(), QDate(2030, 5, 6), QTime(7, 8, 9), QString()});
        QVERIFY(dialog.windowTitle().isEmpty());
    }

    void theTextFieldHasNoLengthLimitOfItsOwn() {
        TfmNoteEdit dialog(FormatSettings::russian());
        // A QLineEdit holds 32767 characters by default, so 40,000 would come back shortened if
        // the field kept that limit.
        const QString longText(40'000, QLatin1Char('x'));
        dialog.setText(longText);
        QCOMPARE(dialog.text().size(), longText.size());
        // Emptied first, so that the 300 typed letters are the whole text and are not added to the
        // long one.
        dialog.setText(QString());
        dialog.edNote()->setFocus();
        typeText(dialog.edNote(), QString(300, QChar(u'ж')));
        QCOMPARE(dialog.text(), QString(300, QChar(u'ж')));
    }

    void theDialogClosesWithTheResultOfHowItWasClosed_data() {
        QTest::addColumn<Close>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("OK pressed") << Close::OkButton << int(QDialog::Accepted);
        QTest::newRow("Enter in the text field confirms")
            << Close::EnterInText << int(QDialog::Accepted);
        QTest::newRow("Enter in the time picker confirms")
            << Close::EnterInTimePicker << int(QDialog::Accepted);
        QTest::newRow("Отмена pressed") << Close::CancelButton << int(QDialog::Rejected);
        QTest::newRow("Escape cancels") << Close::Escape << int(QDialog::Rejected);
        QTest::newRow("the close box cancels") << Close::CloseBox << int(QDialog::Rejected);
    }
    void theDialogClosesWithTheResultOfHowItWasClosed() {
        QFETCH(Close, how);
        QFETCH(int, result);
        TfmNoteEdit dialog(FormatSettings::russian());
        // Given without an isAhead check, so no row of the table can be refused because of its
        // moment.
        dialog.preset(ReminderDialogValues{QStringLiteral("x"), QDate(2030, 1, 10),
                                           QTime(12, 0, 30), QStringLiteral("Полить")});
        // Neither Accepted (1) nor Rejected (0), so an exec() that never returned a result cannot
        // pass for one.
        int got = -1;
        QVERIFY(withModal<TfmNoteEdit>(
            dialog, [&] { got = dialog.exec(); }, [&](TfmNoteEdit& d) { closeBy(d, how); }));
        QCOMPARE(got, result);
        // The values stay for the caller to read, and until the next use.
        QCOMPARE(dialog.text(), QStringLiteral("Полить"));
        QCOMPARE(dialog.time(), QTime(12, 0, 30));
    }

    void anOkForAMomentThatHasPassedKeepsTheDialogWithItsText_data() {
        QTest::addColumn<Close>("how");
        // Tells the script whether to move the time forward before closing. The two cancelling
        // rows leave the passed moment as it is, since leaving the dialog does not require a valid
        // one.
        QTest::addColumn<bool>("fix");
        QTest::addColumn<int>("result");
        QTest::newRow("the moment fixed, then OK")
            << Close::OkButton << true << int(QDialog::Accepted);
        QTest::newRow("the moment fixed, then Enter in the text field")
            << Close::EnterInText << true << int(QDialog::Accepted);
        QTest::newRow("Отмена after the message")
            << Close::CancelButton << false << int(QDialog::Rejected);
        QTest::newRow("Escape after the message")
            << Close::Escape << false << int(QDialog::Rejected);
    }
    void anOkForAMomentThatHasPassedKeepsTheDialogWithItsText() {
        QFETCH(Close, how);
        QFETCH(bool, fix);
        QFETCH(int, result);
        // Empties the record, so the counts below concern only this test.
        MessageBox::takeShown();
        const QDateTime now(QDate(2030, 1, 10), QTime(12, 0, 0));
        TfmNoteEdit dialog(FormatSettings::russian());
        ReminderDialogValues values{QStringLiteral("Добавить новую заметку"), now.date(),
                                    now.time(), QString()};
        // The comparison is strict and uses the fixed moment above, not the clock. The preset
        // 12:00:00 is not later than 12:00:00 and is refused; 12:00:01 is accepted. The function
        // refers to `now`, which is declared before the dialog and outlives it.
        values.isAhead = [&](const QDate& d, const QTime& t) { return QDateTime(d, t) > now; };
        dialog.preset(values);
        int got = -1;
        QVERIFY(withModal<TfmNoteEdit>(
            dialog, [&] { got = dialog.exec(); },
            [&](TfmNoteEdit& d) {
                d.edNote()->setFocus();
                typeText(d.edNote(), QStringLiteral("Полить"));
                QTest::keyClick(d.edNote(), Qt::Key_Return);
                QVERIFY(d.isVisible());
                QCOMPARE(MessageBox::takeShown(),
                         QStringList{QStringLiteral("information: Время напоминания уже прошло")});
                QCOMPARE(d.text(), QStringLiteral("Полить"));
                // Back to the moment, which is what needs fixing.
                QCOMPARE(QApplication::focusWidget(), d.dtTime());
                // A second attempt with nothing changed has to be refused again, so the check is
                // not used up by the first. The record was emptied above, which makes the expected
                // count 1.
                QTest::mouseClick(d.BitBtn2(), Qt::LeftButton);
                QVERIFY(d.isVisible());
                QCOMPARE(MessageBox::takeShown().size(), 1);
                if (fix)
                    d.dtTime()->setTime(QTime(12, 0, 1));
                closeBy(d, how);
            }));
        QCOMPARE(got, result);
        QCOMPARE(MessageBox::takeShown(), QStringList());
        QCOMPARE(dialog.text(), QStringLiteral("Полить"));

        // An edit's preset has no check: a moment not ahead deletes the reminder it edits.
        dialog.preset(ReminderDialogValues{QStringLiteral("Полить"), now.date(), now.time(),
                                           QStringLiteral("Полить")});
        QVERIFY(withModal<TfmNoteEdit>(
            dialog, [&] { got = dialog.exec(); },
            [&](TfmNoteEdit& d) { closeBy(d, Close::OkButton); }));
        QCOMPARE(got, int(QDialog::Accepted));
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }

    void typedValuesAreWhatTheGettersReturn() {
        TfmNoteEdit dialog(FormatSettings::russian());
        dialog.preset(ReminderDialogValues{QStringLiteral("Добавить новую заметку"),
                                           QDate(2030, 1, 10), QTime(12, 0, 0), QString()});
        QVERIFY(withModal<TfmNoteEdit>(
            dialog, [&] { dialog.exec(); },
            [&](TfmNoteEdit& d) {
                // Type into the minutes section of the time picker, then the text.
                d.dtTime()->setFocus();
                // Up changes the current section. In the minutes it turns 12:00:00 into 12:01:00;
                // in the hours it would give 13:00:00.
                d.dtTime()->setCurrentSection(QDateTimeEdit::MinuteSection);
                QTest::keyClick(d.dtTime(), Qt::Key_Up);
                d.edNote()->setFocus();
                typeText(d.edNote(), QStringLiteral("Собрать урожай"));
                QTest::keyClick(d.edNote(), Qt::Key_Return);
            }));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.time(), QTime(12, 1, 0));
        QCOMPARE(dialog.date(), QDate(2030, 1, 10));
        QCOMPARE(dialog.text(), QStringLiteral("Собрать урожай"));
    }

    void itIsCentredOnTheDesktop() {
        TfmNoteEdit dialog(FormatSettings::russian());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QScreen* screen = dialog.screen();
        QVERIFY(screen);
        const QPoint centre = screen->availableGeometry().center();
        const QPoint mine = dialog.frameGeometry().center();
        // The two offsets are added together, so one pixel of rounding is allowed on each axis.
        // The frame counts as part of the dialog, and screen space reserved for panels does not
        // count as desktop.
        QVERIFY2((mine - centre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("dialog centre %1,%2, desktop centre %3,%4")
                                .arg(mine.x())
                                .arg(mine.y())
                                .arg(centre.x())
                                .arg(centre.y())));
    }
};

// Supplies main() with a QApplication. The generated moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestNoteEdit)
#include "tst_noteedit.moc"
