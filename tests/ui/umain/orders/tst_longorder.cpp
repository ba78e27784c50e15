// Long orders on the order page: a paste of tens of thousands of lines goes in in steps and is
// read and priced in the background, and what the player does meanwhile is honoured.
#include "common/messagebox.h"
#include "crops/catalogue.h"
#include "crops/croptable.h"
#include "uitestsupport.h"
#include "umain/orders/currencyedit.h"
#include "umain/orders/orderpage.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>
#include <memory>

using namespace tillmark;
using namespace Qt::StringLiterals;

namespace {

// Above the page's limits for reading at once and the field's for pasting at once.
constexpr int kLines = 30000;
static_assert(kLines > OrderPage::kBackgroundBlocks && kLines > OrderTextEdit::kLongTextLines);

constexpr int kWait = 120000; // a sanitizer build on a busy machine is slow

QString repeated(const QString& line, int n, const QString& end = u"\n"_s) {
    QString text;
    text.reserve((line.size() + end.size()) * n);
    for (int i = 0; i < n; ++i)
        text += line + end;
    return text;
}

} // namespace

class TestLongOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<CropTable> m_table;
    std::unique_ptr<OrderPage> m_page;
    const FormatSettings m_fs = FormatSettings::russian();

    void waitUntilIdle() { QTRY_VERIFY_WITH_TIMEOUT(!m_page->isBusy(), kWait); }

