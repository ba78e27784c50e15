// The order page with a long order, offscreen. Paste: from the click on "Вставить из буфера" to
// the shown result, and the longest time the window could not answer meanwhile (the longest gap
// between the turns of its event loop), for pastes of 1,000 to 1,000,000 lines. Typing: one key
// at the end of the pasted order, how long the key itself holds the window, the longest stall
// until the new result, and the time to it (which includes the pause the page waits for the keys
// to rest). Each size is run several times; the medians are printed. Not a Google Benchmark: one
// paste or one key is the event.
#include "crops/catalogue.h"
#include "crops/croptable.h"
#include "umain/orders/orderpage.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tillmark;

namespace {

qint64 median(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

/** Watches the event loop while `start` runs from it, until `done` is emitted by the page or
 *  `finished` holds. Returns {time to the end, longest gap between loop turns}. */
struct Watch {
    qint64 total = 0;
    qint64 longest = 0;
};

Watch watch(OrderPage& page, const std::function<void()>& start,
            const std::function<bool()>& finished) {
    QElapsedTimer clock;
    qint64 lastTick = 0;
    Watch w;
    // Every moment the loop regains control (or a handler ends) closes a gap.
    auto mark = [&] {
        const qint64 now = clock.elapsed();
        w.longest = std::max(w.longest, now - lastTick);
        lastTick = now;
    };
    QEventLoop loop;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        mark();
        if (finished())
            loop.quit();
    });
    const auto done = QObject::connect(&page, &OrderPage::calculated, &loop, [&] {
        mark();
        if (finished())
            loop.quit();
    });
    clock.start();
    ticker.start();
    // The click or key as the player makes it: its handler runs from the event loop too.
    QTimer::singleShot(0, &page, [&] {
        mark();
        start();
        mark();
    });
    loop.exec();
    w.total = clock.elapsed();
    QObject::disconnect(done);
    return w;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Settings settings;
    settings.LvlLimit = 22;
    CropTable table(FormatSettings::russian());
    table.setLevelLimit(settings.LvlLimit);
    LoadCatalogue(table, QStringLiteral(TILLMARK_SOURCE_DIR "/assets"));
    table.first();
    OrderPage page(table, FormatSettings::russian());
    page.show();
    QCoreApplication::processEvents();

    std::printf("%9s %5s | %8s %8s %9s | %8s %8s %8s %9s\n", "lines", "runs", "paste:", "result",
                "stall", "key:", "key", "stall", "result");
    std::printf("%9s %5s | %8s %8s %9s | %8s %8s %8s %9s\n", "", "", "", "(ms)", "(ms)", "", "(ms)",
                "(ms)", "(ms)");
    for (int n : {1000, 10000, 100000, 1000000}) {
        QString text;
        for (int i = 0; i < n; ++i)
            text += QStringLiteral("%1x %2\n")
                        .arg(1 + i % 9)
                        .arg(table.row(i % table.rowCount()).fName);
        text += QStringLiteral("Сумма: 1.250 сТ.\n");
        const int runs = n >= 1000000 ? 3 : 5;
        std::vector<qint64> toResult, stall, keyHeld, keyStall, keyResult;
        int rows = 0;
        for (int r = 0; r < runs; ++r) {
            QGuiApplication::clipboard()->setText(text);
            bool shown = false;
            const auto seen =
                QObject::connect(&page, &OrderPage::calculated, [&] { shown = true; });
            const Watch paste = watch(
                page, [&] { page.btPasteClick(); }, [&] { return shown; });
            QObject::disconnect(seen);
            toResult.push_back(paste.total);
            stall.push_back(paste.longest);
            rows = page.gridRowCount();
            // The rest of the paste goes in before the key comes.
            while (page.isBusy())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);

            shown = false;
            const auto again =
                QObject::connect(&page, &OrderPage::calculated, [&] { shown = true; });
            qint64 held = 0;
            const Watch key = watch(
                page,
                [&] {
                    page.meSell()->moveCursor(QTextCursor::End);
                    QElapsedTimer k;
                    k.start();
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier,
                                    QStringLiteral("5"));
                    QApplication::sendEvent(page.meSell(), &press);
                    held = k.elapsed();
                },
                [&] { return shown && !page.isBusy(); });
            QObject::disconnect(again);
            keyHeld.push_back(held);
            keyStall.push_back(key.longest);
            keyResult.push_back(key.total);
        }
        std::printf(
            "%9d %5d | %8s %8lld %9lld | %8s %8lld %8lld %9lld   (grid rows %d)\n", n + 1, runs, "",
            static_cast<long long>(median(toResult)), static_cast<long long>(median(stall)), "",
            static_cast<long long>(median(keyHeld)), static_cast<long long>(median(keyStall)),
            static_cast<long long>(median(keyResult)), rows);
    }
    return 0;
}
