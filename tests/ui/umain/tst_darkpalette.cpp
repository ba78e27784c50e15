// SPDX-License-Identifier: GPL-3.0-or-later
// The program's fixed colours on a light and a dark palette: exactly themselves on the light
// one; on a dark one every fixed text colour reads (4.5 : 1) on what it is drawn on: the crop
// grid's prices, the order verdict, the chart's title, date labels and grid lines, the link strip.
#include "app/program.h"
#include "common/messagebox.h"
#include "common/palettecolours.h"
#include "ordergrid.h"
#include "uitestsupport.h"
#include "umain/crops/cropgrid.h"
#include "umain/crops/cropmodel.h"
#include "umain/linkstrip.h"
#include "umain/orders/currencyedit.h"
#include "umain/orders/orderpage.h"
#include "umain/schedule/chartlib.h"
#include "umain/schedule/schedulechart.h"
#include "umain/schedule/schedulepage.h"

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QtTest>
#include <cstdlib>
#include <memory>

using namespace tillmark;
using namespace tillmark::test;

namespace {

/** Fusion's usual dark scheme. */
QPalette darkPalette() {
    // Setting a colour without naming a group sets it for active, inactive and disabled alike, so
    // the results do not depend on whether the test window has the focus.
    QPalette p;
    const QColor window(53, 53, 53);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(42, 42, 42));
    p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, Qt::white);
    return p;
}

// Labels are judged by the WindowText role of their own palette, so the checks see a colour only
// if the program sets it there.
QColor textOf(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

// The designed background of the link strip. The link checks measure against this constant, and
// the dark test confirms that pnLink really has it.
const QColor kGreenStrip(0, 128, 0);

/** Whether some pixel of `area` is within `tolerance` of `colour` in every channel. */
bool paintedIn(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 24) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance &&
                std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                return true;
        }
    return false;
}

} // namespace

class TestDarkPalette : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> m_dir;
    // Declared after the directory, so it is destroyed first, in the same order as in cleanup().
    std::unique_ptr<Program> m_program;

    TfmMain& main() { return m_program->fmMain; }
    QLabel* label(const char* name) { return main().findChild<QLabel*>(QLatin1String(name)); }
    LinkStrip* strip() { return main().findChild<LinkStrip*>(QStringLiteral("pnLink")); }

    void start() {
        QVERIFY(startProgram(m_dir, m_program));
        main().PageControl1()->setCurrentIndex(TfmMain::SchedulePage);
        main().schedulePage()->btTimeClick();
    }
    /** The money total of an order of two carrots, as the order page shows it. */
    double carrots() {
        OrderPage* order = main().orderPage();
        order->meSell()->setPlainText(QStringLiteral("2x Морковь"));
        order->BitBtn1Click();
        return test::orderCell(*order, test::orderRowCount(*order) - 1, 3).toDouble();
    }
    void offer(double sum) {
        main().orderPage()->edSum()->setValue(sum);
        main().orderPage()->BitBtn1Click();
    }
    QColor priceColour() {
        return main()
            .dbgMain()
            ->cropModel()
            ->data(main().dbgMain()->cropModel()->index(0, CropModel::kPriceColumn),
                   Qt::ForegroundRole)
            .value<QColor>();
    }

    /** Every fixed text colour against what it is drawn on. */
    QStringList unreadable() {
        QStringList out;
        const auto check = [&](const QString& what, const QColor& text, const QColor& on) {
            if (contrastRatio(text, on) < kMinimumContrast)
                out << QStringLiteral("%1: %2 on %3 (%4 : 1)")
                           .arg(what, text.name(), on.name())
                           .arg(contrastRatio(text, on), 0, 'f', 2);
        };
        CropGrid* grid = main().dbgMain();
        check(QStringLiteral("prices"), priceColour(), grid->palette().color(QPalette::Base));

        const double money = carrots();
        OrderPage* order = main().orderPage();
        const QColor page = order->palette().color(QPalette::Window);
        for (const double sum : {money * 10, money * 0.95, money * 0.5, money, 0.0}) {
            offer(sum);
            check(QStringLiteral("sum at offer %1").arg(sum), textOf(order->lbSum()), page);
            check(QStringLiteral("percent at offer %1").arg(sum), textOf(order->lbProc()), page);
        }

        SchedulePage* schedule = main().schedulePage();
        const QColor chart = schedule->palette().color(QPalette::Window);
        QCPAxis* axis = schedule->Chart()->xAxis;
        check(QStringLiteral("chart title"), schedule->chartTitle()->textColor(), chart);
        check(QStringLiteral("date labels"), axis->tickLabelColor(), chart);
        check(QStringLiteral("grid lines"), axis->grid()->pen().color(), chart);
        check(QStringLiteral("axis line"), axis->basePen().color(), chart);

        check(QStringLiteral("link"), textOf(label("Label2")), kGreenStrip);
        strip()->Label2MouseEnter();
        check(QStringLiteral("link under the mouse"), textOf(label("Label2")), kGreenStrip);
        strip()->Label2MouseLeave();
        check(QStringLiteral("- сайт о Грядии"), textOf(label("Label3")), kGreenStrip);
        check(QStringLiteral("version"), textOf(label("Label1")), kGreenStrip);
        return out;
    }

    /** The fixed colours themselves. */
    void designedColours() {
        QCOMPARE(priceColour(), QColor(0, 0, 128));
        const double money = carrots();
        offer(money * 10);
        QCOMPARE(textOf(main().orderPage()->lbSum()), QColor(0, 128, 0));
        offer(money * 0.5);
        QCOMPARE(textOf(main().orderPage()->lbProc()), QColor(255, 0, 0));
        offer(money * 0.95);
        QCOMPARE(textOf(main().orderPage()->lbProc()), QColor(226, 154, 0));
        SchedulePage* schedule = main().schedulePage();
        QCOMPARE(schedule->chartTitle()->textColor(), QColor(0, 0, 255));
        QCOMPARE(schedule->Chart()->xAxis->tickLabelColor(), QColor(0, 0, 0));
        QCOMPARE(schedule->Chart()->xAxis->grid()->pen().color(), QColor(0, 0, 0));
        QCOMPARE(schedule->Chart()->xAxis->grid()->subGridPen().color(), QColor(128, 128, 128));
        QCOMPARE(textOf(label("Label2")), QColor(240, 200, 36));
        strip()->Label2MouseEnter();
        QCOMPARE(textOf(label("Label2")), QColor(0, 0, 255));
        strip()->Label2MouseLeave();
        QCOMPARE(textOf(label("Label2")), QColor(240, 200, 36));
        QCOMPARE(textOf(label("Label3")), QColor(240, 200, 36));
        QCOMPARE(textOf(label("Label1")), QColor(255, 255, 0));
    }

