// SPDX-License-Identifier: GPL-3.0-or-later
// The program from the keyboard alone: every key goes to the window that has the focus, as a real
// keyboard's do, and no test here touches the mouse. A walk through all four pages, the page keys
// from every control, F6 between the window's areas, and the link.
#include "app/program.h"
#include "common/messagebox.h"
#include "ordergrid.h"
#include "uitestsupport.h"
#include "umain/crops/cropgrid.h"
#include "umain/crops/cropmodel.h"
#include "umain/crops/croppricedelegate.h"
#include "umain/linksettings.h"
#include "umain/notepad/notepadpage.h"
#include "umain/orders/currencyedit.h"
#include "umain/orders/orderpage.h"
#include "umain/plan/planmodel.h"
#include "umain/plan/planpage.h"
#include "umain/schedule/chartlib.h"
#include "umain/schedule/schedulechart.h"
#include "umain/schedule/schedulepage.h"

#include <QClipboard>
#include <QDateEdit>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

using namespace tillmark;
using namespace tillmark::test;

namespace {

using State = TfmMain::StartupState;

/** Presses a key as the keyboard does: into the window that has the focus. */
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* window = QGuiApplication::focusWindow();
    QVERIFY2(window, "no window has the focus");
    QTest::keyClick(window, key, modifiers);
}

/** Alt and a Cyrillic letter, as a Russian keyboard layout gives it. */
void pressAlt(QChar letter) {
    QWindow* window = QGuiApplication::focusWindow();
    QVERIFY2(window, "no window has the focus");
    QTest::sendKeyEvent(QTest::Click, window, Qt::Key(letter.toUpper().unicode()), QString(letter),
                        Qt::AltModifier);
}

/** Types text into the focused control, one key a character. */
void type(const QString& text) {
    for (const QChar c : text) {
        QWindow* window = QGuiApplication::focusWindow();
        QVERIFY2(window, "no window has the focus");
        const auto key = c.unicode() < 128 && c.isLetterOrNumber()
                             ? Qt::Key(c.toUpper().unicode())
                             : (c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown);
        QTest::sendKeyEvent(QTest::Click, window, key, QString(c), Qt::NoModifier);
    }
}

/** Arranges for `act` to run inside the next opening of `dialog`, once it is shown and active
 *  (a window manager activates a new dialog; the test does it here). Whatever opens the dialog
 *  (a key with a synchronous command or a mnemonic's delayed click) then runs it. */
template <typename Dialog>
std::shared_ptr<bool> whenOpen(Dialog& dialog, std::function<void(Dialog&)> act) {
    auto ran = std::make_shared<bool>(false);
    auto* poll = new QTimer(&dialog);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, &dialog, [&dialog, act, ran, poll] {
        if (!dialog.isVisible())
            return;
        if (QGuiApplication::focusWindow() != dialog.windowHandle()) {
            dialog.activateWindow();
            return;
        }
        poll->stop();
        poll->deleteLater();
        act(dialog);
        *ran = true;
        if (dialog.isVisible())
            dialog.reject(); // never leave a test hanging in a modal loop
    });
    poll->start();
    return ran;
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> m_dir;
    std::unique_ptr<Program> m_program;

    TfmMain& main() { return m_program->fmMain; }
    QTabWidget* pages() { return main().PageControl1(); }
    QWidget* focus() { return QApplication::focusWidget(); }
    /** Whether the focus is in a control (in a spin box it is in the box's own text field). */
    static bool holdsFocus(const QWidget* control) {
        QWidget* f = QApplication::focusWidget();
        return f && (f == control || control->isAncestorOf(f));
    }

    void start() {
        QVERIFY(startProgram(m_dir, m_program));
        backToTheMainWindow();
    }
    /** What a window manager does when a dialog closes: the main window is active again. */
    void backToTheMainWindow() {
        main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main()));
    }
    /** The controls of a page that the Tab key reaches, in their tab order. */
    QList<QWidget*> tabStops(QWidget* page) {
        QList<QWidget*> out;
        for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain())
            if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
                w->isEnabled() && !out.contains(w) && !w->focusProxy())
                out << w;
        return out;
    }

