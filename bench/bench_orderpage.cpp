// The order page with a long pasted order, offscreen: how long the window is busy from the paste
// to the shown result, and what each part costs. Not a Google Benchmark: one paste is the event.
#include "crops/catalogue.h"
#include "crops/croptable.h"
#include "pages/orderpage.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <cstdio>

using namespace tillmark;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Settings settings;
    settings.LvlLimit = 22;
    CropTable table(settings, FormatSettings::russian());
    LoadCatalogue(table, QStringLiteral(TILLMARK_SOURCE_DIR "/assets"));
    table.first();
    OrderPage page(table, FormatSettings::russian());
    page.show();

    std::printf("%10s %12s %14s %16s %12s\n", "lines", "paste (ms)", "insert (ms)",
                "line count (ms)", "price (ms)");
    for (int n : {1000, 100000, 1000000}) {
        QString text;
        for (int i = 0; i < n; ++i)
            text += QStringLiteral("%1x %2\n")
                        .arg(1 + i % 9)
                        .arg(table.row(i % table.rowCount()).fName);
        text += QStringLiteral("Сумма: 1.250 сТ.\n");

        // The whole event as the player meets it: the paste button, scan and result.
        QGuiApplication::clipboard()->setText(text);
        QElapsedTimer timer;
        timer.start();
        page.btPasteClick();
        const qint64 paste = timer.elapsed();

        // Its parts, with the change handler held back.
        page.meSell()->blockSignals(true);
        page.meSell()->clear();
        timer.restart();
        page.meSell()->insertPlainText(text);
        const qint64 insert = timer.elapsed();
        timer.restart();
        const QStringList lines = page.orderLines();
        const qint64 count = timer.elapsed();
        page.meSell()->blockSignals(false);
        timer.restart();
        page.BitBtn1Click();
        const qint64 price = timer.elapsed();
        std::printf("%10lld %12lld %14lld %16lld %12lld\n", static_cast<long long>(lines.size()),
                    static_cast<long long>(paste), static_cast<long long>(insert),
                    static_cast<long long>(count), static_cast<long long>(price));
    }
    return 0;
}
