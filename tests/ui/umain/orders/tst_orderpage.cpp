// SPDX-License-Identifier: GPL-3.0-or-later
// The order page: pasting and typing an order, the offer field, the result grid and the verdict
// labels.
#include "ordergrid.h"
#include "orderlayout.h"
#include "orderpagefixture.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>

using namespace tillmark;
using namespace Qt::StringLiterals;

namespace {

// Drives the order page through its widgets and compares the grid, the labels and the offer field
// with sums worked out from a four-crop catalogue. Text comes in by paste, by setOrderText or by
// keys; the button or an offer inside the text starts the calculation. The results are read back
// through the fixture's helpers. Some tests build a second page or a CurrencyEdit to see the state
// before start-up or another decimal sign. The expected sums rest on the third field of these
// entries: 12,5 for Огурец, 30 for Клубника, 2 for Морковь, and an empty price that counts as 0.
const QStringList kCatalogue = {
    u"3|Огурец|12,5|0|008:30|1|4|2|Горошиносчитатель|"_s,
    u"5|Клубника|30|0|012:00|2|5|3|Помидорный дилер|"_s,
    u"1|Морковь|2|0|002:00|1|2|1|Салатомешатель|"_s,
    u"9|Бесплатно||0|001:00|1|2|1|Т|"_s,
};

} // namespace

// QTest calls init() and cleanup() around each test slot and around each data row, so a row starts
// on a page no other row has touched. A slot ending in _data fills the table for the slot of the
// same name, and the two names must stay in step.
class TestOrderPage : public QObject, test::OrderPageFixture {
    Q_OBJECT

public:
    // Changing a price or a name in the catalogue changes the totals and percentages expected
    // further down.
    TestOrderPage() : OrderPageFixture(kCatalogue) {}

private Q_SLOTS:
    // The clipboard belongs to the application, not to the page, so a new page alone would still
    // find the text an earlier test put there.
    void init() {
        openPage();
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() { closePage(); }

    // Builds a page of its own, because the state before initAtStartup() has to be seen as well as
    // the one after it.
    void startUp() {
        OrderPage fresh(*m_table, m_fs);
        QCOMPARE(test::orderCell(fresh, 0, 0),
                 QString()); // the header comes with the start-up step
        // The row count includes the header: one header row and one blank row, before and after
        // the start-up step.
        QCOMPARE(test::orderRowCount(fresh), 2);
        fresh.initAtStartup();
        QCOMPARE((QStringList{test::orderCell(fresh, 0, 0), test::orderCell(fresh, 0, 1),
                              test::orderCell(fresh, 0, 2), test::orderCell(fresh, 0, 3)}),
                 (QStringList{u"Растение"_s, u"Кол-во"_s, u"Цена"_s, u"Сумма"_s}));
        // No cell is current and the grid is disabled, so nothing in it looks selected.
        QVERIFY(!fresh.sgRes()->currentIndex().isValid());
        QVERIFY(!fresh.sgRes()->isEnabled());
        QCOMPARE(test::orderRowCount(fresh), 2);
        QCOMPARE(fresh.lbSum()->text(), u"0,00 сТ."_s);
        QCOMPARE(fresh.lbProc()->text(), u"0 %"_s);
        QCOMPARE(fresh.edSum()->text(), u"0,00 сТ."_s);
    }

    // The names are keys into the hash in layout(), and a new row needs its entry there too.
    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("the text field") << u"meSell"_s << QRect(0, 56, 300, 315);
        QTest::newRow("the result grid") << u"sgRes"_s << QRect(404, 56, 300, 315);
        QTest::newRow("the offer field") << u"edSum"_s << QRect(140, 378, 160, 33);
        QTest::newRow("the calculate button") << u"BitBtn1"_s << QRect(314, 80, 75, 25);
        QTest::newRow("the paste button") << u"btPaste"_s << QRect(336, 224, 35, 35);
        QTest::newRow("the clear button") << u"btClear"_s << QRect(336, 280, 35, 35);
        QTest::newRow("the first animation") << u"RxGIFAnimator1"_s << QRect(8, 0, 37, 51);
        QTest::newRow("the second animation") << u"RxGIFAnimator2"_s << QRect(333, 141, 38, 50);
    }
    void layout() {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        // value() gives a null pointer for a name that is not a key, and the geometry() call below
        // would then crash instead of failing the comparison.
        const QHash<QString, QWidget*> widgets{{u"meSell"_s, m_page->meSell()},
                                               {u"sgRes"_s, m_page->sgRes()},
                                               {u"edSum"_s, m_page->edSum()},
                                               {u"BitBtn1"_s, m_page->BitBtn1()},
                                               {u"btPaste"_s, m_page->btPaste()},
                                               {u"btClear"_s, m_page->btClear()},
                                               {u"RxGIFAnimator1"_s, m_page->RxGIFAnimator1()},
                                               {u"RxGIFAnimator2"_s, m_page->RxGIFAnimator2()}};
        QCOMPARE(widgets.value(name)->geometry(), rect);
    }

