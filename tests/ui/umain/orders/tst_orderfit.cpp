// SPDX-License-Identifier: GPL-3.0-or-later
// The order page's texts at their limits: a large total, a large offer, and a small screen at
// twice the scale (1366 x 768, so 683 x 384 logical pixels), where the page scrolls.
#include "app/program.h"
#include "orderpagefixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <memory>

using namespace tillmark;
using namespace Qt::StringLiterals;

namespace {

/** Columns of the widget's picture that hold dark (text) pixels: the first and the last. */
std::pair<int, int> inkColumns(QWidget* w) {
    const QImage image = w->grab().toImage();
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 80) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

QRect rectIn(QWidget* w, QWidget* ancestor) {
    return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size());
}

} // namespace

class TestOrderFit : public QObject, test::OrderPageFixture {
    Q_OBJECT

private Q_SLOTS:
    void init() { openPage(); }
    void cleanup() { closePage(); }

    void aLargeTotalPushesTheVerdictRight_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<double>("offer");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("a small total keeps the designed places")
            << u"5x Огурец"_s << 100.0 << u"62,5 сТ."_s << u"+ 60 %"_s;
        QTest::newRow("a total of eight digits and a decimal")
            << u"2665915x Огурец\n1x Огурец"_s << 1000000.0 << u"33323950 сТ."_s << u"- 97 %"_s;
        QTest::newRow("the largest count of several crops")
            << u"2147483647x Клубника\n2147483647x Помидор\n2147483647x Огурец"_s << 1.0
            << u"129922760643,5 сТ."_s << u"- 100 %"_s;
    }
    void aLargeTotalPushesTheVerdictRight() {
        QFETCH(QString, order);
        QFETCH(double, offer);
        QFETCH(QString, sum);
        QFETCH(QString, verdict);
        calculate(order, offer);
        QLabel* lbSum = m_page->lbSum();
        QLabel* lbProc = m_page->lbProc();
        QCOMPARE(lbSum->text(), sum);
        QCOMPARE(lbProc->text(), verdict);
        // Moved only by as much as the offer field before it grew (a million does).
        const int offerGrowth = m_page->edSum()->width() - 160;
        QCOMPARE(lbSum->pos(), QPoint(411 + offerGrowth, 379));
        // The total keeps its room up to the verdict's designed place; beyond it, the verdict
        // moves on by as much, and the page widens to hold it.
        const int sumRoom = 584 - 411;
        QVERIFY(lbSum->width() >= QFontMetrics(lbSum->font()).horizontalAdvance(sum));
        if (lbSum->width() + 8 <= sumRoom)
            QCOMPARE(lbProc->pos(), QPoint(584 + offerGrowth, 379));
        else
            QCOMPARE(lbProc->x(), lbSum->x() + lbSum->width() + 8);
        QVERIFY(!lbSum->geometry().intersects(lbProc->geometry()));
        QVERIFY(m_page->rect().contains(lbProc->geometry()));
        QVERIFY(m_page->minimumWidth() >= lbProc->geometry().right());
    }

    void theOfferFieldShowsALargeOfferWhole_data() {
        QTest::addColumn<double>("offer");
        QTest::newRow("a small offer") << 1250.0;
        QTest::newRow("a million") << 1000000.0;
        QTest::newRow("eleven digits, the most an order text gives") << 99999999999.0;
    }
    void theOfferFieldShowsALargeOfferWhole() {
        QFETCH(double, offer);
        CurrencyEdit* ed = m_page->edSum();
        ed->setValue(offer);
        // Its text drawn in full: as much of it shows as in a field with room to spare.
        CurrencyEdit roomy(m_fs);
        roomy.setFont(ed->font());
        roomy.setGeometry(0, 0, 800, ed->height());
        roomy.setValue(offer);
        const auto [first, last] = inkColumns(ed);
        const auto [roomyFirst, roomyLast] = inkColumns(&roomy);
        QVERIFY(first > 0);
        QCOMPARE(last - first, roomyLast - roomyFirst);
        // What stands to its right moves right by as much as it grew; the total and the verdict
        // never run into it.
        QCOMPARE(ed->x(), 140);
        const int growth = ed->width() - 160;
        QVERIFY(growth >= 0);
        QCOMPARE(m_page->lbSum()->x(), 411 + growth);
        QVERIFY(m_page->lbProc()->x() >= 584 + growth);
        QVERIFY(!ed->geometry().intersects(m_page->lbSum()->geometry()));
        QVERIFY(!m_page->Label5()->geometry().intersects(ed->geometry()));
        // The field is as wide whether it shows the plain number or the display form.
        ed->setFocus(Qt::TabFocusReason);
        QVERIFY(ed->hasFocus());
        QCOMPARE(ed->width() - 160, growth);
    }

    void afterACalculationTheVerdictIsInView() {
        // The program's window on the small screen: the page scrolls, and "Расчет" brings the
        // totals and the verdict into view.
        std::unique_ptr<test::ProgramDir> dir;
        std::unique_ptr<Program> program;
        OrderPage* page = startOnOrderPage(dir, program);
        QVERIFY(page);
        TfmMain& w = program->fmMain;
        QCOMPARE(w.screen()->geometry().size(), QSize(683, 384));
        auto* scroller = w.findChild<QScrollArea*>(u"PageScroll3"_s);
        QVERIFY(scroller);
        QCOMPARE(scroller->widget(), page);
        page->meSell()->setFocus(Qt::TabFocusReason);
        scroller->verticalScrollBar()->setValue(0);
        scroller->horizontalScrollBar()->setValue(0);
        const auto shownWhole = [&](QWidget* x) {
            return scroller->viewport()->rect().contains(rectIn(x, scroller->viewport()));
        };
        QVERIFY(!shownWhole(page->lbProc()));
        page->meSell()->setPlainText(u"2665915x Огурец\n5x Клубника"_s);
        page->edSum()->setValue(1000000);
        page->BitBtn1()->click();
        QCOMPARE(page->lbProc()->text(), u"- 97 %"_s);
        QVERIFY(shownWhole(page->lbProc()));
        QVERIFY(shownWhole(page->lbSum()));
        // So after a paste that carries its offer, with no click at all.
        scroller->verticalScrollBar()->setValue(0);
        scroller->horizontalScrollBar()->setValue(0);
        page->meSell()->setPlainText(u"5x Огурец\nСумма: 100 сТ."_s);
        QCOMPARE(page->lbProc()->text(), u"+ 60 %"_s);
        QVERIFY(shownWhole(page->lbProc()));
    }
};

int main(int argc, char** argv) {
    QTemporaryDir dir;
    if (!test::useSmallScaledScreen(dir))
        return 2;
    QApplication app(argc, argv);
    TestOrderFit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orderfit.moc"
