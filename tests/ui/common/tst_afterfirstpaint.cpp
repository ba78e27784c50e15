// Work put off until a window's first picture: it waits for the paint and runs once after it,
// or after its latest moment when no paint comes, and never for a window that is gone.
#include "common/afterfirstpaint.h"

#include <QWidget>
#include <QtTest>
#include <memory>

using namespace tillmark;

namespace {

class CountingWidget final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

class TestAfterFirstPaint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runsOnceAfterTheFirstPaintHasEnded() {
        CountingWidget window;
        window.resize(200, 100);
        int runs = 0;
        int paintsSeenByTheStep = -1;
        // A latest moment far off: only the paint can start the step here.
        runAfterFirstPaint(
            &window,
            [&] {
                ++runs;
                paintsSeenByTheStep = window.paints;
            },
            60000);
        window.show();
        QCOMPARE(runs, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(runs, 1);
        QCOMPARE(paintsSeenByTheStep, 1);
        window.update();
        QTRY_VERIFY(window.paints >= 2);
        QTest::qWait(50);
        QCOMPARE(runs, 1);
    }

    void aWindowNeverPaintedRunsItAtTheLatestMoment() {
        CountingWidget window;
        int runs = 0;
        QElapsedTimer clock;
        clock.start();
        runAfterFirstPaint(
            &window, [&] { ++runs; }, 300);
        QTest::qWait(50);
        QCOMPARE(runs, 0);
        QTRY_COMPARE(runs, 1);
        // A coarse timer may fire up to 5 % early.
        QVERIFY(clock.elapsed() >= 280);
        QCOMPARE(window.paints, 0);
        // Shown later, the window's paint does not run it again.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.paints >= 1);
        QTest::qWait(50);
        QCOMPARE(runs, 1);
    }

    void nothingRunsForAWindowThatIsGone() {
        int runs = 0;
        {
            auto window = std::make_unique<CountingWidget>();
            runAfterFirstPaint(
                window.get(), [&] { ++runs; }, 20);
            window->show();
        }
        QTest::qWait(100);
        QCOMPARE(runs, 0);
    }
};

QTEST_MAIN(TestAfterFirstPaint)
#include "tst_afterfirstpaint.moc"