    // Fixes the positions, fonts and captions at their designed values. The places of lbSum and
    // lbProc hold while the offer field keeps its designed width of 160.
    void lookAndHints() {
        QCOMPARE(m_page->Label4()->pos(), QPoint(56, 18));
        QCOMPARE(test::shownCaption(m_page->Label4()->text()), u"Введи список покупок:"_s);
        QCOMPARE(m_page->Label4()->buddy(), m_page->meSell());
        QVERIFY(m_page->Label4()->font().bold());
        QCOMPARE(m_page->Label4()->font().pixelSize(), 16);
        QCOMPARE(m_page->Label5()->pos(), QPoint(40, 385));
        QCOMPARE(m_page->lbSum()->pos(), QPoint(411, 379));
        QCOMPARE(m_page->lbProc()->pos(), QPoint(584, 379));
        QCOMPARE(m_page->lbSum()->font().pixelSize(), 24);
        QCOMPARE(m_page->meSell()->font().pixelSize(), 21);
        QCOMPARE(m_page->edSum()->font().pixelSize(), 21);
        QCOMPARE(test::shownCaption(m_page->BitBtn1()->text()), u"Расчет"_s);
        QCOMPARE(m_page->btPaste()->toolTip(), u"Вставить из буфера"_s);
        QCOMPARE(m_page->btPaste()->accessibleName(), u"Вставить из буфера"_s);
        QCOMPARE(m_page->btClear()->toolTip(), u"очистить"_s);
        QCOMPARE(m_page->btClear()->accessibleName(), u"очистить"_s);
        QVERIFY(!m_page->btPaste()->icon().isNull());
        QVERIFY(!m_page->btClear()->icon().isNull());
        QVERIFY(!m_page->BitBtn1()->icon().isNull());
        QTableView* grid = m_page->sgRes();
        // The four columns add up to 290 pixels, inside the grid's width of 300.
        const int widths[] = {123, 52, 49, 66};
        for (int c = 0; c < 4; ++c)
            QCOMPARE(grid->columnWidth(c), widths[c]);
        QCOMPARE(grid->rowHeight(0), 20);
        QCOMPARE(grid->horizontalHeader()->height(), 20);
        QVERIFY(grid->verticalHeader()->isHidden());
        QVERIFY(grid->showGrid());
        QCOMPARE(grid->font().pixelSize(), 11);
    }

    // Walks the tab chain with real Tab keys, each sent to the widget that has just been shown to
    // hold the focus, so a wrong stop fails at the place where the chain breaks.
    void tabOrder() {
        // Text, offer, button, then the paste and clear buttons; the disabled grid takes no
        // focus.
        m_page->meSell()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(m_page->meSell(), Qt::Key_Tab);
        QVERIFY(m_page->edSum()->hasFocus());
        QTest::keyClick(m_page->edSum(), Qt::Key_Tab);
        QVERIFY(m_page->BitBtn1()->hasFocus());
        QTest::keyClick(m_page->BitBtn1(), Qt::Key_Tab);
        QVERIFY(m_page->btPaste()->hasFocus());
        QTest::keyClick(m_page->btPaste(), Qt::Key_Tab);
        QVERIFY(m_page->btClear()->hasFocus());
        // The chain has to end without the grid, so its focus policy is checked directly.
        QCOMPARE(m_page->sgRes()->focusPolicy(), Qt::NoFocus);
    }

