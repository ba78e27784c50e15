// The order page with a long pasted order, offscreen: how long it takes from the paste to the
// shown result, and the longest time the window could not answer meanwhile (the longest gap
// between the turns of its event loop). Not a Google Benchmark: one paste is the event.
#include "crops/catalogue.h"
#include "crops/croptable.h"
#include "umain/orders/orderpage.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace tillmark;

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

    std::printf("%10s %16s %18s %14s\n", "lines", "to result (ms)", "longest stall (ms)",
                "grid rows");
    for (int n : {1000, 100000, 1000000}) {
        QString text;
        for (int i = 0; i < n; ++i)
            text += QStringLiteral("%1x %2\n")
                        .arg(1 + i % 9)
                        .arg(table.row(i % table.rowCount()).fName);
        text += QStringLiteral("Сумма: 1.250 сТ.\n");
        QGuiApplication::clipboard()->setText(text);

        // A tick every millisecond: the gap between two ticks is how long the loop was held.
        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longest = 0;
        // Every moment the loop regains control (or a handler ends) closes a gap.
        auto mark = [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - lastTick);
            lastTick = now;
        };
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, &app, mark);
        QEventLoop loop;
        const auto done = QObject::connect(&page, &OrderPage::calculated, &loop, [&] {
            mark();
            loop.quit();
        });

        clock.start();
        ticker.start();
        // The click as the player makes it: its handler runs from the event loop too.
        QTimer::singleShot(0, &page, [&] {
            mark();
            page.btPasteClick();
            mark();
        });
        loop.exec();
        const qint64 total = clock.elapsed();
        ticker.stop();
        QObject::disconnect(done);
        std::printf("%10d %16lld %18lld %14d\n", n + 1, static_cast<long long>(total),
                    static_cast<long long>(longest), page.gridRowCount());
    }
    return 0;
}
