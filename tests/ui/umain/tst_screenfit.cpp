// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a small screen: 1366 x 768 at twice the scale leaves 683 x 384 logical
// pixels. The window opens no larger than the available area, centred, and the pages scroll so
// that every control stays reachable from the keyboard. Also where a window of a size goes on a
// given area.
#include "app/program.h"
#include "common/messagebox.h"
#include "common/placement.h"
#include "uitestsupport.h"
#include "umain/orders/currencyedit.h"
#include "umain/orders/orderpage.h"
#include "umain/plan/planmodel.h"
#include "umain/plan/planpage.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace tillmark;
using namespace tillmark::test;

class TestScreenFit : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> m_dir;
    std::unique_ptr<Program> m_program;

    TfmMain& main() { return m_program->fmMain; }

private Q_SLOTS:
    void initTestCase() { MessageBox::setAutoAnswer(true); }
    void init() { QVERIFY(startProgram(m_dir, m_program)); }
    void cleanup() {
        m_program.reset();
        m_dir.reset();
    }

    void fitIntoArea_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        const QMargins frame(4, 24, 4, 4);
        QTest::newRow("room enough: the size stays, centred")
            << QSize(712, 512) << frame << QRect(0, 0, 1024, 768)
            << QRect(QPoint(152 + 4, 114 + 24), QSize(712, 512));
        QTest::newRow("2x on 1366 x 768 under a panel: the available area, less the frame")
            << QSize(712, 512) << frame << QRect(0, 0, 683, 370)
            << QRect(QPoint(4, 24), QSize(675, 342));
        QTest::newRow("too tall only: the width stays")
            << QSize(712, 512) << frame << QRect(0, 30, 1000, 500)
            << QRect(QPoint(140 + 4, 30 + 24), QSize(712, 472));
        QTest::newRow("an area not at the origin (a second screen)")
            << QSize(712, 512) << QMargins() << QRect(1920, 0, 800, 600)
            << QRect(QPoint(1920 + 44, 44), QSize(712, 512));
        QTest::newRow("no frame known yet")
            << QSize(712, 512) << QMargins() << QRect(0, 0, 683, 384) << QRect(0, 0, 683, 384);
    }
    void fitIntoArea() {
        QFETCH(QSize, client);
        QFETCH(QMargins, frame);
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        const QRect got = tillmark::fitIntoArea(client, frame, available);
        QCOMPARE(got, placed);
        QVERIFY(available.contains(got.marginsAdded(frame)));
    }

    void theWindowOpensWithinTheAvailableAreaCentred() {
        QScreen* screen = main().screen();
        QCOMPARE(screen->geometry().size(), QSize(683, 384)); // the screen of this test
        const QRect available = screen->availableGeometry();
        const QRect frame = main().frameGeometry();
        QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                           .arg(frame.x())
                                                           .arg(frame.y())
                                                           .arg(frame.width())
                                                           .arg(frame.height())));
        // As large as the area allows in both directions, so centred.
        QCOMPARE(frame.size(), available.size());
        QVERIFY(main().width() < 712 && main().height() < 512);
        // The link strip is on the screen.
        QWidget* strip = main().findChild<QWidget*>(QStringLiteral("pnLink"));
        const QRect stripOnScreen(strip->mapToGlobal(QPoint(0, 0)), strip->size());
        QVERIFY(available.contains(stripOnScreen));
    }

    // The window narrower than designed: the version moves left to stay whole, and the link and
    // its description still read as one line in the font that stands in for Arial.
    void theLinkStripShowsEveryTextWhole() {
        QWidget* strip = main().findChild<QWidget*>(QStringLiteral("pnLink"));
        QVERIFY(strip->width() < 712);
        QStringList faults = linkStripFaults(strip);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Also after the window is made narrower still, and wide again.
        main().resize(560, main().height());
        faults = linkStripFaults(strip);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        main().resize(712, main().height());
        QCOMPARE(main().findChild<QWidget*>(QStringLiteral("Label1"))->pos(), QPoint(673, 8));
    }

    void theOrderPageScrollsToEachControlTheKeyboardReaches() {
        QTabWidget* pages = main().PageControl1();
        pages->setCurrentIndex(TfmMain::OrderPage);
        OrderPage* order = main().orderPage();
        auto* scroller = main().findChild<QScrollArea*>(QStringLiteral("PageScroll3"));
        QVERIFY(scroller);
        QCOMPARE(scroller->widget(), order);
        // The page keeps its designed layout and size; the area scrolls instead.
        QCOMPARE(order->size(), QSize(OrderPage::kDesignWidth, OrderPage::kDesignHeight));
        QCOMPARE(order->edSum()->geometry(), QRect(140, 378, 160, 33));
        QVERIFY(scroller->verticalScrollBar()->maximum() > 0);
        QVERIFY(scroller->horizontalScrollBar()->maximum() > 0);

        const auto shownWhole = [&](QWidget* w) {
            const QRect inViewport(w->mapTo(scroller->viewport(), QPoint(0, 0)), w->size());
            return scroller->viewport()->rect().contains(inViewport);
        };
        order->meSell()->setFocus(Qt::TabFocusReason);
        QVERIFY(!shownWhole(order->edSum()));
        // Tab by Tab through the page: each control comes into view as it gets the focus.
        for (QWidget* expected : std::initializer_list<QWidget*>{
                 order->edSum(), order->BitBtn1(), order->btPaste(), order->btClear()}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected);
            QVERIFY2(shownWhole(expected), qPrintable(expected->objectName()));
        }
        // Also when the focus comes by an Alt key.
        scroller->verticalScrollBar()->setValue(0);
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(0x0423),
                            QStringLiteral("у"), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), order->edSum());
        QVERIFY(shownWhole(order->edSum()));
    }

    // All six columns of the plan side by side in the page's width: no sideways scrolling, no
    // title beyond two lines and no cut text.
    void thePlanShowsEveryColumnWhole() {
        QTabWidget* pages = main().PageControl1();
        pages->setCurrentIndex(TfmMain::PlanPage);
        PlanPage* plan = main().planPage();
        QTableView* grid = plan->dbgPlan();
        QVERIFY(QTest::qWaitForWindowExposed(&main()));
        QVERIFY(grid->model()->rowCount() > 0);
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
        QHeaderView* header = grid->horizontalHeader();
        int width = 0;
        for (int c = 0; c < PlanModel::ColumnCount; ++c)
            width += header->sectionSize(c);
        QVERIFY2(width <= grid->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(width).arg(grid->viewport()->width())));

        const QFontMetrics titleFm(header->font());
        const int headerMargin =
            grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        QVERIFY(header->height() >= 2 * titleFm.lineSpacing());
        const QFontMetrics fm(grid->font());
        const int cellMargin =
            grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        for (int c = 0; c < PlanModel::ColumnCount; ++c) {
            const QString title = PlanModel::title(c);
            const int room = header->sectionSize(c) - 2 * headerMargin;
            const QRect wrapped =
                titleFm.boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap, title);
            QVERIFY2(wrapped.width() <= room && wrapped.height() <= 2 * titleFm.lineSpacing(),
                     qPrintable(title));
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                const QString text = plan->dsPlan()->cellText(r, c);
                QVERIFY2(fm.horizontalAdvance(text) <= header->sectionSize(c) - 2 * cellMargin,
                         qPrintable(text));
            }
        }
    }
};

int main(int argc, char** argv) {
    QTemporaryDir dir;
    if (!test::useSmallScaledScreen(dir))
        return 2;
    QApplication app(argc, argv);
    TestScreenFit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenfit.moc"