    // Space presses a focused button, so the tool buttons must accept the focus for this to work;
    // both effects are read from the order text.
    void thePasteAndClearButtonsWorkFromTheKeyboard() {
        QGuiApplication::clipboard()->setText(u"Лук: 2"_s);
        m_page->btPaste()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_page->btPaste(), Qt::Key_Space);
        QCOMPARE(m_page->meSell()->toPlainText(), u"Лук: 2"_s);
        m_page->btClear()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_page->btClear(), Qt::Key_Space);
        QVERIFY(m_page->meSell()->toPlainText().isEmpty());
    }

    // The fixture's page is already shown, so its animations run. A second page, not yet shown,
    // gives the states before showing and after hiding.
    void animations() {
        QMovie* first = m_page->RxGIFAnimator1()->movie();
        QMovie* second = m_page->RxGIFAnimator2()->movie();
        QVERIFY(first->isValid());
        QVERIFY(second->isValid());
        // The start frame must exist in the picture: with frames counted from 0, the count has to
        // be greater than the start frame's number.
        QVERIFY(first->frameCount() > OrderPage::kFirstAnimationStartFrame);
        QCOMPARE(first->state(), QMovie::Running);
        QCOMPARE(second->state(), QMovie::Running);
        QCOMPARE(first->loopCount(), -1); // for ever
        QCOMPARE(second->loopCount(), -1);
        OrderPage fresh(*m_table, m_fs);
        // Nothing runs before the page is shown; the first shows from its frame 15 on.
        QCOMPARE(fresh.RxGIFAnimator1()->movie()->state(), QMovie::NotRunning);
        fresh.show();
        QCOMPARE(fresh.RxGIFAnimator1()->movie()->currentFrameNumber(),
                 OrderPage::kFirstAnimationStartFrame);
        fresh.hide();
        // Hiding pauses the movies and does not stop them, so the state is Paused, not NotRunning.
        QCOMPARE(fresh.RxGIFAnimator1()->movie()->state(), QMovie::Paused);
        QCOMPARE(fresh.RxGIFAnimator2()->movie()->state(), QMovie::Paused);
        QCOMPARE(fresh.RxGIFAnimator1()->size(), QSize(37, 51));
    }

    // An offer line in the pasted text is enough to start the calculation, with no click on the
    // button. The heading and the offer line add no rows to the grid, and the CR LF line ends do
    // no harm.
    void pastingAnOfferCalculatesAtOnce() {
        QGuiApplication::clipboard()->setText(
            u"Заказ:\r\n5x Огурец\r\n2x Клубника\r\nСумма: 1.250 сТ.\r\n"_s);
        // A short order is priced within a frame: the pointer stays as it is.
        bool busy = false;
        // The cursor is looked at while calculated is being emitted, since afterwards an override
        // would already be gone. The lambda writes to a local variable, so this page must not
        // calculate again after the function returns.
        connect(m_page.get(), &OrderPage::calculated, this,
                [&] { busy = QGuiApplication::overrideCursor() != nullptr; });
        QTest::mouseClick(m_page->btPaste(), Qt::LeftButton);
        QVERIFY(!busy);
        // The point in "1.250" is read as a digit group mark, not as a decimal sign: 1250, not
        // 1.25.
        QCOMPARE(m_page->edSum()->value(), 1250.0);
        QCOMPARE(m_page->edSum()->text(), u"1 250,00 сТ."_s);
        // 5 x 12,5 = 62,5 and 2 x 30 = 60, together 122,5. gridTexts() leaves out the header, so
        // these are five rows where orderRowCount() would say six.
        QCOMPARE(gridTexts(), (QStringList{u"Огурец"_s,        u"5"_s,    u"12,5"_s, u"62,5"_s,
                                           u"Клубника"_s,      u"2"_s,    u"30"_s,   u"60"_s,
                                           QString(),          QString(), QString(), QString(),
                                           u"Итого, очков:"_s, QString(), QString(), u"1"_s,
                                           u"Итого, сТ:"_s,    QString(), QString(), u"122,5"_s}));
        QCOMPARE(m_page->lbSum()->text(), u"122,5 сТ."_s);
        // 1250 / 122,5 is about 10,204, which is 920 percent above the total.
        QCOMPARE(m_page->lbProc()->text(), u"+ 920 %"_s);
        QCOMPARE(colourOf(m_page->lbProc()), QColor(0, 128, 0));
        QCOMPARE(colourOf(m_page->lbSum()), QColor(0, 128, 0));
        // The table's current crop has moved to Клубника, the last crop of the order.
        QCOMPARE(m_table->current().fName, u"Клубника"_s); // the crop grid follows
    }

    // Without an offer in the text, a paste fills only the text field: the grid stays at its two
    // start-up rows and the total at "0,00 сТ." until the button is clicked.
    void pastingWithoutAnOfferWaitsForTheButton() {
        pasteOrder(u"5x Огурец\n2x Клубника"_s);
        QCOMPARE(m_page->meSell()->toPlainText(), u"5x Огурец\n2x Клубника"_s);
        QCOMPARE(test::orderRowCount(*m_page), 2);
        QCOMPARE(m_page->lbSum()->text(), u"0,00 сТ."_s);
        QTest::mouseClick(m_page->BitBtn1(), Qt::LeftButton);
        QCOMPARE(test::orderRowCount(*m_page), 6);
        QCOMPARE(m_page->lbSum()->text(), u"122,5 сТ."_s);
        // With an offer of 0 the label reads "100 %" without a sign, in amber, not "- 100 %" in
        // red.
        QCOMPARE(m_page->lbProc()->text(), u"100 %"_s);
        QCOMPARE(colourOf(m_page->lbProc()), QColor(226, 154, 0));
    }

    // A paste takes the place of the whole text and is not inserted at the cursor. With an empty
    // clipboard it therefore leaves the field empty.
    void pasteReplacesTheText() {
        setOrderText(u"старый текст"_s);
        pasteOrder(u"1x Морковь"_s);
        QCOMPARE(m_page->meSell()->toPlainText(), u"1x Морковь"_s);
        QGuiApplication::clipboard()->clear();
        m_page->btPasteClick();
        QCOMPARE(m_page->meSell()->toPlainText(), QString());
    }

    // The offer has two sources: the field, which the button uses as it stands, and the order
    // text, which overwrites the field whenever it changes and holds an offer.
    void typedOfferUntilTheTextChanges() {
        pasteOrder(u"5x Огурец\n2x Клубника\nСумма: 1.250 сТ."_s);
        QCOMPARE(m_page->lbProc()->text(), u"+ 920 %"_s);
        // A typed offer is used by the button.
        CurrencyEdit* ed = m_page->edSum();
        ed->setFocus(Qt::TabFocusReason);
        QVERIFY(ed->hasFocus());
        // With the focus the field shows the plain number, without digit groups or currency, and
        // that is the text the keys below replace.
        QCOMPARE(ed->text(), u"1250"_s);
        ed->selectAll();
        QTest::keyClicks(ed, u"100"_s);
        QTest::mouseClick(m_page->BitBtn1(), Qt::LeftButton);
        // 100 / 122,5 is about 0,816, so the offer lies 18 percent below the total.
        QCOMPARE(m_page->lbProc()->text(), u"- 18 %"_s);
        QCOMPARE(colourOf(m_page->lbProc()), QColor(255, 0, 0));
        // One more character in the text reads the text's offer again and recalculates.
        m_page->meSell()->setFocus();
        m_page->meSell()->moveCursor(QTextCursor::End);
        test::typeText(m_page->meSell(), u" "_s);
        QCOMPARE(ed->value(), 1250.0);
        QCOMPARE(m_page->lbProc()->text(), u"+ 920 %"_s);
    }

    // The second order is shorter than the first, so any row left over from the first result would
    // show up.
    void gridShowsExactlyTheLastResult() {
        setOrderText(u"5x Огурец\n2x Клубника\n3x Морковь\nничего"_s);
        calculateWith(0);
        // One header row, three crops, one empty row and two totals make seven; the line "ничего"
        // names no crop and adds none.
        QCOMPARE(test::orderRowCount(*m_page), 7);
        QCOMPARE(test::orderCell(*m_page, 3, 0), u"Морковь"_s);
        QCOMPARE(test::orderCell(*m_page, 4, 0), QString()); // an empty row below the crops
        QCOMPARE(test::orderCell(*m_page, 5, 0), u"Итого, очков:"_s);
        // 62,5 + 60 + 6 = 128,5.
        QCOMPARE(test::orderCell(*m_page, 6, 3), u"128,5"_s);
        setOrderText(u"ничего не куплено"_s);
        calculateWith(0);
        // With no crop found, the header, the empty row and the two totals remain.
        QCOMPARE(test::orderRowCount(*m_page), 4);
        QCOMPARE(gridTexts(), (QStringList{QString(), QString(), QString(), QString(),
                                           u"Итого, очков:"_s, QString(), QString(), u"0"_s,
                                           u"Итого, сТ:"_s, QString(), QString(), u"0"_s}));
        QCOMPARE(m_page->lbSum()->text(), u"0 сТ."_s);
        // Nothing bought and nothing offered gives "0 %" and no division error; compare
        // divisionByZeroShowsRowsAndKeepsLabels(), where the offer is not 0.
        QCOMPARE(m_page->lbProc()->text(), u"0 %"_s);
    }

    // The offers are set against a total of 122,5. For example, 110 / 122,5 is about 0,898, hence
    // "- 10 %", and 150 / 122,5 is about 1,224, hence "+ 22 %".
    void verdictColours_data() {
        QTest::addColumn<double>("offer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("above the total is green") << 150.0 << u"+ 22 %"_s << QColor(0, 128, 0);
        // The colour is taken from the application's palette, not written as a number, since it
        // depends on the style in use.
        QTest::newRow("equal takes the window-text colour")
            << 122.5 << u"0 %"_s << QGuiApplication::palette().color(QPalette::WindowText);
        QTest::newRow("ten percent below is amber") << 110.0 << u"- 10 %"_s << QColor(226, 154, 0);
        QTest::newRow("eighteen percent below is red") << 100.0 << u"- 18 %"_s << QColor(255, 0, 0);
        QTest::newRow("no offer is amber") << 0.0 << u"100 %"_s << QColor(226, 154, 0);
    }
    void verdictColours() {
        QFETCH(double, offer);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        // Start from another colour, so that each row shows a change.
        setOrderText(u"1x Морковь"_s);
        // The first order totals 2. An offer of 3 turns the labels green, and only the row with
        // 150 expects green, so that row starts from an offer of 1, below the total.
        calculateWith(offer == 150.0 ? 1 : 3);
        setOrderText(u"5x Огурец\n2x Клубника"_s);
        calculateWith(offer);
        QCOMPARE(m_page->lbProc()->text(), text);
        QCOMPARE(m_page->lbSum()->text(), u"122,5 сТ."_s);
        QCOMPARE(colourOf(m_page->lbProc()), colour);
        QCOMPARE(colourOf(m_page->lbSum()), colour);
    }

    // Emptying the text is a change that brings no offer, so no new calculation runs and the grid,
    // both labels and the colour stay.
    void clearingKeepsTheResult() {
        setOrderText(u"5x Огурец\n2x Клубника"_s);
        calculateWith(150);
        const QStringList before = gridTexts();
        QTest::mouseClick(m_page->btClear(), Qt::LeftButton);
        QCOMPARE(m_page->meSell()->toPlainText(), QString());
        QCOMPARE(gridTexts(), before);
        QCOMPARE(m_page->lbSum()->text(), u"122,5 сТ."_s);
        QCOMPARE(m_page->lbProc()->text(), u"+ 22 %"_s);
        QCOMPARE(colourOf(m_page->lbProc()), QColor(0, 128, 0));
    }

    // The grid is filled before the percentage is worked out, and the labels are set after it.
    // When the total is 0 and the offer is not, the error falls in between: new rows, but the
    // labels of the previous result.
    void divisionByZeroShowsRowsAndKeepsLabels() {
        setOrderText(u"5x Огурец"_s);
        calculateWith(100);
        QCOMPARE(m_page->lbProc()->text(), u"+ 60 %"_s);
        setOrderText(u"4x Бесплатно"_s);
        calculateWith(10);
        // takeShown() gives the texts of the boxes as a list, so this also shows that exactly one
        // box appeared.
        QCOMPARE(MessageBox::takeShown(), QStringList{u"error: Floating point division by zero"_s});
        QCOMPARE(gridTexts(),
                 (QStringList{u"Бесплатно"_s, u"4"_s, u"0"_s, u"0"_s, QString(), QString(),
                              QString(), QString(), u"Итого, очков:"_s, QString(), QString(),
                              u"0"_s, u"Итого, сТ:"_s, QString(), QString(), u"0"_s}));
        // Still the total and verdict of the first order: 5 x 12,5 = 62,5, and 100 is 60 percent
        // above it.
        QCOMPARE(m_page->lbSum()->text(), u"62,5 сТ."_s);
        QCOMPARE(m_page->lbProc()->text(), u"+ 60 %"_s);
        QCOMPARE(colourOf(m_page->lbProc()), QColor(0, 128, 0));
    }

    // The same error on the path that calculates from a paste. There was no earlier result, so the
    // total keeps its start-up text while the grid already has its four rows.
    void divisionByZeroOnPaste() {
        pasteOrder(u"Сумма: 10 сТ."_s);
        QCOMPARE(MessageBox::takeShown(), QStringList{u"error: Floating point division by zero"_s});
        QCOMPARE(test::orderRowCount(*m_page), 4);
        QCOMPARE(m_page->lbSum()->text(), u"0,00 сТ."_s);
    }

    // Entering the field by keyboard selects the whole order, ready to be typed over.
    void focusSelectsTheText() {
        setOrderText(u"5x Огурец\n2x Клубника"_s);
        // selectedText() separates paragraphs with U+2029 where toPlainText() has a newline, so
        // the expected text is converted first.
        const QString all =
            m_page->meSell()->toPlainText().replace(u'\n', QChar::ParagraphSeparator);
        // Starts one stop later in the tab order, so that Shift+Tab lands in the text field.
        m_page->edSum()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(m_page->edSum(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(m_page->meSell()->hasFocus());
        QCOMPARE(m_page->meSell()->textCursor().selectedText(), all);
        // Ctrl+A, the character of code 1, selects it again.
        m_page->meSell()->moveCursor(QTextCursor::End);
        QVERIFY(!m_page->meSell()->textCursor().hasSelection());
        // The event carries the control character as its text, as a real Ctrl+A may; the last
        // comparison of this test shows that the character is not inserted into the order.
        QTest::sendKeyEvent(QTest::Press, m_page->meSell(), Qt::Key_A, QString(QChar(1)),
                            Qt::ControlModifier);
        QCOMPARE(m_page->meSell()->textCursor().selectedText(), all);
        QCOMPARE(m_page->meSell()->toPlainText(), u"5x Огурец\n2x Клубника"_s);
    }

    // orderLines() gives the lines as the field displays them, wrapped ones included, and not the
    // paragraphs. One empty line at the very end is dropped: a single trailing newline adds
    // nothing, two of them add one empty line.
    void linesAsShown() {
        setOrderText(u"1x Клубника\n"_s);
        QCOMPARE(m_page->orderLines(), QStringList{u"1x Клубника"_s});
        setOrderText(u"1x Клубника\n\n"_s);
        QCOMPARE(m_page->orderLines(), (QStringList{u"1x Клубника"_s, QString()}));
        // A wrapped line counts as several: the blanks stay at the end of the first.
        const QString wrapped = u"1x Клубника"_s + QString(200, u' ') + u"2x Огурец"_s;
        setOrderText(wrapped);
        const QStringList lines = m_page->orderLines();
        QVERIFY(lines.size() >= 2);
        // Joining the pieces without a separator must give back the text, so no blank may be lost
        // or trimmed at a wrap.
        QCOMPARE(lines.join(QString()), wrapped);
        QCOMPARE(lines.last(), u"2x Огурец"_s);
        calculateWith(0);
        // Both crops are priced although they stand in one paragraph, because the wrap puts each
        // at the start of a line of its own.
        QCOMPARE(test::orderCell(*m_page, 1, 0), u"Клубника"_s);
        QCOMPARE(test::orderCell(*m_page, 2, 0), u"Огурец"_s);
        // A long word wraps anywhere; nothing is lost and nothing hangs.
        setOrderText(QString(20000, u'ж') + u"\n5x Огурец"_s);
        // The exact number of lines depends on the font, so only a lower bound is checked.
        QVERIFY(m_page->orderLines().size() > 20);
        QCOMPARE(m_page->orderLines().last(), u"5x Огурец"_s);
    }

    // Lengthens one word a letter at a time, so the text passes from plainly fitting to plainly
    // wrapping and crosses the field's width on the way.
    void lineCountsAgreeWithTheLayoutNearTheEdge() {
        // A line the field has not laid out yet (as in a long paste) and that is narrow enough
        // is taken whole without a layout; around the field's width the count must still be the
        // one the field shows.
        for (int k = 1; k <= 40; ++k) {
            const QString text = u"5x "_s + QString(k, u'Ш');
            setOrderText(text);
            QTextDocument* doc = m_page->meSell()->document();
            // Throws away the lines the field may already have laid out, so that orderLines() has
            // to decide for itself whether the text fits.
            doc->firstBlock().layout()->clearLayout();
            const QStringList lines = m_page->orderLines();
            // Called for its effect: asking for the block's rectangle makes the field lay the
            // block out again, and only then does lineCount() hold the field's own count.
            doc->documentLayout()->blockBoundingRect(doc->firstBlock());
            QCOMPARE(lines.size(), doc->firstBlock().layout()->lineCount());
            QCOMPARE(lines.join(QString()), text);
        }
    }

    // Each row holds text whose width or break points are hard to judge from the characters alone,
    // such as tabs, surrogate pairs, combining marks or mixed directions.
    void linesAsTheFieldLaysThemOut_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("short lines") << u"5x Огурец\n2x Клубника\n\nСумма: 1.250 сТ."_s;
        QTest::newRow("blanks wrap at the end of a line")
            << u"1x Клубника"_s + QString(200, u' ') + u"2x Огурец"_s;
        QTest::newRow("a long word wraps anywhere") << QString(500, u'ж') + u"\n5x Огурец"_s;
        QTest::newRow("tabs") << u"1x\tКлубника\t\t\t\t\t\t\t\t\t\t\t\t2x\tОгурец"_s;
        // U+2028 breaks the line but not the paragraph, so the field shows two lines in one block.
        QTest::newRow("a line separator inside a line") << u"1x Клубника\u20282x Огурец"_s;
        QTest::newRow("no-break spaces") << QString(40, QChar::Nbsp) + u"3x Морковь"_s;
        QTest::newRow("right to left and Latin")
            << u"مرحبا بالعالم 5x Огурец שלום עולם and some Latin words too"_s;
        QTest::newRow("characters beyond 16 bits") << QString(40, u' ') + u"🍓🍓🍓🍓🍓🍓🍓🍓🍓🍓🍓🍓"_s;
        QTest::newRow("combining marks") << u"Й̈̈̈̈ й̈̈̈̈ 5x Огурец ё́ ё́ ё́ ё́ ё́ ё́ ё́ ё́"_s;
        QTest::newRow("longer than a line is read")
            << QString(3000, u'a') + u' ' + QString(3000, u'b');
        QTest::newRow("words near the field's width")
            << u"5x Шшшшшшшшшш Шшшшшшшшшшшшш\n5x ШШШШШШШШШШШШШ\n5x ШШШШШШШШШШШШШШ"_s;
    }
    void linesAsTheFieldLaysThemOut() {
        // The page reads the lines without laying out those that plainly fit; they must be those
        // the field's own layout shows.
        QFETCH(QString, text);
        setOrderText(text);
        QCOMPARE(m_page->orderLines(), test::linesAsTheFieldLaysThemOut(*m_page->meSell()));
    }

    // A long paste must be calculated once, not once for each line or change.
    void manyPastedLines() {
        QStringList lines;
        for (int i = 0; i < 3000; ++i)
            lines << u"1x Морковь"_s << u"\u00a0\t\u0001漢字"_s;
        lines << u"Сумма: 9.000 сТ."_s;
        QSignalSpy calculated(m_page.get(), &OrderPage::calculated);
        pasteOrder(lines.join(u"\r\n"_s));
        QCOMPARE(calculated.count(), 1);
        // 3000 pairs of lines and the offer line: 6001 blocks.
        QCOMPARE(m_page->meSell()->document()->blockCount(), 6001);
        // The crop is not merged into one row: 1 header, 3000 crops, 1 empty row and 2 totals make
        // 3004, and the last row has index 3003. The other line of each pair names no crop.
        QCOMPARE(test::orderRowCount(*m_page), 3004);
        QCOMPARE(test::orderCell(*m_page, 3003, 3), u"6000"_s);
        // 3000 x 2 = 6000, and the offer of 9000 is half as much again.
        QCOMPARE(m_page->lbProc()->text(), u"+ 50 %"_s);
    }

    // display is the text without the focus, edit the text with it, and readBack the value after
    // setValue().
    void currencyDisplay_data() {
        QTest::addColumn<bool>("point");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<double>("readBack");
        QTest::newRow("digit groups")
            << false << 1250.0 << u"1 250,00 сТ."_s << u"1250"_s << 1250.0;
        // Zero is edited as an empty field, so the user can type at once without deleting a digit.
        QTest::newRow("zero") << false << 0.0 << u"0,00 сТ."_s << QString() << 0.0;
        QTest::newRow("negative") << false << -5.5 << u"-5,50 сТ."_s << u"-5,5"_s << -5.5;
        // The value itself is rounded, not just its display: 1234567.891 reads back as 1234567.89.
        QTest::newRow("rounded to two decimals")
            << false << 1234567.891 << u"1 234 567,89 сТ."_s << u"1234567,89"_s << 1234567.89;
        QTest::newRow("with a decimal point")
            << true << 1250.5 << u"1,250.50 сТ."_s << u"1250.5"_s << 1250.5;
    }
    void currencyDisplay() {
        QFETCH(bool, point);
        QFETCH(double, value);
        QFETCH(QString, display);
        QFETCH(QString, edit);
        QFETCH(double, readBack);
        const FormatSettings fs = point ? FormatSettings::withPoint() : FormatSettings::russian();
        // The field lives on the stack but has the page as parent. It is destroyed at the end of
        // this function, before the page, and so removes itself from the page's children in time.
        CurrencyEdit ed(fs, m_page.get());
        // A child added to a page that is already visible stays hidden until it is shown, and a
        // hidden widget cannot hold the focus.
        ed.show();
        ed.setValue(value);
        QCOMPARE(ed.text(), display);
        QCOMPARE(ed.value(), readBack);
        ed.setFocus(Qt::TabFocusReason);
        QVERIFY(ed.hasFocus());
        QCOMPARE(ed.text(), edit);
        QCOMPARE(ed.alignment() & Qt::AlignRight, Qt::AlignRight);
    }

    // Typing is filtered key by key, Escape brings back the number the field held before the
    // typing, and leaving the field turns the typed text into the display form.
    void currencyTyping() {
        CurrencyEdit* ed = m_page->edSum();
        ed->setValue(1250);
        ed->setFocus(Qt::TabFocusReason);
        ed->end(false);
        test::typeText(ed,
                       u".5x5-5"_s); // the point becomes a comma; x, a third decimal and - refused
        QCOMPARE(ed->text(), u"1250,55"_s);
        QCOMPARE(ed->value(), 1250.55);
        // Escape leaves the focus in the field, so typing can go on from the restored 1250.
        QTest::keyClick(ed, Qt::Key_Escape);
        QCOMPARE(ed->text(), u"1250"_s);
        ed->end(false);
        test::typeText(ed, u",25"_s);
        m_page->meSell()->setFocus(Qt::TabFocusReason);
        QCOMPARE(ed->text(), u"1 250,25 сТ."_s);
        QCOMPARE(ed->value(), 1250.25);
        // An emptied field is 0.
        ed->setFocus(Qt::TabFocusReason);
        ed->clear();
        m_page->meSell()->setFocus(Qt::TabFocusReason);
        QCOMPARE(ed->text(), u"0,00 сТ."_s);
        QCOMPARE(ed->value(), 0.0);
    }

    void focusComingWithTheWindowShowsTheEditForm() {
        // The field takes the focus while its window is inactive (an error box had it), so the
        // focus arrives with the window's activation, not as a move within it.
        CurrencyEdit* ed = m_page->edSum();
        ed->setValue(5);
        m_page->activateWindow();
        // Activation is settled by the window system and not by the call, so each change of window
        // is waited for before the next step.
        QVERIFY(QTest::qWaitFor([&] { return m_page->isActiveWindow(); }));
        m_page->meSell()->setFocus(Qt::TabFocusReason);
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitFor([&] { return other.isActiveWindow(); }));
        QCOMPARE(ed->text(), u"5,00 сТ."_s);
        // In an inactive window this only marks the field as the one to receive the focus; the
        // focus itself comes when the page is activated again.
        ed->setFocus(Qt::MouseFocusReason);
        m_page->activateWindow();
        QVERIFY(QTest::qWaitFor([&] { return ed->hasFocus(); }));
        // The field must change to its edit form on this path too. Otherwise the ",5" typed below
        // would land behind "5,00 сТ.".
        QCOMPARE(ed->text(), u"5"_s);
        ed->end(false);
        test::typeText(ed, u",5"_s);
        QCOMPARE(ed->text(), u"5,5"_s);
        QCOMPARE(ed->value(), 5.5);
        m_page->meSell()->setFocus(Qt::TabFocusReason);
        QCOMPARE(ed->text(), u"5,50 сТ."_s);
        QCOMPARE(ed->value(), 5.5);
    }

    // Compares pictures, since the model holds the whole number in either case and only the
    // drawing could shorten it.
    void aLongNumberIsCutAtTheCellsEdgeWithoutAnEllipsis() {
        setOrderText(u"2147483647x Клубника"_s);
        calculateWith(0);
        QCOMPARE(test::orderCell(*m_page, 1, 1), u"2147483647"_s); // the first row under the header
        QTableView* grid = m_page->sgRes();
        const QPoint origin = grid->viewport()->pos();
        // visualRect() counts from the viewport while grab() takes the whole grid, so the
        // viewport's offset is added. The trimmed edges leave out the grid lines, which move when
        // the column is widened.
        const auto cellImage = [&](QSize size) {
            const QRect cell = grid->visualRect(grid->model()->index(0, 1));
            return grid->grab().toImage().copy(
                QRect(cell.topLeft() + origin, size).adjusted(1, 1, -2, -1));
        };
        // Kept from before the widening, so that both pictures cover the same area; column 0 keeps
        // its width, so the cell's left edge does not move.
        const QSize narrow = grid->visualRect(grid->model()->index(0, 1)).size();
        const QImage cut = cellImage(narrow);
        // The same cell wide enough for the whole count: its left part looks the same.
        grid->setColumnWidth(1, 200);
        QCOMPARE(cut, cellImage(narrow));
    }

    // The start-up text of the total must follow the format settings and not be a fixed string,
    // hence one row for each decimal sign.
    void theTotalBeforeTheFirstResultReadsAsTheOfferField_data() {
        QTest::addColumn<bool>("point");
        QTest::addColumn<QString>("text");
        QTest::newRow("decimal comma") << false << u"0,00 сТ."_s;
        QTest::newRow("decimal point") << true << u"0.00 сТ."_s;
    }
    void theTotalBeforeTheFirstResultReadsAsTheOfferField() {
        QFETCH(bool, point);
        QFETCH(QString, text);
        const FormatSettings fs = point ? FormatSettings::withPoint() : FormatSettings::russian();
        OrderPage page(*m_table, fs);
        page.initAtStartup();
        QCOMPARE(page.lbSum()->text(), text);
        QCOMPARE(page.edSum()->text(), text);
    }

    // A lone minus sign passes the key filter, as it may begin a negative number, but it is no
    // number when the field is left.
    void currencyConversionError() {
        CurrencyEdit* ed = m_page->edSum();
        ed->setValue(7);
        ed->setFocus(Qt::TabFocusReason);
        ed->clear();
        test::typeText(ed, u"-"_s);
        QCOMPARE(ed->value(), 0.0); // a text that is not a number reads as 0
        m_page->meSell()->setFocus(Qt::TabFocusReason);
        // Refused once the focus change is over: the text comes back selected.
        QTRY_COMPARE(ed->selectedText(), u"-"_s);
        QCOMPARE(MessageBox::takeShown(),
                 QStringList{u"error: '-' is not a valid floating point value"_s});
        QVERIFY(ed->hasFocus());
        QCOMPARE(ed->text(), u"-"_s);
        QCOMPARE(ed->selectedText(), u"-"_s);
        // The failed text did not replace the stored number, so Escape still finds the 7 set at
        // the start.
        QTest::keyClick(ed, Qt::Key_Escape);
        QCOMPARE(ed->text(), u"7"_s);
    }
};

// Creates the QApplication that the widgets and the clipboard need, then runs the slots. The moc
// file has to be included after it because the class is declared in this source file.
QTEST_MAIN(TestOrderPage)
#include "tst_orderpage.moc"