private Q_SLOTS:
    void initTestCase() { MessageBox::setAutoAnswer(true); }

    void init() {
        m_table = std::make_unique<CropTable>(m_fs);
        m_table->setLevelLimit(10);
        for (const QString& l : test::eightCrops())
            loadCatalogueLine(*m_table, l);
        m_table->first();
        m_page = std::make_unique<OrderPage>(*m_table, m_fs);
        m_page->initAtStartup();
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        QGuiApplication::clipboard()->clear();
        MessageBox::takeShown();
    }
    void cleanup() {
        m_page.reset();
        m_table.reset();
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }

    void longPasteGoesInInStepsAndIsPricedWhole() {
        // CR LF line ends: a step must never part the two.
        const QString text = repeated(u"2x Огурец"_s, kLines, u"\r\n"_s) + u"Сумма: 1.000 сТ."_s;
        QGuiApplication::clipboard()->setText(text);
        QSignalSpy calculated(m_page.get(), &OrderPage::calculated);
        m_page->btPasteClick();

        // The paste has only begun: the field waits for the rest and the player sees it is busy.
        QVERIFY(m_page->meSell()->isLoading());
        QVERIFY(m_page->meSell()->isReadOnly());
        QVERIFY(m_page->isBusy());
        QCOMPARE(m_page->cursor().shape(), Qt::BusyCursor);
        QCOMPARE(m_page->gridRowCount(), 2);

        QVERIFY(calculated.wait(kWait));
        waitUntilIdle();
        QCOMPARE(calculated.count(), 1);
        QCOMPARE(m_page->meSell()->document()->blockCount(), kLines + 1);
        QCOMPARE(m_page->meSell()->toPlainText(),
                 repeated(u"2x Огурец"_s, kLines) + u"Сумма: 1.000 сТ."_s);
        QVERIFY(!m_page->meSell()->isReadOnly());
        QVERIFY(m_page->meSell()->document()->isUndoRedoEnabled());
        QVERIFY(m_page->meSell()->textCursor().atEnd());
        QCOMPARE(m_page->cursor().shape(), Qt::ArrowCursor);

        // 12,5 x 2 a line; points 1 x 2 x 51 a line, times 0,002.
        QCOMPARE(m_page->edSum()->value(), 1000.0);
        QCOMPARE(m_page->gridRowCount(), kLines + 4);
        QCOMPARE(m_page->cellText(kLines, 0), u"Огурец"_s);
        QCOMPARE(m_page->cellText(kLines, 3), u"25"_s);
        QCOMPARE(m_page->cellText(kLines + 1, 0), QString());
        QCOMPARE(m_page->cellText(kLines + 2, 3), u"6120"_s);
        QCOMPARE(m_page->cellText(kLines + 3, 3), u"750000"_s);
        QCOMPARE(m_page->lbSum()->text(), u"750000 сТ."_s);
        QCOMPARE(m_page->lbProc()->text(), u"- 100 %"_s);
        QCOMPARE(m_page->lbProc()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(m_table->current().fName, u"Огурец"_s);
    }

    void theTextAPasteBringsIsKnownFromItsStart_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("selectFrom");
        QTest::addColumn<int>("selectTo");
        QTest::addColumn<QString>("pasted");
        const QString body = repeated(u"1x Морковь"_s, kLines);
        QTest::newRow("into an empty field, LF") << QString() << 0 << 0 << body;
        QTest::newRow("CR LF, lone CR and a final line without a break")
            << QString() << 0 << 0 << repeated(u"2x Огурец"_s, kLines, u"\r\n"_s) + u"a\rb"_s;
        QTest::newRow("paragraph and line separators, frame marks, a tab")
            << QString() << 0 << 0 << body + u"x\u2029y\u2028z\ufdd0w\ufdd1v\t\u00a0end"_s;
        QTest::newRow("in place of a selection in the middle of a text")
            << u"первая\nвторая\nтретья"_s << 3 << 10 << body;
    }
    void theTextAPasteBringsIsKnownFromItsStart() {
        QFETCH(QString, before);
        QFETCH(int, selectFrom);
        QFETCH(int, selectTo);
        QFETCH(QString, pasted);
        OrderTextEdit* field = m_page->meSell();
        field->setPlainText(before);
        waitUntilIdle();
        QTextCursor selection(field->document());
        selection.setPosition(selectFrom);
        selection.setPosition(selectTo, QTextCursor::KeepAnchor);
        field->setTextCursor(selection);
        field->insertLongPlainText(pasted);
        QVERIFY(field->isLoading());
        const QString announced = OrderTextEdit::finalRawText(field->pasteSource());
        waitUntilIdle();
        QCOMPARE(announced.size(), field->document()->toRawText().size());
        QVERIFY(announced == field->document()->toRawText());
    }

    void keyboardPasteOfALongTextReplacesTheSelection() {
        m_page->meSell()->setPlainText(u"старый текст"_s);
        QGuiApplication::clipboard()->setText(repeated(u"1x Морковь"_s, kLines));
        m_page->meSell()->setFocus();
        m_page->meSell()->selectAll();
        QTest::keyClick(m_page->meSell(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(m_page->meSell()->isLoading());
        waitUntilIdle();
        QCOMPARE(m_page->meSell()->toPlainText(), repeated(u"1x Морковь"_s, kLines));
        QCOMPARE(m_page->gridRowCount(), 2); // no offer line: nothing is calculated yet

        QSignalSpy calculated(m_page.get(), &OrderPage::calculated);
        QTest::mouseClick(m_page->BitBtn1(), Qt::LeftButton);
        QVERIFY(calculated.wait(kWait));
        QCOMPARE(m_page->gridRowCount(), kLines + 4);
        QCOMPARE(m_page->cellText(kLines + 3, 3), u"300000"_s);
        QCOMPARE(m_page->lbProc()->text(), u"100 %"_s);
    }

    void calculationAskedForDuringThePasteWaitsForTheWholeText() {
        QGuiApplication::clipboard()->setText(repeated(u"1x Морковь"_s, kLines));
        QSignalSpy calculated(m_page.get(), &OrderPage::calculated);
        m_page->btPasteClick();
        QVERIFY(m_page->meSell()->isLoading());
        m_page->BitBtn1Click();
        QVERIFY(calculated.wait(kWait));
        waitUntilIdle();
        QCOMPARE(calculated.count(), 1);
        QCOMPARE(m_page->gridRowCount(), kLines + 4);
    }

    void clearingStopsAPaste() {
        QGuiApplication::clipboard()->setText(repeated(u"1x Морковь"_s, kLines) +
                                              u"Сумма: 5 сТ."_s);
        QSignalSpy calculated(m_page.get(), &OrderPage::calculated);
        m_page->btPasteClick();
        QVERIFY(m_page->meSell()->isLoading());
        m_page->btClearClick();
        QVERIFY(!m_page->isBusy());
        QVERIFY(!m_page->meSell()->isReadOnly());
        QCOMPARE(m_page->meSell()->toPlainText(), QString());
        QTest::qWait(300); // time enough for further steps, were there any
        QCOMPARE(m_page->meSell()->toPlainText(), QString());
        QCOMPARE(calculated.count(), 0);
        QCOMPARE(m_page->gridRowCount(), 2);
        QCOMPARE(m_page->edSum()->value(), 0.0);
    }

    void aChangeSupersedesTheReadingUnderWay() {
        QSignalSpy calculated(m_page.get(), &OrderPage::calculated);
        m_page->meSell()->setPlainText(repeated(u"1x Морковь"_s, kLines)); // reading: offer only
        QVERIFY(m_page->isBusy());
        m_page->BitBtn1Click();                                     // and now the worth too
        m_page->meSell()->appendPlainText(u"Сумма: 600.000 сТ."_s); // a new text, with an offer
        QVERIFY(calculated.wait(kWait));
        waitUntilIdle();
        QTest::qWait(100);
        QCOMPARE(calculated.count(), 1);
        QCOMPARE(m_page->edSum()->value(), 600000.0);
        QCOMPARE(m_page->gridRowCount(), kLines + 4);
        QCOMPARE(m_page->lbProc()->text(), u"+ 100 %"_s);
    }

    void typingInALongOrderReadsItWhenTheKeysRest() {
        m_page->meSell()->setPlainText(u"Сумма: 5 сТ.\n"_s + repeated(u"1x Морковь"_s, kLines));
        waitUntilIdle();
        QCOMPARE(m_page->edSum()->value(), 5.0);
        QSignalSpy calculated(m_page.get(), &OrderPage::calculated);
        QTextCursor at(m_page->meSell()->document());
        at.setPosition(8); // after the 5
        m_page->meSell()->setTextCursor(at);
        QTest::keyClicks(m_page->meSell(), u"00"_s);
        QVERIFY(m_page->isBusy());
        QVERIFY(calculated.wait(kWait));
        waitUntilIdle();
        QCOMPARE(calculated.count(), 1);
        QCOMPARE(m_page->edSum()->value(), 500.0);
        QCOMPARE(m_page->lbProc()->text(), u"- 100 %"_s);
    }

    void theCropCursorFindsItsCropAfterASort() {
        m_page->meSell()->setPlainText(repeated(u"1x Клубника"_s, kLines) + u"1x Огурец"_s);
        waitUntilIdle();
        QSignalSpy calculated(m_page.get(), &OrderPage::calculated);
        m_page->BitBtn1Click();
        QVERIFY(m_page->isBusy());
        // The crop grid sorted while the order is read: the result comes after this, as it
        // comes through the event loop.
        m_table->sort(CropField::fName, true);
        QVERIFY(calculated.wait(kWait));
        QCOMPARE(m_table->current().fName, u"Огурец"_s);
        QCOMPARE(m_page->cellText(kLines + 1, 0), u"Огурец"_s);
    }

    void aPageClosedDuringAReadingLeavesTheTableAlone() {
        m_table->first();
        m_page->meSell()->setPlainText(repeated(u"1x Клубника"_s, kLines));
        m_page->BitBtn1Click();
        QVERIFY(m_page->isBusy());
        m_page.reset();
        QTest::qWait(200);
        QCOMPARE(m_table->current().fName, u"Морковь"_s);
    }
};

QTEST_MAIN(TestLongOrder)
#include "tst_longorder.moc"
