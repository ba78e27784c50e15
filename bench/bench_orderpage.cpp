// The order page with a long order, offscreen, the real widgets with the event loop running. For
// orders of 1,000 to 1,000,000 lines, each path a player takes with such an order:
//   paste      "Вставить из буфера" into the empty field;
//   key        one character typed at the end of the order;
//   replace    select all and Ctrl+V with the same text;
//   pageCopy   "Вставить из буфера" over the order (the page empties the field first);
//   delete     select all and Delete;
//   undo       Ctrl+Z after that, which brings the order back;
//   clear      "очистить" on the order.
// For each: the longest time the window could not answer (the longest gap between the turns of
// its event loop) from the event until the field and the page are done with it and a while after,
// and for the pastes, the key and the undo the time to the shown result. Each size is run several
// times; the medians are printed. Not a Google Benchmark: one paste or one key is the event.
#include "common/allocator.h"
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
#include <map>
#include <string>
#include <vector>

using namespace tillmark;

namespace {

// How long the loop is still watched once the page is idle: work that the event leaves for later
// (painting, layout, deferred deletes) counts too.
constexpr int kTailMs = 100;

qint64 median(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Watch {
    /** From the event to the shown result (or to idle when no result is awaited). */
    qint64 toResult = -1;
    /** Longest gap between loop turns until idle and the tail after it. */
    qint64 longest = 0;
};

/** Runs `start` from the event loop as the player's click or key would, then watches the loop
 *  until `done` holds and kTailMs after. A result is awaited when `wantResult`. */
Watch watch(OrderPage& page, const std::function<void()>& start, bool wantResult) {
    QElapsedTimer clock;
    qint64 lastTick = 0;
    Watch w;
    bool shown = false;
    qint64 idleAt = -1;
    auto mark = [&] {
        const qint64 now = clock.elapsed();
        w.longest = std::max(w.longest, now - lastTick);
        lastTick = now;
    };
    QEventLoop loop;
    QTimer ticker;
    ticker.setInterval(1);
    auto check = [&] {
        mark();
        const qint64 now = clock.elapsed();
        if (shown && w.toResult < 0)
            w.toResult = now;
        const bool done = (!wantResult || shown) && !page.isBusy();
        if (done && idleAt < 0)
            idleAt = now;
        if (!done)
            idleAt = -1;
        if (idleAt >= 0 && now - idleAt >= kTailMs)
            loop.quit();
    };
    QObject::connect(&ticker, &QTimer::timeout, &loop, check);
    const auto seen = QObject::connect(&page, &OrderPage::calculated, &loop, [&] {
        shown = true;
        check();
    });
    clock.start();
    ticker.start();
    QTimer::singleShot(0, &page, [&] {
        mark();
        start();
        mark();
    });
    loop.exec();
    QObject::disconnect(seen);
    if (!wantResult)
        w.toResult = idleAt;
    return w;
}

void key(QWidget* to, int k, Qt::KeyboardModifiers mods, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(to, &release);
}

/** Brings the page to rest: nothing pasting, nothing being read. */
void settle(OrderPage& page) {
    while (page.isBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

/** Fills the field with the clipboard's text, unmeasured. */
void fill(OrderPage& page) {
    page.btPasteClick();
    settle(page);
}

} // namespace

int main(int argc, char** argv) {
    keepLargeBlocksMapped(); // as the program does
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
    page.meSell()->setFocus();
    QCoreApplication::processEvents();

    std::vector<int> sizes{1000, 10000, 100000, 1000000};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i)
            sizes.push_back(std::atoi(argv[i]));
    }

    const char* paths[] = {"paste", "key", "replace", "pageCopy", "delete", "undo", "clear"};
    std::printf("longest stall (ms) per path, median; result: to the shown result (ms)\n");
    std::printf("%9s %4s |", "lines", "runs");
    for (const char* p : paths)
        std::printf(" %8s", p);
    std::printf(" | %12s %12s %12s %12s\n", "paste result", "key result", "repl. result",
                "undo result");
    for (int n : sizes) {
        QString text;
        for (int i = 0; i < n; ++i)
            text += QStringLiteral("%1x %2\n")
                        .arg(1 + i % 9)
                        .arg(table.row(i % table.rowCount()).fName);
        text += QStringLiteral("Сумма: 1.250 сТ.\n");
        const int runs = n >= 1000000 ? 3 : 5;
        std::map<std::string, std::vector<qint64>> stall, result;
        int rows = 0;
        auto record = [&](const char* name, const Watch& w) {
            stall[name].push_back(w.longest);
            result[name].push_back(w.toResult);
        };
        QGuiApplication::clipboard()->setText(text);
        for (int r = 0; r < runs; ++r) {
            // Into the empty field.
            page.btClearClick();
            settle(page);
            record("paste", watch(
                                page, [&] { page.btPasteClick(); }, true));
            rows = page.gridRowCount();
            settle(page);

            // One key at the end of the order.
            record("key", watch(
                              page,
                              [&] {
                                  page.meSell()->moveCursor(QTextCursor::End);
                                  key(page.meSell(), Qt::Key_5, Qt::NoModifier,
                                      QStringLiteral("5"));
                              },
                              true));
            settle(page);

            // Select all and Ctrl+V over the order.
            record("replace", watch(
                                  page,
                                  [&] {
                                      page.meSell()->selectAll();
                                      key(page.meSell(), Qt::Key_V, Qt::ControlModifier);
                                  },
                                  true));
            settle(page);

            // The page's own paste over the order.
            record("pageCopy", watch(
                                   page, [&] { page.btPasteClick(); }, true));
            settle(page);

            // Select all and Delete.
            record("delete", watch(
                                 page,
                                 [&] {
                                     page.meSell()->selectAll();
                                     key(page.meSell(), Qt::Key_Delete, Qt::NoModifier);
                                 },
                                 false));
            settle(page);

            // "очистить" on the order.
            fill(page);
            record("clear", watch(
                                page, [&] { page.btClearClick(); }, false));
            settle(page);

            // Select all and Delete again, then Ctrl+Z: the deleted order comes back and is
            // read again. Last, as the field keeps the deleted document for the undo.
            fill(page);
            page.meSell()->selectAll();
            key(page.meSell(), Qt::Key_Delete, Qt::NoModifier);
            settle(page);
            record("undo",
                   watch(
                       page, [&] { key(page.meSell(), Qt::Key_Z, Qt::ControlModifier); }, true));
            settle(page);

            page.btClearClick();
            settle(page);
        }
        std::printf("%9d %4d |", n + 1, runs);
        for (const char* p : paths)
            std::printf(" %8lld", static_cast<long long>(median(stall[p])));
        std::printf(" | %12lld %12lld %12lld %12lld   (grid rows %d)\n",
                    static_cast<long long>(median(result["paste"])),
                    static_cast<long long>(median(result["key"])),
                    static_cast<long long>(median(result["replace"])),
                    static_cast<long long>(median(result["undo"])), rows);
        std::fflush(stdout);
    }
    return 0;
}