private Q_SLOTS:
    void initTestCase() { MessageBox::setAutoAnswer(true); }
    void cleanup() {
        m_program.reset();
        m_dir.reset();
        // The application palette is shared by the whole process; without this the dark one would
        // carry over into the next test.
        QApplication::setPalette(QApplication::style()->standardPalette());
        MessageBox::takeShown();
    }

    void onTheLightPaletteTheColoursAreAsDesigned() {
        // Makes the precondition explicit: on a desktop that starts with a dark palette the test
        // stops here instead of at some colour.
        QVERIFY(!isDarkPalette(QApplication::palette()));
        start();
        designedColours();
    }

    void onADarkPaletteEveryFixedTextColourReads() {
        // Set before start(), so the widgets are dark from their construction; the change at run
        // time has its own test.
        QApplication::setPalette(darkPalette());
        start();
        QVERIFY(isDarkPalette(main().palette()));
        // The window's button face is the dark palette's.
        QCOMPARE(main().palette().color(QPalette::Window), QColor(53, 53, 53));
        const QStringList found = unreadable();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        // The strip keeps its green.
        QCOMPARE(
            main().findChild<QWidget*>(QStringLiteral("pnLink"))->palette().color(QPalette::Window),
            kGreenStrip);
    }

    // The grid paints with Qt's own delegate: the price column's text comes out in the model's
    // colour, the shop price beside it in the palette's text colour.
    void thePriceColumnIsPaintedInItsOwnColour_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void thePriceColumnIsPaintedInItsOwnColour() {
        QFETCH(bool, dark);
        if (dark)
            QApplication::setPalette(darkPalette());
        start();
        main().PageControl1()->setCurrentIndex(TfmMain::CropPage);
        CropGrid* grid = main().dbgMain();
        const QColor price = priceColour();
        const QColor text = grid->palette().color(QPalette::Text);
        QCOMPARE(price == QColor(0, 0, 128), !dark);
        // A row that is not the current one: no highlight over its cells.
        const QModelIndex priceCell = grid->model()->index(1, CropModel::kPriceColumn);
        const QModelIndex shopCell = grid->model()->index(1, CropModel::kShopPriceColumn);
        QVERIFY(grid->currentIndex().row() != 1);
        QVERIFY(!grid->model()->data(priceCell).toString().isEmpty());
        QCOMPARE(grid->model()->data(shopCell), grid->model()->data(priceCell));
        const QImage image = grid->viewport()->grab().toImage();
        const qreal scale = image.devicePixelRatio();
        const auto area = [&](const QModelIndex& i) {
            const QRect r = grid->visualRect(i).adjusted(1, 1, -1, -1);
            return QRect(r.topLeft() * scale, r.size() * scale);
        };
        QVERIFY(paintedIn(image, area(priceCell), price));
        QVERIFY(!paintedIn(image, area(priceCell), text));
        QVERIFY(paintedIn(image, area(shopCell), text));
        QVERIFY(!paintedIn(image, area(shopCell), price));
    }

    void aPaletteGivenWhileRunningIsFollowed() {
        // Given to the window, the palette reaches every page as a palette change. (A new
        // application palette arrives the same way once the event loop runs, which a test's
        // loop does not do.)
        start();
        // The window is already built with light colours, so this passes only if colours set
        // earlier are worked out again.
        main().setPalette(darkPalette());
        QVERIFY(isDarkPalette(main().dbgMain()->palette()));
        const QStringList found = unreadable();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        // And back: the designed colours again.
        main().setPalette(QApplication::style()->standardPalette());
        // Exact equality after the round trip shows that the colours come from the designed values
        // each time, not from the ones adapted to the dark palette.
        designedColours();
    }
};

QTEST_MAIN(TestDarkPalette)
#include "tst_darkpalette.moc"
