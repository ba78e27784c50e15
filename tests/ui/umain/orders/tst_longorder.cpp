// SPDX-License-Identifier: GPL-3.0-or-later
// Long orders on the order page: a paste of tens of thousands of lines goes in and is priced as a
// short one is, undone as a short one is, and what the player does right after it is honoured.
#include "app/program.h"
#include "base/textfile.h"
#include "ordergrid.h"
#include "orderpagefixture.h"
#include "umain/crops/cropgrid.h"
#include "umain/crops/cropmodel.h"
#include "umain/crops/croppricedelegate.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>
#include <optional>

using namespace tillmark;
using namespace Qt::StringLiterals;

namespace {

// Well above what is read within a frame.
constexpr int kLines = 30000;
static_assert(kLines > OrderPage::kBusyBlocks);

/** Types the text key by key, a line break as Return (QTest::keyClicks types Latin-1 only). */
void type(QWidget* w, const QString& text) {
    // The loop goes by UTF-16 unit, so a character beyond 16 bits would arrive as two key events,
    // each with half of it. The texts typed here hold none.
    for (const QChar ch : text) {
        if (ch == u'\n') {
            QTest::keyClick(w, Qt::Key_Return);
            continue;
        }
        // The letter travels as the text of the event, and the key code says nothing about it.
        // That is what lets Cyrillic and a no-break space be typed whatever the keyboard layout.
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

} // namespace

class TestLongOrder : public QObject, test::OrderPageFixture {
    Q_OBJECT

    /** Every cell of the result grid below its header, and the two labels. */
    static QStringList shownResult(const OrderPage& page) {
        return gridTexts(page) << page.lbSum()->text() << page.lbProc()->text();
    }
    /** What a page that never held a long order shows for `text` typed into it. */
    void resultOfTyped(const QString& text, QStringList* out) {
        CropTable table(m_fs);
        loadCatalogue(table, test::eightCrops());
        OrderPage page(table, m_fs);
        page.initAtStartup();
        page.show();
        page.meSell()->setFocus();
        type(page.meSell(), text);
        if (test::orderRowCount(page) == 2)
            page.BitBtn1Click();
        *out = shownResult(page);
    }
    void selectAllAndPress(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        m_page->meSell()->setFocus();
        m_page->meSell()->selectAll();
        QTest::keyClick(m_page->meSell(), key, mods);
    }

private Q_SLOTS:
    void init() {
        openPage();
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() { closePage(); }

    void aLongPasteIsPricedWholeAtOnce() {
        // CR LF line ends, each pair one line break.
        const QString text = repeated(u"2x Огурец"_s, kLines, u"\r\n"_s) + u"Сумма: 1.000 сТ."_s;
        QSignalSpy calculated(m_page.get(), &OrderPage::calculated);
        // The pointer shows the window busy while an order this long is read and priced.
        std::optional<Qt::CursorShape> pointer;
        connect(m_page.get(), &OrderPage::calculated, this, [&] {
            if (const QCursor* c = QGuiApplication::overrideCursor())
                pointer = c->shape();
        });
        pasteOrder(text);

        QCOMPARE(calculated.count(), 1);
        QCOMPARE(pointer, std::optional(Qt::BusyCursor));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr); // and no longer once it is done
        QCOMPARE(m_page->meSell()->document()->blockCount(), kLines + 1);
        QCOMPARE(m_page->meSell()->toPlainText(),
                 repeated(u"2x Огурец"_s, kLines) + u"Сумма: 1.000 сТ."_s);
        QVERIFY(m_page->meSell()->textCursor().atEnd());

        // 12,5 x 2 a line; points 1 x 2 x 51 a line, times 0,002.
        QCOMPARE(m_page->edSum()->value(), 1000.0);
        QCOMPARE(test::orderRowCount(*m_page), kLines + 4);
        QCOMPARE(test::orderCell(*m_page, kLines, 0), u"Огурец"_s);
        QCOMPARE(test::orderCell(*m_page, kLines, 3), u"25"_s);
        QCOMPARE(test::orderCell(*m_page, kLines + 1, 0), QString());
        QCOMPARE(test::orderCell(*m_page, kLines + 2, 3), u"6120"_s);
        QCOMPARE(test::orderCell(*m_page, kLines + 3, 3), u"750000"_s);
        QCOMPARE(m_page->lbSum()->text(), u"750000 сТ."_s);
        QCOMPARE(m_page->lbProc()->text(), u"- 100 %"_s);
        QCOMPARE(colourOf(m_page->lbProc()), QColor(255, 0, 0));
        QCOMPARE(m_table->current().fName, u"Огурец"_s);
    }

    void keyboardPasteOfALongTextReplacesTheSelection() {
        m_page->meSell()->setPlainText(u"старый текст"_s);
        QGuiApplication::clipboard()->setText(repeated(u"1x Морковь"_s, kLines));
        m_page->meSell()->setFocus();
        m_page->meSell()->selectAll();
        QTest::keyClick(m_page->meSell(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m_page->meSell()->toPlainText(), repeated(u"1x Морковь"_s, kLines));
        QCOMPARE(test::orderRowCount(*m_page), 2); // no offer line: nothing is calculated yet

        QSignalSpy calculated(m_page.get(), &OrderPage::calculated);
        QTest::mouseClick(m_page->BitBtn1(), Qt::LeftButton);
        QCOMPARE(calculated.count(), 1);
        QCOMPARE(test::orderRowCount(*m_page), kLines + 4);
        QCOMPARE(test::orderCell(*m_page, kLines + 3, 3), u"300000"_s);
        QCOMPARE(m_page->lbProc()->text(), u"100 %"_s);
    }

    void typingInALongOrderReadsItsOfferAgain() {
        m_page->meSell()->setPlainText(u"Сумма: 5 сТ.\n"_s + repeated(u"1x Морковь"_s, kLines));
        QCOMPARE(m_page->edSum()->value(), 5.0);
        QSignalSpy calculated(m_page.get(), &OrderPage::calculated);
        QTextCursor at(m_page->meSell()->document());
        at.setPosition(8); // after the 5
        m_page->meSell()->setTextCursor(at);
        QTest::keyClicks(m_page->meSell(), u"00"_s);
        QCOMPARE(calculated.count(), 2); // a key, a reading
        QCOMPARE(m_page->edSum()->value(), 500.0);
        QCOMPARE(m_page->lbProc()->text(), u"- 100 %"_s);
    }

    void whatIsTypedRightAfterALongPasteGoesInAfterIt() {
        // The player pastes, presses Ctrl+V once more and types on before the window has taken
        // the first paste in: every key counts, in order.
        const QString pasted = repeated(u"1x Морковь"_s, kLines);
        QGuiApplication::clipboard()->setText(pasted);
        QPlainTextEdit* field = m_page->meSell();
        field->setFocus();
        auto post = [&](int key, Qt::KeyboardModifiers mods, const QString& text) {
            QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, key, mods, text));
            QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
        };
        post(Qt::Key_V, Qt::ControlModifier, QString());
        post(Qt::Key_V, Qt::ControlModifier, QString());
        for (const QChar c : u"2x Огурец"_s)
            post(Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendPostedEvents(field);
        QCOMPARE(field->toPlainText(), pasted + pasted + u"2x Огурец"_s);
        QTest::mouseClick(m_page->BitBtn1(), Qt::LeftButton);
        QCOMPARE(test::orderRowCount(*m_page), 2 * kLines + 1 + 4);
        QCOMPARE(test::orderCell(*m_page, 2 * kLines + 1, 0), u"Огурец"_s);
    }

    void anOfferTypedAfterTheCalculationDoesNotGradeIt() {
        // "Расчет" on a long order, and the player types a new offer at once: the result is
        // graded with the offer of the click, and the typed offer stays for the next click.
        m_page->meSell()->setPlainText(repeated(u"1x Морковь"_s, kLines)); // 300 000 in all
        CurrencyEdit* ed = m_page->edSum();
        ed->setValue(600000);
        ed->setFocus(Qt::TabFocusReason);
        ed->selectAll();
        QSignalSpy calculated(m_page.get(), &OrderPage::calculated);
        QMetaObject::invokeMethod(m_page->BitBtn1(), &QPushButton::click, Qt::QueuedConnection);
        for (const QChar c : u"300"_s) {
            QCoreApplication::postEvent(
                ed, new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c)));
            QCoreApplication::postEvent(
                ed, new QKeyEvent(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c)));
        }
        QTRY_COMPARE(ed->text(), u"300"_s);
        QTest::qWait(200); // and whatever else the click leaves for later
        QCOMPARE(calculated.count(), 1);
        QCOMPARE(m_page->lbProc()->text(), u"+ 100 %"_s);
        QCOMPARE(ed->value(), 300.0);
        QTest::mouseClick(m_page->BitBtn1(), Qt::LeftButton);
        QCOMPARE(m_page->lbProc()->text(), u"- 100 %"_s);
    }

    void aTypedPriceStaysOnItsCropWhileALongOrderIsPricedBeforeIt() {
        // The whole flow in the program's window: a 100,000-line order pasted with its offer
        // (which prices it and moves the crop cursor to its last crop), then at once a price
        // typed for another crop on the crop page, slowly. The price is that crop's, and is saved.
        std::unique_ptr<test::ProgramDir> dir;
        std::unique_ptr<Program> program;
        OrderPage* page = startOnOrderPage(dir, program);
        QVERIFY(page);
        TfmMain& w = program->fmMain;
        QGuiApplication::clipboard()->setText(repeated(u"1x Огурец"_s, 100000) +
                                              u"1x Клубника\nСумма: 5 сТ."_s);
        CropGrid* grid = w.dbgMain();
        QPointer<QLineEdit> editor;
        QMetaObject::invokeMethod(page->btPaste(), &QToolButton::click, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            this,
            [&] {
                w.PageControl1()->setCurrentIndex(TfmMain::CropPage);
                const QModelIndex carrot = grid->cropModel()->index(0, CropModel::kPriceColumn);
                QCOMPARE(grid->cropModel()->cellText(0, 0), u"Морковь"_s);
                grid->setCurrentIndex(carrot);
                grid->setFocus();
                grid->edit(carrot);
                editor = grid->priceDelegate()->openEditor();
                QVERIFY(editor);
                editor->setFocus();
                editor->selectAll();
                test::typeText(editor, u"7"_s);
            },
            Qt::QueuedConnection);
        QTRY_VERIFY(editor);
        QTest::qWait(1000); // the player pauses between the keys
        QVERIFY(editor);    // still open on its crop
        test::typeText(editor, u"77"_s);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!grid->priceDelegate()->openEditor());
        QCOMPARE(test::orderRowCount(*page), 100001 + 4); // the order was priced
        QCOMPARE(grid->cropModel()->cellText(0, 0), u"Морковь"_s);
        QCOMPARE(grid->cropModel()->cellText(0, CropModel::kPriceColumn), u"777"_s);
        QCOMPARE(grid->cropModel()->cellText(4, 0), u"Клубника"_s);
        QCOMPARE(grid->cropModel()->cellText(4, CropModel::kPriceColumn), u"30"_s);
        QVERIFY(w.close());
        const QStringList written = decodeCp1251(dir->read(u"Prices.old"_s)).split(u"\r\n"_s);
        QCOMPARE(written.mid(0, 6), (QStringList{u"5|0|0|0|0|0|0|0|"_s, u"777"_s, u"5"_s, u"12,5"_s,
                                                 u"5"_s, u"30"_s}));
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
        QPlainTextEdit* field = m_page->meSell();
        pasteOrder(repeated(u"5x Морковь"_s, kLines) + u"Сумма: 7 сТ."_s);
        QCOMPARE(test::orderRowCount(*m_page), kLines + 4);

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
        QCOMPARE(field->toPlainText(), order);
        if (order.size() < 1000) {
            QStringList typed;
            resultOfTyped(order, &typed);
            QCOMPARE(shownResult(*m_page), typed);
        } else {
            QCOMPARE(test::orderRowCount(*m_page), kLines + 4);
            QCOMPARE(test::orderCell(*m_page, kLines + 3, 3), u"375000"_s);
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

    void undoAndRedoOfAWholeDeletedOrder_data() {
        QTest::addColumn<int>("lines");
        QTest::newRow("a short order") << 3;
        QTest::newRow("a long order") << kLines;
    }
    void undoAndRedoOfAWholeDeletedOrder() {
        // The long order behaves as the short one does under Qt's own undo.
        QFETCH(int, lines);
        QPlainTextEdit* field = m_page->meSell();
        const QString text = repeated(u"1x Морковь"_s, lines) + u"Сумма: 3 сТ."_s;
        field->setPlainText(text);
        auto undo = [&] { QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier); };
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

        // And the page reads what the field holds after each.
        QCOMPARE(m_page->edSum()->value(), 3.0);
    }

    void theContextMenuUndoesAWholeDeletedOrder() {
        QPlainTextEdit* field = m_page->meSell();
        const QString text = repeated(u"1x Морковь"_s, kLines);
        field->setPlainText(text);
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
        QCOMPARE(field->toPlainText(), text);
    }

    void aLongPasteIsUndoneAsAShortOne_data() {
        QTest::addColumn<int>("lines");
        QTest::newRow("a short paste") << 3;
        QTest::newRow("a long paste") << kLines;
    }
    void aLongPasteIsUndoneAsAShortOne() {
        QPlainTextEdit* field = m_page->meSell();
        QFETCH(int, lines);
        const QString before = u"1x Морковь\nСумма: 3 сТ."_s;
        field->setPlainText(before);
        const QString pasted = repeated(u"2x Огурец"_s, lines) + u"Сумма: 7 сТ."_s;
        QGuiApplication::clipboard()->setText(pasted);
        selectAllAndPress(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->toPlainText(), pasted);
        QCOMPARE(m_page->edSum()->value(), 7.0);
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->toPlainText(), before);
        QCOMPARE(m_page->edSum()->value(), 3.0); // and the page read it again
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(field->toPlainText(), pasted);
    }

    void theClearButtonLeavesNothingToUndo() {
        // As QPlainTextEdit::clear(), whatever the length of the order.
        QPlainTextEdit* field = m_page->meSell();
        field->setPlainText(repeated(u"1x Морковь"_s, kLines));
        field->setFocus();
        QTest::keyClicks(field, u"x"_s); // something the field could undo
        m_page->btClearClick();
        QVERIFY(!field->document()->isUndoAvailable());
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->toPlainText(), QString());
    }
};

QTEST_MAIN(TestLongOrder)
#include "tst_longorder.moc"
