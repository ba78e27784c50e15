// SPDX-License-Identifier: GPL-3.0-or-later
// The timer list: handles, deadlines on elapsed time, switching off, the one wake-up timer,
// long waits, suspend, nested firing and many timers.
#include "base/clock/elapsedclock.h"
#include "reminderfakes.h"
#include "reminders/timerlist.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace tillmark;
using namespace tillmark::test;

namespace {

// Runs a TimerList on a simulated elapsed clock and a simulated wake-up driver, so that deadlines
// of up to 90 days are checked to the millisecond without waiting for them. A test adds timers,
// moves time on with advance, which delivers the wake-ups that fall due, and then compares what
// was logged with an order worked out on its own. The driver's counters show how often and how
// long the list armed its wake-up. The list is rebuilt for every test, so handles can be written
// as plain numbers starting at 1. The last two tests use the real clock and the real event loop
// instead.
constexpr qint64 kDayMs = 86'400'000;

// Records every firing: the callback's and the list event's handle, in order.
struct FiringLog {
    // Filled by the callback that add or a test passes in, and by the connection made in init. A
    // timer whose own callback does not log therefore shows up in events only.
    std::vector<int> callbacks;
    std::vector<int> events;
};

// Handles in the order their timers must fire: by deadline, ties in the order of adding.
std::vector<int> inFiringOrder(const std::map<int, qint64>& deadline) {
    // The map yields handles in ascending order, which is the order of adding, and the stable sort
    // keeps that order among equal deadlines. Deadlines of 1000, 500 and 1000 for handles 1, 2 and
    // 3 give 2, 1, 3.
    std::vector<int> order;
    for (const auto& [h, d] : deadline)
        order.push_back(h);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return deadline.at(a) < deadline.at(b); });
    return order;
}

} // namespace

// Qt Test calls init and cleanup around each test function and around each of its data rows, so no
// row sees timers, handles or log entries of an earlier one.
class TestReminderTimers : public QObject {
    Q_OBJECT

private:
    // The list works on the clock and the driver inside this object, so it must outlive the list.
    // Being declared first, it is also destroyed last.
    std::unique_ptr<FakeTime> time;
    std::unique_ptr<TimerList> list;
    FiringLog log;

    int add(qint64 ms) {
        return list->addTimer([this](int h) { log.callbacks.push_back(h); }, ms);
    }

private Q_SLOTS:
    void init() {
        time = std::make_unique<FakeTime>();
        // A new list for each test: numbering restarts at 1, and the connection to the previous
        // list went away with that list.
        list = std::make_unique<TimerList>(time->elapsed, time->driver);
        log = {};
        connect(list.get(), &TimerList::timers, this, [this](int h) { log.events.push_back(h); });
    }
    void cleanup() {
        // The list goes before the clock and driver it was built on.
        list.reset();
        time.reset();
    }

    void handlesCountFromOneAndAreNeverReused() {
        QCOMPARE(add(1000), 1);
        QCOMPARE(add(1000), 2);
        QCOMPARE(add(1000), 3);
        list->deleteTimer(3);
        list->deleteTimer(2);
        // Handle 3 was the highest and is deleted by now, so a list that took the highest pending
        // handle plus one would give out 2 here.
        QCOMPARE(add(1000), 4);
        time->advance(1000);
        // Timers 1 and 4 have just fired and the list is empty, yet numbering goes on with 5.
        QCOMPARE(add(1000), 5);
        QCOMPARE(log.events, (std::vector<int>{1, 4}));
    }

