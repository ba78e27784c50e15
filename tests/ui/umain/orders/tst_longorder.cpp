// Long orders on the order page: a paste of tens of thousands of lines goes in in steps and is
// read and priced in the background, and what the player does meanwhile is honoured.
#include "cataloguelines.h"
#include "common/messagebox.h"
#include "crops/croptable.h"
#include "uitestsupport.h"
#include "umain/orders/currencyedit.h"
#include "umain/orders/orderpage.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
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

/** Types the text key by key, a line break as Return (QTest::keyClicks types Latin-1 only). */
void type(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        if (ch == u'\n') {
            QTest::keyClick(w, Qt::Key_Return);
            continue;
        }
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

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

    /** Every cell of the result grid below its header, and the two labels. */
    static QStringList shownResult(const OrderPage& page) {
        QStringList out;
        for (int r = 1; r < page.gridRowCount(); ++r)
            for (int c = 0; c < 4; ++c)
                out << page.cellText(r, c);
        out << page.lbSum()->text() << page.lbProc()->text();
        return out;
    }
    /** What a page that never held a long order shows for `text` typed into it. */
    void resultOfTyped(const QString& text, QStringList* out) {
        CropTable table(m_fs);
        table.setLevelLimit(10);
        for (const QString& l : test::eightCrops())
            loadCatalogueLine(table, l);
        table.first();
        OrderPage page(table, m_fs);
        page.initAtStartup();
        page.show();
        page.meSell()->setFocus();
        type(page.meSell(), text);
        if (page.isBusy())
            QTRY_VERIFY_WITH_TIMEOUT(!page.isBusy(), kWait);
        if (page.gridRowCount() == 2)
            page.BitBtn1Click();
        QTRY_VERIFY_WITH_TIMEOUT(!page.isBusy(), kWait);
        *out = shownResult(page);
    }
    void checkMirror() {
        OrderTextEdit* field = m_page->meSell();
        const QString mirrored = rawTextOf(field->textPieces());
        const QString raw = field->document()->toRawText();
        QCOMPARE(mirrored.size(), raw.size());
        QVERIFY(mirrored == raw);
    }
    void selectAllAndPress(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        m_page->meSell()->setFocus();
        m_page->meSell()->selectAll();
        QTest::keyClick(m_page->meSell(), key, mods);
    }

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

    void theFieldsCharactersAreKnownAfterEveryKindOfEdit() {
        // The pieces the long order is read from on a worker must hold the document's text after
        // any edit: typing, deleting across pieces, undo and redo, pastes long and short, clears.
        OrderTextEdit* field = m_page->meSell();
        field->setFocus();
        checkMirror();
        field->setPlainText(repeated(u"3x Клубника"_s, kLines) + u"Сумма: 9 сТ."_s);
        checkMirror();
        waitUntilIdle();
        QTextCursor c(field->document());
        c.setPosition(5);
        field->setTextCursor(c);
        type(field, u"ab\u00a0cd"_s);
        checkMirror();
        QTest::keyClick(field, Qt::Key_Return);
        checkMirror();
        // A stretch of many thousand characters, across the pieces.
        c.setPosition(100);
        c.setPosition(90000, QTextCursor::KeepAnchor);
        field->setTextCursor(c);
        QTest::keyClick(field, Qt::Key_Delete);
        checkMirror();
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        checkMirror();
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        checkMirror();
        field->moveCursor(QTextCursor::End);
        QTest::keyClick(field, Qt::Key_Backspace);
        checkMirror();
        field->moveCursor(QTextCursor::Start);
        field->insertPlainText(u"a\r\nb\rc\u2028d\u2029e\tf"_s);
        checkMirror();
        // A long paste in the middle, in steps.
        c = field->textCursor();
        c.setPosition(40000);
        field->setTextCursor(c);
        field->insertLongPlainText(repeated(u"1x Морковь"_s, kLines, u"\r\n"_s));
        waitUntilIdle();
        checkMirror();
        field->appendPlainText(u"конец"_s);
        checkMirror();
        field->clearText();
        checkMirror();
        type(field, u"1x Огурец"_s);
        checkMirror();
        field->clear();
        checkMirror();
    }

    void aLongOrderReplacedReadsAsTheSameTextTypedSmall_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("order");
        const QString small = u"2x Огурец\n3x Клубника\nСумма: 90 сТ."_s;
        QTest::newRow("select all and Ctrl+V, a short order") << u"ctrl+v"_s << small;
        QTest::newRow("the paste button, a short order") << u"button"_s << small;
        QTest::newRow("select all and Delete, then typed") << u"delete"_s << small;
        QTest::newRow("select all and Backspace, then typed") << u"backspace"_s << small;
        QTest::newRow("the clear button, then typed") << u"clear"_s << small;
        QTest::newRow("select all and Ctrl+V, a long order")
            << u"ctrl+v"_s << repeated(u"1x Огурец"_s, kLines) + u"Сумма: 1 сТ."_s;
    }
    void aLongOrderReplacedReadsAsTheSameTextTypedSmall() {
        QFETCH(QString, how);
        QFETCH(QString, order);
        OrderTextEdit* field = m_page->meSell();
        QGuiApplication::clipboard()->setText(repeated(u"5x Морковь"_s, kLines) +
                                              u"Сумма: 7 сТ."_s);
        m_page->btPasteClick();
        waitUntilIdle();
        QCOMPARE(m_page->gridRowCount(), kLines + 4);

        QGuiApplication::clipboard()->setText(order);
        if (how == u"ctrl+v"_s) {
            selectAllAndPress(Qt::Key_V, Qt::ControlModifier);
        } else if (how == u"button"_s) {
            m_page->btPasteClick();
        } else {
            if (how == u"delete"_s)
                selectAllAndPress(Qt::Key_Delete);
            else if (how == u"backspace"_s)
                selectAllAndPress(Qt::Key_Backspace);
            else
                m_page->btClearClick();
            QCOMPARE(field->toPlainText(), QString());
            field->setFocus();
            type(field, order);
        }
        waitUntilIdle();
        QCOMPARE(field->toPlainText(), order);
        checkMirror();
        if (order.size() < 1000) {
            QStringList typed;
            resultOfTyped(order, &typed);
            QCOMPARE(shownResult(*m_page), typed);
        } else {
            QCOMPARE(m_page->gridRowCount(), kLines + 4);
            QCOMPARE(m_page->cellText(kLines + 3, 3), u"375000"_s);
        }
        // The field is the same field: its name for a screen reader, its look, where it breaks
        // lines, its focus.
        QCOMPARE(field->accessibleName(), u"Список покупок"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name),
                 u"Список покупок"_s);
        QCOMPARE(field->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
        QCOMPARE(field->document()->defaultFont().family(), field->font().family());
        QCOMPARE(field->document()->defaultFont().pixelSize(), field->font().pixelSize());
        QCOMPARE(field->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QVERIFY(field->hasFocus() || how == u"button"_s);
        QVERIFY(!field->isReadOnly());
        const QString wrapping = u"1x Огурец очень длинная строка заказа, что не влезает"_s;
        field->setPlainText(wrapping);
        const QStringList lines = m_page->orderLines();
        QVERIFY(lines.size() > 1);
        CropTable table(m_fs);
        OrderPage fresh(table, m_fs);
        fresh.show();
        fresh.meSell()->setPlainText(wrapping);
        QCOMPARE(lines, fresh.orderLines());
    }

    void aTextInPiecesReadsAsItsPiecesJoined_data() {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<int>("dropped"); // characters at the end that are not part of the text
        const QString sep(QChar::ParagraphSeparator);
        QTest::newRow("one piece") << QStringList{u"1x a\n2x b\n3x c"_s} << 0;
        QTest::newRow("a cut inside a line, a final separator dropped")
            << QStringList{u"1x Мор"_s, u"ковь"_s + sep + u"2x b"_s + sep} << 1;
        QTest::newRow("cuts at line ends, empty pieces")
            << QStringList{u"a\n"_s, QString(), u"\n"_s, u"b"_s + sep, u"c"_s} << 0;
        QTest::newRow("a line over three pieces, the end dropped in the last")
            << QStringList{u"x"_s, u"yy"_s, u"zzz\nq"_s + sep} << 2;
        QTest::newRow("no line end at all") << QStringList{u"ab"_s, u"cd"_s} << 0;
    }
    void aTextInPiecesReadsAsItsPiecesJoined() {
        QFETCH(QStringList, pieces);
        QFETCH(int, dropped);
        const QString whole = pieces.join(QString()).chopped(dropped);
        const PieceText text(pieces, whole.size());
        QCOMPARE(text.size(), whole.size());
        QCOMPARE(text.joined(), whole);
        // Line by line, as the steps walk it, and every slice.
        QStringList lines, expected;
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype end = text.lineEnd(at);
            const qsizetype next = end < 0 ? text.size() : end + 1;
            lines << text.sliced(at, next - at);
            at = next;
        }
        for (qsizetype at = 0; at < whole.size();) {
            qsizetype end = at;
            while (end < whole.size() && whole[end] != u'\n' &&
                   whole[end] != QChar::ParagraphSeparator)
                ++end;
            const qsizetype next = std::min(end + 1, whole.size());
            expected << whole.sliced(at, next - at);
            at = next;
        }
        QCOMPARE(lines, expected);
        for (qsizetype from = 0; from <= whole.size(); ++from)
            for (qsizetype n = 0; from + n <= whole.size(); ++n)
                QCOMPARE(text.sliced(from, n), whole.sliced(from, n));
    }

    void undoAndRedoOfAWholeDeletedOrder_data() {
        QTest::addColumn<int>("lines");
        QTest::newRow("a short order: Qt's own undo") << 3;
        QTest::newRow("a long order: its document put back") << 5000;
        QTest::newRow("a longer order: its text put back in steps") << kLines;
    }
    void undoAndRedoOfAWholeDeletedOrder() {
        // The long order behaves as the short one does under Qt's own undo.
        QFETCH(int, lines);
        static_assert(5000 > OrderTextEdit::kLongDocumentBlocks &&
                      5000 <= OrderTextEdit::kSwapBackBlocks &&
                      kLines > OrderTextEdit::kSwapBackBlocks);
        OrderTextEdit* field = m_page->meSell();
        const QString text = repeated(u"1x Морковь"_s, lines) + u"Сумма: 3 сТ."_s;
        field->setPlainText(text);
        waitUntilIdle();
        auto undo = [&] {
            QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
            waitUntilIdle(); // a text put back in steps
        };
        auto redo = [&] {
            QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        };

        selectAllAndPress(Qt::Key_Delete);
        QCOMPARE(field->toPlainText(), QString());
        undo();
        QCOMPARE(field->toPlainText(), text);
        QVERIFY(field->textCursor().atEnd());
        QVERIFY(!field->textCursor().hasSelection());
        redo();
        QCOMPARE(field->toPlainText(), QString());
        undo();
        QCOMPARE(field->toPlainText(), text);
        checkMirror();

        // Typing into the emptied field, then undoing it all, goes back to the whole text.
        selectAllAndPress(Qt::Key_Backspace);
        type(field, u"2x Огурец"_s);
        QCOMPARE(field->toPlainText(), u"2x Огурец"_s);
        for (int i = 0; i < 20 && field->toPlainText() != text; ++i)
            undo();
        QCOMPARE(field->toPlainText(), text);
        // An edit in the restored text ends what could be redone.
        type(field, u"!"_s);
        redo();
        QCOMPARE(field->toPlainText(), text + u"!"_s);
        checkMirror();

        // And the page reads what the field holds after each.
        waitUntilIdle();
        QCOMPARE(m_page->edSum()->value(), 3.0);
    }

    void theContextMenuUndoesAWholeDeletedOrder() {
        OrderTextEdit* field = m_page->meSell();
        const QString text = repeated(u"1x Морковь"_s, kLines);
        field->setPlainText(text);
        waitUntilIdle();
        selectAllAndPress(Qt::Key_Delete);
        QCOMPARE(field->toPlainText(), QString());
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(10, 10),
                                    field->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(field->viewport(), &menuEvent);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* undo = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == u"edit-undo"_s)
                undo = a;
        QVERIFY(undo);
        QVERIFY(undo->isEnabled());
        undo->trigger();
        menu->close();
        waitUntilIdle();
        QCOMPARE(field->toPlainText(), text);
    }

    void aLongPasteOrClearIsNotUndone_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("select all and Ctrl+V") << u"ctrl+v"_s;
        QTest::newRow("the paste button") << u"button"_s;
        QTest::newRow("the clear button") << u"clear"_s;
    }
    void aLongPasteOrClearIsNotUndone() {
        // As before a fresh document took the old one's place: a long paste cannot be undone,
        // and emptying with the button leaves nothing to undo, as QPlainTextEdit::clear().
        OrderTextEdit* field = m_page->meSell();
        field->setPlainText(repeated(u"1x Морковь"_s, kLines));
        field->setFocus();
        QTest::keyClicks(field, u"x"_s); // something the field could undo
        waitUntilIdle();
        const QString pasted = repeated(u"2x Огурец"_s, kLines);
        QGuiApplication::clipboard()->setText(pasted);
        QFETCH(QString, how);
        if (how == u"ctrl+v"_s)
            selectAllAndPress(Qt::Key_V, Qt::ControlModifier);
        else if (how == u"button"_s)
            m_page->btPasteClick();
        else
            m_page->btClearClick();
        waitUntilIdle();
        const QString after = field->toPlainText();
        QCOMPARE(after, how == u"clear"_s ? QString() : pasted);
        QVERIFY(!field->document()->isUndoAvailable());
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->toPlainText(), after);
        checkMirror();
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