private Q_SLOTS:
    void initTestCase() { MessageBox::setAutoAnswer(true); }
    void init() { MessageBox::takeShown(); }
    void cleanup() {
        m_program.reset();
        m_dir.reset();
        QGuiApplication::clipboard()->clear();
    }

    void aWalkThroughAllFivePages() {
        start();
        CropGrid* grid = main().dbgMain();
        QCOMPARE(focus(), grid);

        // A price: to the first row's price cell, type it, post it with Enter.
        const QString rentaBefore = grid->cropModel()->cellText(0, 3);
        press(Qt::Key_Home, Qt::ControlModifier);
        press(Qt::Key_Right);
        QCOMPARE(grid->currentIndex().column(), int(CropModel::kPriceColumn));
        type(QStringLiteral("42"));
        QVERIFY(grid->isEditing());
        press(Qt::Key_Return);
        QVERIFY(!grid->isEditing());
        QCOMPARE(grid->cropModel()->cellText(0, 1), QStringLiteral("42"));
        QVERIFY(grid->cropModel()->cellText(0, 3) != rentaBefore);
        // Tab moves on between the cells and stays in the grid.
        press(Qt::Key_Tab);
        QCOMPARE(focus(), grid);
        QCOMPARE(grid->currentIndex().column(), int(CropModel::kShopPriceColumn));

        // The settings: Alt+Н opens them, Alt+У goes to the fertiliser level, Enter confirms.
        const auto prefDone = whenOpen<TfmPref>(m_program->fmPref(), [&](TfmPref& d) {
            pressAlt(QChar(0x0443)); // у
            QVERIFY(holdsFocus(d.findChild<QSpinBox*>(QStringLiteral("edPoliv"))));
            press(Qt::Key_A, Qt::ControlModifier);
            type(QStringLiteral("7"));
            press(Qt::Key_Return);
            QVERIFY(!d.isVisible());
        });
        pressAlt(QChar(0x043D)); // н
        QTRY_VERIFY(*prefDone);
        QCOMPARE(main().settings().Poliv, 7);
        QCOMPARE(main().findChild<QLabel*>(QStringLiteral("lbPoliv"))->text(),
                 QStringLiteral("Полив: 12%"));
        backToTheMainWindow();

        // The notepad: Ctrl+Tab from the grid. A reminder added, edited and deleted by its keys.
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages()->currentIndex(), int(TfmMain::NotepadPage));
        NotepadPage* notepad = main().notepad();
        QVERIFY(notepad->isAncestorOf(focus()));
        const auto added = whenOpen<TfmNoteEdit>(m_program->fmNoteEdit(), [&](TfmNoteEdit& d) {
            QVERIFY(holdsFocus(d.dtTime()));
            press(Qt::Key_Tab);
            QVERIFY(holdsFocus(d.dtDate()));
            // A year ahead, so that the moment is surely after now.
            press(Qt::Key_End);
            press(Qt::Key_Up);
            press(Qt::Key_Tab);
            QCOMPARE(focus(), d.edNote());
            type(QStringLiteral("Полить огурцы"));
            press(Qt::Key_Return);
        });
        press(Qt::Key_N, Qt::ControlModifier);
        QVERIFY(*added);
        backToTheMainWindow();
        QCOMPARE(main().reminders().mdDzin().rowCount(), 1);
        QCOMPARE(main().reminders().mdDzin().row(0).fNote, QStringLiteral("Полить огурцы"));
        QVERIFY(notepad->btEdit()->isEnabled());

        const auto edited = whenOpen<TfmNoteEdit>(m_program->fmNoteEdit(), [&](TfmNoteEdit& d) {
            QCOMPARE(d.text(), QStringLiteral("Полить огурцы"));
            pressAlt(QChar(0x0442)); // т: "Текст заметки:" and its field, text selected
            QCOMPARE(focus(), d.edNote());
            type(QStringLiteral("Собрать урожай"));
            press(Qt::Key_Return);
        });
        press(Qt::Key_E, Qt::ControlModifier);
        QVERIFY(*edited);
        backToTheMainWindow();
        QCOMPARE(main().reminders().mdDzin().rowCount(), 1);
        QCOMPARE(main().reminders().mdDzin().row(0).fNote, QStringLiteral("Собрать урожай"));

        press(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(main().reminders().mdDzin().rowCount(), 0);
        QVERIFY(!notepad->btDelete()->isEnabled());

        // The plan: Ctrl+PageDown, the visit interval by its Alt key and arrows, into the grid
        // with Tab, a reminder for the second crop from its menu by Shift+F10.
        press(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(pages()->currentIndex(), int(TfmMain::PlanPage));
        PlanPage* plan = main().planPage();
        QVERIFY(holdsFocus(plan->edHours()));
        press(Qt::Key_Tab);
        QCOMPARE(focus(), plan->dbgPlan());
        press(Qt::Key_Down);
        const auto currentCrop = [&] {
            return plan->dsPlan()->cellText(plan->dbgPlan()->currentIndex().row(),
                                            PlanModel::NameColumn);
        };
        const QString second = plan->dsPlan()->cellText(1, PlanModel::NameColumn);
        QCOMPARE(currentCrop(), second);
        pressAlt(QChar(0x0441)); // с: "Сбор каждые"
        QVERIFY(holdsFocus(plan->edHours()));
        press(Qt::Key_Up);
        QCOMPARE(plan->dsPlan()->visitHours(), 9);
        press(Qt::Key_Tab);
        // A new order keeps the crop that was current.
        QCOMPARE(currentCrop(), second);
        press(Qt::Key_F10, Qt::ShiftModifier);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QCOMPARE(menu->activeAction()->text(), QStringLiteral("Напомнить, когда созреет"));
        const auto reminded = whenOpen<TfmNoteEdit>(m_program->fmNoteEdit(), [&](TfmNoteEdit& d) {
            QCOMPARE(d.text(), QStringLiteral("Созрела: ") + second);
            press(Qt::Key_Return);
        });
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(*reminded);
        backToTheMainWindow();
        QCOMPARE(main().reminders().mdDzin().rowCount(), 1);
        QCOMPARE(main().reminders().mdDzin().row(0).fNote, QStringLiteral("Созрела: ") + second);

        // The order page: the list pasted from the clipboard with the paste button, the offer
        // typed, "Расчет" by its Alt key. The price typed on the first page counts.
        press(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(pages()->currentIndex(), int(TfmMain::OrderPage));
        OrderPage* order = main().orderPage();
        QCOMPARE(focus(), order->meSell());
        QGuiApplication::clipboard()->setText(QStringLiteral("2x Морковь"));
        press(Qt::Key_Tab); // the offer
        press(Qt::Key_Tab); // "Расчет"
        press(Qt::Key_Tab); // paste
        QCOMPARE(focus(), order->btPaste());
        press(Qt::Key_Space);
        QCOMPARE(order->meSell()->toPlainText(), QStringLiteral("2x Морковь"));
        pressAlt(QChar(0x0443)); // у: "Сумма:" and the offer field
        QCOMPARE(focus(), order->edSum());
        type(QStringLiteral("100"));
        QSignalSpy priced(order, &OrderPage::calculated);
        pressAlt(QChar(0x0440)); // р: "Расчет"
        QTRY_COMPARE(priced.count(), 1);
        QCOMPARE(test::orderCell(*order, 1, 0), QStringLiteral("Морковь"));
        QCOMPARE(test::orderCell(*order, 1, 3), QStringLiteral("84"));
        QCOMPARE(order->lbSum()->text(), QStringLiteral("84 сТ."));

        // The schedule: Ctrl+Tab, then "Расчет" by its Alt key.
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages()->currentIndex(), int(TfmMain::SchedulePage));
        SchedulePage* schedule = main().schedulePage();
        QVERIFY(holdsFocus(schedule->dtDate()));
        QSignalSpy drawn(schedule, &SchedulePage::calculated);
        pressAlt(QChar(0x0440)); // р
        QTRY_COMPARE(drawn.count(), 1);
        QCOMPARE(MessageBox::takeShown(), QStringList());
        // The date axis spans the nine days of the schedule's window.
        QCOMPARE(schedule->Chart()->xAxis->range().size(), 9.0 * 24 * 3600);

        // And round again to the first page, backwards.
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages()->currentIndex(), int(TfmMain::CropPage));
        QCOMPARE(focus(), grid);
    }

    void thePageKeysSwitchFromEveryControl_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("step");
        const int ctrl = int(Qt::ControlModifier);
        const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << 1;
        QTest::newRow("Ctrl+PageDown") << int(Qt::Key_PageDown) << ctrl << 1;
        QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Tab) << ctrlShift << -1;
        QTest::newRow("Ctrl+Shift+Tab as a keyboard sends it (Backtab)")
            << int(Qt::Key_Backtab) << ctrlShift << -1;
        QTest::newRow("Ctrl+PageUp") << int(Qt::Key_PageUp) << ctrl << -1;
    }
    void thePageKeysSwitchFromEveryControl() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, step);
        start();
        const auto check = [&](QWidget* control, int page) {
            pages()->setCurrentIndex(page);
            control->setFocus(Qt::OtherFocusReason);
            QVERIFY2(holdsFocus(control), qPrintable(control->objectName()));
            press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QVERIFY2(pages()->currentIndex() ==
                         (page + step + TfmMain::kPageCount) % TfmMain::kPageCount,
                     qPrintable(control->objectName() + QStringLiteral(" on page %1").arg(page)));
        };
        for (int page = 0; page < TfmMain::kPageCount; ++page) {
            pages()->setCurrentIndex(page);
            const QList<QWidget*> stops = tabStops(pages()->widget(page));
            QVERIFY(!stops.isEmpty());
            for (QWidget* control : stops)
                check(control, page);
            check(main().findChild<QToolButton*>(QStringLiteral("btPref")), page);
            check(main().findChild<QLabel*>(QStringLiteral("Label2")), page);
            check(pages()->tabBar(), page);
        }

        // An open price edit is posted first, then the page changes.
        pages()->setCurrentIndex(TfmMain::CropPage);
        CropGrid* grid = main().dbgMain();
        grid->setFocus();
        grid->setCurrentIndex(grid->cropModel()->index(1, CropModel::kPriceColumn));
        type(QStringLiteral("77"));
        QLineEdit* editor = grid->priceDelegate()->openEditor();
        QVERIFY(editor);
        QCOMPARE(focus(), editor);
        press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(pages()->currentIndex(), (step + TfmMain::kPageCount) % TfmMain::kPageCount);
        QCOMPARE(grid->cropModel()->cellText(1, CropModel::kPriceColumn), QStringLiteral("77"));
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }

    void aPriceThatDoesNotConvertKeepsItsPage() {
        start();
        CropGrid* grid = main().dbgMain();
        grid->setCurrentIndex(grid->cropModel()->index(0, CropModel::kPriceColumn));
        type(QStringLiteral("1E"));
        QVERIFY(grid->isEditing());
        // A modifier on its own (Shift on the way to "+", the Ctrl of a page key) says nothing.
        for (const Qt::Key modifier : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt})
            press(modifier);
        QCOMPARE(MessageBox::takeShown(), QStringList());
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages()->currentIndex(), int(TfmMain::CropPage));
        QCOMPARE(
            MessageBox::takeShown(),
            QStringList{QStringLiteral("error: '1E' is not a valid floating point value for field "
                                       "'fPrice'")});
        QVERIFY(grid->isEditing());
        // Completed, the text goes in and the page changes.
        type(QStringLiteral("+1"));
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages()->currentIndex(), int(TfmMain::NotepadPage));
        QCOMPARE(grid->cropModel()->cellText(0, CropModel::kPriceColumn), QStringLiteral("10"));
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }

    void f6MovesBetweenToolbarPageAndLinkStrip() {
        start();
        QToolButton* btPref = main().findChild<QToolButton*>(QStringLiteral("btPref"));
        QLabel* link = main().findChild<QLabel*>(QStringLiteral("Label2"));
        CropGrid* grid = main().dbgMain();
        QCOMPARE(focus(), grid);
        press(Qt::Key_F6);
        QCOMPARE(focus(), link);
        press(Qt::Key_F6);
        QCOMPARE(focus(), btPref);
        press(Qt::Key_F6);
        QCOMPARE(focus(), grid);
        press(Qt::Key_F6, Qt::ShiftModifier);
        QCOMPARE(focus(), btPref);
        press(Qt::Key_F6, Qt::ShiftModifier);
        QCOMPARE(focus(), link);

        // Into another page, the focus goes where it last was on that page, else its first
        // control in the tab order.
        press(Qt::Key_Tab, Qt::ControlModifier);
        press(Qt::Key_Tab, Qt::ControlModifier);
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages()->currentIndex(), int(TfmMain::OrderPage));
        QCOMPARE(focus(), link);
        press(Qt::Key_F6);
        press(Qt::Key_F6);
        QCOMPARE(focus(), main().orderPage()->meSell());
        press(Qt::Key_Tab);
        QCOMPARE(focus(), main().orderPage()->edSum());
        press(Qt::Key_F6, Qt::ShiftModifier);
        QCOMPARE(focus(), btPref);
        press(Qt::Key_F6);
        QCOMPARE(focus(), main().orderPage()->edSum());
        // From the tab list, F6 goes on to the link strip as from the page.
        pages()->tabBar()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_F6);
        QCOMPARE(focus(), link);
    }

    void theNotepadKeysActOnlyOnTheNotepadPage_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("Данные") << int(TfmMain::CropPage);
        QTest::newRow("Что посадить") << int(TfmMain::PlanPage);
        QTest::newRow("Покупки симов") << int(TfmMain::OrderPage);
        QTest::newRow("Время роста") << int(TfmMain::SchedulePage);
    }
    void theNotepadKeysActOnlyOnTheNotepadPage() {
        QFETCH(int, page);
        start();
        main().reminders().addReminder(
            ReminderInput{QDate::currentDate().addYears(1), QTime(12, 0), QStringLiteral("a")});
        pages()->setCurrentIndex(page);
        bool opened = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (m_program->fmNoteEdit().isVisible()) {
                opened = true;
                m_program->fmNoteEdit().reject();
            }
        });
        poll.start(5);
        press(Qt::Key_N, Qt::ControlModifier);
        press(Qt::Key_E, Qt::ControlModifier);
        press(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::qWait(50);
        QVERIFY(!opened);
        QCOMPARE(main().reminders().mdDzin().rowCount(), 1);
    }

    void theTabKeyReachesEveryButton() {
        start();
        // The buttons that show only a picture are tab stops like the others.
        main().reminders().addReminder(
            ReminderInput{QDate::currentDate().addYears(1), QTime(12, 0), QStringLiteral("a")});
        NotepadPage* notepad = main().notepad();
        OrderPage* order = main().orderPage();
        const QList<std::pair<int, QWidget*>> buttons = {
            {TfmMain::NotepadPage, notepad->btAdd()},
            {TfmMain::NotepadPage, notepad->btEdit()},
            {TfmMain::NotepadPage, notepad->btDelete()},
            {TfmMain::OrderPage, order->BitBtn1()},
            {TfmMain::OrderPage, order->btPaste()},
            {TfmMain::OrderPage, order->btClear()},
            {TfmMain::SchedulePage, main().schedulePage()->btTime()}};
        for (const auto& [page, button] : buttons) {
            pages()->setCurrentIndex(page);
            QVERIFY2(tabStops(pages()->widget(page)).contains(button),
                     qPrintable(button->objectName()));
        }
        QVERIFY(main().findChild<QToolButton*>(QStringLiteral("btPref"))->focusPolicy() &
                Qt::TabFocus);
        QVERIFY(main().findChild<QLabel*>(QStringLiteral("Label2"))->focusPolicy() & Qt::TabFocus);
    }

    void theLinkOpensOnEnterAndSpace_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void theLinkOpensOnEnterAndSpace() {
        QFETCH(int, key);
        start();
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        QLabel* link = main().findChild<QLabel*>(QStringLiteral("Label2"));
        link->setFocus(Qt::TabFocusReason);
        press(Qt::Key(key));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QString::fromLatin1(link::kAddress))});
        // Other keys do not open it.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        press(Qt::Key_A);
        press(Qt::Key_Return, Qt::ControlModifier);
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(catcher.urls.size(), 1);
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