    void firesAtItsDeadlineAndNotBefore_data() {
        QTest::addColumn<qint64>("interval");
        QTest::newRow("a timer of one millisecond") << qint64{1};
        QTest::newRow("a timer just under a second") << qint64{999};
        QTest::newRow("a timer of exactly one step") << qint64{60'000};
        QTest::newRow("a timer one millisecond longer than a step") << qint64{60'001};
        QTest::newRow("a timer of an hour and a bit") << qint64{3'600'007};
        QTest::newRow("a timer of the longest 32-bit interval")
            << qint64{std::numeric_limits<int>::max()};
        // 30 days are 2,592,000,000 ms, more than the 2,147,483,647 an int holds, so the interval
        // must stay 64-bit all the way to the deadline.
        QTest::newRow("a timer of 30 days, beyond 32 bits") << qint64{30 * kDayMs};
    }
    void firesAtItsDeadlineAndNotBefore() {
        QFETCH(qint64, interval);
        const qint64 start = time->elapsed.nowNs();
        const int h = add(interval);
        // Stops one millisecond short, so that firing early and firing late are told apart. For
        // the one-millisecond row this is an advance of zero.
        time->advance(interval - 1);
        QVERIFY(log.events.empty());
        QVERIFY(list->isPending(h));
        time->advance(1);
        QCOMPARE(log.events, std::vector<int>{h});
        QCOMPARE(time->elapsed.nowNs() - start, interval * 1'000'000);
        // Ten more days without a second entry: a timer fires once and does not repeat.
        time->advance(10 * kDayMs);
        QCOMPARE(log.events.size(), size_t{1});
    }

    void aTimerOfZeroOrLessFiresAtTheNextWakeUp() {
        add(0);
        // A negative interval counts as zero, not as an earlier deadline. Otherwise this timer
        // would come before the first one, and the order below would be 2, 1.
        add(-5000);
        QVERIFY(log.events.empty()); // never inside addTimer itself
        time->advance(0);
        QCOMPARE(log.events, (std::vector<int>{1, 2}));
    }

    void firingSwitchesTheTimerOffThenCallsBackThenRaisesTheEvent() {
        std::vector<QString> steps;
        int h = 0;
        h = list->addTimer(
            [&](int handle) {
                // Asking isPending from inside the callback shows that the timer was switched off
                // before the call, not after it.
                steps.push_back(QStringLiteral("callback %1 pending=%2")
                                    .arg(handle)
                                    .arg(list->isPending(handle)));
            },
            500);
        connect(list.get(), &TimerList::timers, this,
                [&](int handle) { steps.push_back(QStringLiteral("event %1").arg(handle)); });
        time->advance(500);
        QCOMPARE(steps, (std::vector<QString>{QStringLiteral("callback %1 pending=0").arg(h),
                                              QStringLiteral("event %1").arg(h)}));
    }

    void aDeletedTimerNeverFiresAndUnknownHandlesAreIgnored() {
        const int a = add(1000);
        const int b = add(2000);
        list->deleteTimer(a);
        // Deleting twice, or with a handle that was never given out, must leave b pending and the
        // list switched on.
        list->deleteTimer(a);
        list->deleteTimer(999);
        list->deleteTimer(0);
        list->deleteTimer(-1);
        QVERIFY(!list->isPending(a));
        QVERIFY(list->isActive());
        time->advance(5000);
        QCOMPARE(log.events, std::vector<int>{b});
        list->deleteTimer(b); // fired: ignored
        QCOMPARE(log.callbacks, std::vector<int>{b});
    }

    void theListSwitchesOffWhenTheLastTimerFiresOrIsDeleted_data() {
        QTest::addColumn<bool>("byDeletion");
        QTest::newRow("the last timer fires") << false;
        QTest::newRow("the last timer is deleted") << true;
    }
    void theListSwitchesOffWhenTheLastTimerFiresOrIsDeleted() {
        QFETCH(bool, byDeletion);
        const int a = add(100);
        const int b = add(200);
        time->advance(100);
        QVERIFY(list->isActive()); // b still pending
        if (byDeletion)
            list->deleteTimer(b);
        else
            time->advance(100);
        QVERIFY(!list->isActive());
        QVERIFY(!time->driver.isActive()); // no wake-up while nothing is pending
        Q_UNUSED(a);

        // Added to the switched-off list, a timer waits for the list to be switched on; its
        // interval counts from the moment it was added.
        const int c = add(1000);
        time->advance(5000);
        QVERIFY(list->isPending(c));
        QVERIFY(!time->driver.isActive());
        // Two events when b fired, one when it was deleted, hence a comparison relative to this
        // count.
        const size_t before = log.events.size();
        list->setActive(true);
        // c has been overdue for 4000 ms, so the wake-up armed by setActive is due at once and no
        // time needs to pass.
        time->advance(0);
        QCOMPARE(log.events.size(), before + 1);
        QCOMPARE(log.events.back(), c);
    }

    void switchingOnAnActiveListChangesNothing() {
        add(1000);
        // The count of starts catches a wake-up that was armed again for the same moment, which
        // the due time alone would not show.
        const int starts = time->driver.startCount();
        const qint64 due = time->driver.dueNs();
        list->setActive(true);
        QCOMPARE(time->driver.startCount(), starts);
        QCOMPARE(time->driver.dueNs(), due);
    }

    void switchingOffHoldsPendingTimersBack() {
        const int a = add(1000);
        list->setActive(false);
        QVERIFY(!time->driver.isActive());
        time->advance(2000);
        QVERIFY(log.events.empty());
        list->setActive(true);
        // The deadline at 1000 ms was kept while the list was off. Had the interval started again
        // at setActive, nothing would fire at 2000 ms.
        time->advance(0);
        QCOMPARE(log.events, std::vector<int>{a});
    }

    void theOneWakeUpIsNeverArmedLongerThanAStep_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<qint64>("interval");
        // A step of 0 in this table means that setMaxStepMs is not called.
        QTest::newRow("the default step with a day-long timer") << 0 << kDayMs;
        QTest::newRow("a 250 ms step with a 25-day timer") << 250 << 25 * kDayMs;
        QTest::newRow("a 1 s step with a 90-day timer") << 1000 << 90 * kDayMs;
    }
    void theOneWakeUpIsNeverArmedLongerThanAStep() {
        QFETCH(int, step);
        QFETCH(qint64, interval);
        if (step > 0)
            list->setMaxStepMs(step);
        const int expectedStep = step > 0 ? step : TimerList::kDefaultStepMs;
        QCOMPARE(list->maxStepMs(), expectedStep);
        const int h = add(interval);
        QCOMPARE(time->driver.lastIntervalMs(), expectedStep);
        time->advance(interval - 1);
        QVERIFY(log.events.empty());
        QVERIFY(time->driver.longestIntervalMs() <= expectedStep);
        // One wake-up per step, none to spare.
        QVERIFY(time->driver.startCount() >= interval / expectedStep);
        QVERIFY(time->driver.startCount() <= interval / expectedStep + 2);
        time->advance(1);
        QCOMPARE(log.events, std::vector<int>{h});
        QVERIFY(!time->driver.isActive());
    }

    void aShorterStepTakesEffectAtOnce() {
        add(kDayMs);
        QCOMPARE(time->driver.lastIntervalMs(), TimerList::kDefaultStepMs);
        // The wake-up already running is replaced. Otherwise the new limit would hold only after
        // the longer wait had run out.
        list->setMaxStepMs(100);
        QVERIFY(time->driver.isActive());
        QCOMPARE(time->driver.lastIntervalMs(), 100);
    }

    void aNearerTimerRearmsTheWakeUpAndAFartherOneDoesNot() {
        add(30'000);
        QCOMPARE(time->driver.lastIntervalMs(), 30'000);
        const int starts = time->driver.startCount();
        add(40'000);
        // The farther timer leaves the running wake-up alone, since that one comes first anyway.
        QCOMPARE(time->driver.startCount(), starts);
        add(10'000);
        QCOMPARE(time->driver.lastIntervalMs(), 10'000);
        time->advance(40'000);
        QCOMPARE(log.events, (std::vector<int>{3, 1, 2}));
    }

    void timersWithTheSameDeadlineFireInTheOrderOfAdding() {
        std::vector<int> handles;
        for (int i = 0; i < 5; ++i)
            handles.push_back(add(1000));
        time->advance(1000);
        QCOMPARE(log.events, handles);
        QCOMPARE(log.callbacks, handles);
    }

    void aSuspendedMachineFiresAtTheFirstWakeUpAfterResuming() {
        // Due two hours after adding; the machine sleeps for three hours after ten seconds.
        const qint64 start = time->elapsed.nowNs();
        const int h = add(2 * 3'600'000);
        time->advance(10'000);
        time->suspend(3 * 3'600'000);
        QVERIFY(log.events.empty());
        // The wake-up armed before the sleep has at most one step left to run. When it comes, the
        // elapsed clock stands past 10,810 s, beyond the deadline at 7200 s.
        time->advance(TimerList::kDefaultStepMs);
        QCOMPARE(log.events, std::vector<int>{h});
        // Not before its deadline, and at most one step after the machine woke up.
        const qint64 firedAfterMs = (time->elapsed.nowNs() - start) / 1'000'000;
        QVERIFY(firedAfterMs >= 2 * 3'600'000);
        QVERIFY(firedAfterMs <= 10'000 + 3 * 3'600'000 + TimerList::kDefaultStepMs);
    }

    void aTimerFiresInsideTheNestedLoopOfAnotherOnesHandler() {
        // Like a message box: the first handler lets time pass before it returns.
        std::vector<QString> trace;
        int depth = 0;
        // Handler 1 starts at 1000 ms and moves time to 6000 ms, so timer 2, due at 3000, runs
        // inside it at depth 2. Timer 3, due at 9000, is left to the outer advance and runs at
        // depth 1.
        auto handler = [&](int h) {
            ++depth;
            trace.push_back(QStringLiteral("in %1 depth %2").arg(h).arg(depth));
            if (h == 1)
                time->advance(5000);
            trace.push_back(QStringLiteral("out %1").arg(h));
            --depth;
        };
        list->addTimer(handler, 1000);
        list->addTimer(handler, 3000);
        list->addTimer(handler, 9000);
        time->advance(20'000);
        QCOMPARE(trace, (std::vector<QString>{
                            QStringLiteral("in 1 depth 1"), QStringLiteral("in 2 depth 2"),
                            QStringLiteral("out 2"), QStringLiteral("out 1"),
                            QStringLiteral("in 3 depth 1"), QStringLiteral("out 3")}));
    }

    void twoTimersDueTogetherNestWhenTheFirstHandlerRunsALoop() {
        std::vector<int> order;
        int deepest = 0, depth = 0;
        auto handler = [&](int h) {
            order.push_back(h);
            deepest = std::max(deepest, ++depth);
            time->advance(0); // the box's loop delivers what is due now
            --depth;
        };
        list->addTimer(handler, 1000);
        list->addTimer(handler, 1000);
        time->advance(1000);
        QCOMPARE(order, (std::vector<int>{1, 2}));
        // Handlers called one after the other would give the same order but a depth of 1. Depth 2
        // means that the second timer's wake-up got through while the first handler was still
        // running.
        QCOMPARE(deepest, 2);
    }

    void handlersMayAddAndDeleteTimers() {
        int c = 0;
        const int b = add(2000);
        list->addTimer(
            [&](int) {
                list->deleteTimer(b); // leaves nothing pending: the list switches off
                c = add(0);
                // A QVERIFY that fails here returns from the lambda only. The test function runs
                // on, but is recorded as failed.
                QVERIFY(!list->isActive());
                list->setActive(true); // as the reminder commands do after adding
            },
            1000);
        time->advance(5000);
        QCOMPARE(log.events, (std::vector<int>{2, c})); // the handler's own timer logs nothing
        QVERIFY(!list->isPending(b));
    }

    void thousandsOfTimersFireInDueOrderEachOnce() {
        list->setMaxStepMs(5000);
        // A fixed pseudo-random spread with many equal deadlines and some deletions.
        quint32 seed = 12345;
        auto next = [&seed] {
            // Unsigned arithmetic wraps around by definition, so the overflow is intended and the
            // numbers need no outside random source.
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % 100'000u;
        };
        std::map<int, qint64> deadline;
        std::set<int> deleted;
        const qint64 origin = time->elapsed.nowNs();
        for (int i = 0; i < 3000; ++i) {
            // Every third interval is a whole number of seconds, which makes equal deadlines
            // frequent. The longest possible one is 499,999 ms.
            const qint64 ms = qint64{next() % 500} * 1000 + (i % 3 == 0 ? 0 : next() % 1000);
            // Some added later, from a clock that has moved on.
            if (i % 500 == 499)
                time->advance(700);
            const qint64 now = (time->elapsed.nowNs() - origin) / 1'000'000;
            deadline[add(ms)] = now + std::max<qint64>(ms, 0);
        }
        for (const auto& [h, d] : deadline) {
            Q_UNUSED(d);
            // Short timers may already have fired during the 700 ms advances above. They stay in
            // the expected order, and only those really deleted are taken out.
            if (h % 7 == 0 && list->isPending(h)) {
                list->deleteTimer(h);
                deleted.insert(h);
            }
        }
        time->advance(600'000);
        std::vector<int> expected;
        for (const auto& [h, d] : deadline)
            if (!deleted.count(h))
                expected.push_back(h);
        std::stable_sort(expected.begin(), expected.end(),
                         [&](int a, int b) { return deadline[a] < deadline[b]; });
        QCOMPARE(log.events.size(), expected.size());
        QVERIFY(log.events == expected);
        QVERIFY(log.callbacks == expected);
        QCOMPARE(list->pendingCount(), 0);
        QVERIFY(!list->isActive());
        QVERIFY(time->driver.longestIntervalMs() <= 5000);
    }

    void aBatchOfTimersIsAddedAsOneByOne_data() {
        QTest::addColumn<int>("pendingBefore");
        QTest::addColumn<int>("batch");
        QTest::newRow("into an empty list") << 0 << 500;
        QTest::newRow("into a list with more pending") << 800 << 100;
        QTest::newRow("a batch of one") << 3 << 1;
        QTest::newRow("no timers") << 5 << 0;
    }
    void aBatchOfTimersIsAddedAsOneByOne() {
        QFETCH(int, pendingBefore);
        QFETCH(int, batch);
        std::map<int, qint64> deadline;
        for (int i = 0; i < pendingBefore; ++i) {
            // 53 and 40 have no common factor, so 800 timers spread evenly over 40 deadlines from
            // 0 to 3900 ms, twenty on each.
            const qint64 ms = qint64{(i * 53) % 40} * 100;
            deadline[add(ms)] = ms;
        }
        // Ties among themselves and with the earlier ones; some at once or overdue.
        std::vector<qint64> intervals;
        for (int i = 0; i < batch; ++i)
            intervals.push_back(qint64{(i * 37) % 50} * 100 - 300);
        // A batch gets consecutive handles and the first one is returned, or 0 for an empty batch,
        // which uses up no handle.
        const int first = list->addTimers([this](int h) { log.callbacks.push_back(h); }, intervals);
        if (batch == 0) {
            QCOMPARE(first, 0);
        } else {
            QCOMPARE(first, pendingBefore + 1);
        }
        for (int i = 0; i < batch; ++i) {
            QVERIFY(list->isPending(first + i));
            deadline[first + i] = std::max<qint64>(intervals[static_cast<size_t>(i)], 0);
        }
        QCOMPARE(list->pendingCount(), pendingBefore + batch);
        QCOMPARE(add(1), pendingBefore + batch + 1); // handles go on after the batch
        deadline[pendingBefore + batch + 1] = 1;

        const std::vector<int> expected = inFiringOrder(deadline);
        time->advance(10'000);
        QVERIFY(log.events == expected);
        QVERIFY(log.callbacks == expected);
        QCOMPARE(list->pendingCount(), 0);
    }

    void deletingTimersAtOnceIsDeletingThemOneByOne_data() {
        QTest::addColumn<int>("every"); // every n-th handle of 600 is deleted; 1: all
        QTest::newRow("all of them") << 1;
        QTest::newRow("every other one") << 2;
        QTest::newRow("one in seven") << 7;
    }
    void deletingTimersAtOnceIsDeletingThemOneByOne() {
        QFETCH(int, every);
        // Each callback holds a copy, so use_count is one more than the number of callbacks still
        // alive.
        const auto token = std::make_shared<int>(0);
        std::map<int, qint64> deadline;
        for (int i = 0; i < 600; ++i) {
            const qint64 ms = 1000 + qint64{(i * 61) % 97} * 50;
            deadline[list->addTimer([this, token](int h) { log.callbacks.push_back(h); }, ms)] = ms;
        }
        std::vector<int> doomed{0, -4, 9999}; // and handles that are not pending
        for (int h = 1; h <= 600; h += every) {
            doomed.push_back(h);
            deadline.erase(h);
        }
        doomed.push_back(1); // twice
        list->deleteTimers(doomed);
        QCOMPARE(list->pendingCount(), static_cast<int>(deadline.size()));
        QCOMPARE(list->isActive(), !deadline.empty());
        for (int h = 1; h <= 600; ++h)
            QCOMPARE(list->isPending(h), deadline.count(h) == 1);
        const std::vector<int> expected = inFiringOrder(deadline);
        time->advance(10'000);
        QVERIFY(log.events == expected);
        QCOMPARE(token.use_count(), 1); // every callback gone, fired or deleted
    }

    // Deletions in waves that leave ever fewer pending, most of them far from the front: what
    // stays fires in due order, and no deleted timer's callback outlives the list's last timer.
    void mostTimersDeletedLeaveTheRestFiringInOrder() {
        const auto token = std::make_shared<int>(0);
        std::map<int, qint64> deadline; // pending ones
        for (int i = 0; i < 2000; ++i) {
            // 7919 and 2000 have no common factor, so the deadlines are 2000 different ones from
            // 1000 to 20,990 ms, added out of order.
            const qint64 ms = 1000 + qint64{(i * 7919) % 2000} * 10;
            const int h =
                list->addTimer([this, token](int handle) { log.callbacks.push_back(handle); }, ms);
            deadline[h] = ms;
        }
        for (const int wave : {600, 500, 400, 300}) {
            // Taken once per wave, so positions do not shift while timers are being deleted.
            const std::vector<int> order = inFiringOrder(deadline);
            for (int k = 0; k < wave; ++k) {
                // One in ten from the front, the rest from the far end.
                const int h = k % 10 == 9 ? order[static_cast<size_t>(k)]
                                          : order[order.size() - 1 - static_cast<size_t>(k)];
                // The last wave overlaps itself: with 500 left, position 209 is picked from the
                // front at k = 209 and from the far end at k = 290.
                if (!deadline.count(h))
                    continue;
                list->deleteTimer(h);
                deadline.erase(h);
                QVERIFY(!list->isPending(h));
            }
            QCOMPARE(list->pendingCount(), static_cast<int>(deadline.size()));
        }
        const std::vector<int> expected = inFiringOrder(deadline);
        time->advance(30'000);
        QVERIFY(log.events == expected);
        QVERIFY(log.callbacks == expected);
        QCOMPARE(list->pendingCount(), 0);
        QCOMPARE(token.use_count(), 1);

        // Deleted, not fired: their callbacks go too once none is pending.
        for (int i = 0; i < 50; ++i)
            list->addTimer([token](int) {}, 1000 + i);
        QCOMPARE(token.use_count(), 51);
        for (int h = 2001; h <= 2050; ++h)
            list->deleteTimer(h);
        QCOMPARE(list->pendingCount(), 0);
        QCOMPARE(token.use_count(), 1);
    }

    // --- the real clock and the real wake-up timer ---

    void theBootTimeClockMovesForward() {
        BootTimeClock clock;
        QElapsedTimer monotonic;
        // Started before the first reading and read after the second, so it spans the measured
        // time. The 5 ms allow for small differences between the two clocks.
        monotonic.start();
        const qint64 a = clock.nowNs();
        QThread::msleep(30);
        const qint64 b = clock.nowNs();
        QVERIFY(b - a >= 30'000'000);
        QVERIFY(b - a <= monotonic.nsecsElapsed() + 5'000'000);
    }

    void realTimersFireThroughTheEventLoopAlsoInsideANestedLoop() {
        TimerList real;
        std::vector<int> order;
        int innerFiredWhileOuterOpen = 0;
        bool outerOpen = false;
        real.addTimer(
            [&](int h) {
                order.push_back(h);
                outerOpen = true;
                QEventLoop box; // what a modal message box runs
                // Ends the box if timer 2 never fires inside it. This is shorter than the 5 s wait
                // below, so the test then fails on a comparison instead of hanging.
                QTimer::singleShot(3000, &box, &QEventLoop::quit);
                // With the box as context, the connection ends when the box is destroyed.
                connect(&real, &TimerList::timers, &box, [&](int fired) {
                    if (fired == 2)
                        box.quit();
                });
                box.exec();
                outerOpen = false;
            },
            20);
        real.addTimer(
            [&](int h) {
                order.push_back(h);
                innerFiredWhileOuterOpen += outerOpen ? 1 : 0;
            },
            60);
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), size_t{2}, 5000);
        QCOMPARE(order, (std::vector<int>{1, 2}));
        QCOMPARE(innerFiredWhileOuterOpen, 1);
        QTRY_VERIFY(!real.isActive());
    }
};

// Supplies a QCoreApplication without a GUI, whose event loop the real timers need.
QTEST_GUILESS_MAIN(TestReminderTimers)
#include "tst_remindertimers.moc"
