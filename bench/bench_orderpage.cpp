// SPDX-License-Identifier: GPL-3.0-or-later
// The order page with a long order, offscreen, the real widgets, against its floor: a bare
// QPlainTextEdit of the same size and font taking the same paste. For orders of 1,000 to 100,000
// lines (the shipped catalogue's crops in turn, the offer line last):
//   PagePaste     "Вставить из буфера" into the empty field: the paste, the reading of its lines,
//                 the offer, the pricing and the result grid, and the paint that follows;
//   BarePaste     paste() into the bare field and the paint that follows;
//   PageCalculate "Расчет" on the order in the field (no offer line, so only the click prices);
//   PageKey       one character typed at the end of the order with its offer line (each key
//                 reads the offer and prices again).
// Each of these is one event on the window's thread, so its time is the stall the player sees;
// "longest_ms" is the longest single one of the runs.
#include "crops/catalogue.h"
#include "crops/croptable.h"
#include "umain/orders/orderpage.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

using namespace tillmark;

namespace {

struct Fixture {
    CropTable table{FormatSettings::russian()};
    std::unique_ptr<OrderPage> page;
    std::unique_ptr<QPlainTextEdit> bare;

    Fixture() {
        table.setLevelLimit(22);
        LoadCatalogue(table, QStringLiteral(TILLMARK_SOURCE_DIR "/assets"));
        table.first();
        page = std::make_unique<OrderPage>(table, FormatSettings::russian());
        page->initAtStartup();
        page->show();
        bare = std::make_unique<QPlainTextEdit>();
        bare->resize(page->meSell()->size());
        bare->setFont(page->meSell()->font());
        bare->show();
        QCoreApplication::processEvents();
    }

    QString order(int lines, bool offer) const {
        QString text;
        for (int i = 0; i < lines; ++i)
            text += QStringLiteral("%1x %2\n")
                        .arg(1 + i % 9)
                        .arg(table.row(i % table.rowCount()).fName);
        if (offer)
            text += QStringLiteral("Сумма: 1.250 сТ.\n");
        return text;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

/** Times one event on the window's thread and the paint it leaves for later. */
template <typename F> double timed(F&& event) {
    QElapsedTimer t;
    t.start();
    event();
    QCoreApplication::processEvents();
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

void report(benchmark::State& state, double longest) {
    state.counters["longest_ms"] = longest * 1000;
    state.counters["lines"] = static_cast<double>(state.range(0));
}

void BM_PagePaste(benchmark::State& state) {
    Fixture& f = fixture();
    QGuiApplication::clipboard()->setText(f.order(static_cast<int>(state.range(0)), true));
    double longest = 0;
    for (auto _ : state) {
        f.page->btClearClick();
        QCoreApplication::processEvents();
        const double s = timed([&] { f.page->btPasteClick(); });
        state.SetIterationTime(s);
        longest = std::max(longest, s);
    }
    report(state, longest);
    f.page->btClearClick();
}

void BM_BarePaste(benchmark::State& state) {
    Fixture& f = fixture();
    QGuiApplication::clipboard()->setText(f.order(static_cast<int>(state.range(0)), true));
    double longest = 0;
    for (auto _ : state) {
        f.bare->clear();
        QCoreApplication::processEvents();
        const double s = timed([&] { f.bare->paste(); });
        state.SetIterationTime(s);
        longest = std::max(longest, s);
    }
    report(state, longest);
    f.bare->clear();
}

void BM_PageCalculate(benchmark::State& state) {
    Fixture& f = fixture();
    f.page->meSell()->setPlainText(f.order(static_cast<int>(state.range(0)), false));
    QCoreApplication::processEvents();
    double longest = 0;
    for (auto _ : state) {
        const double s = timed([&] { f.page->BitBtn1Click(); });
        state.SetIterationTime(s);
        longest = std::max(longest, s);
    }
    report(state, longest);
    f.page->btClearClick();
}

void BM_PageKey(benchmark::State& state) {
    Fixture& f = fixture();
    QPlainTextEdit* field = f.page->meSell();
    field->setPlainText(f.order(static_cast<int>(state.range(0)), true));
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    double longest = 0;
    for (auto _ : state) {
        const double s = timed([&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
            QApplication::sendEvent(field, &press);
        });
        state.SetIterationTime(s);
        longest = std::max(longest, s);
        field->textCursor().deletePreviousChar();
    }
    report(state, longest);
    f.page->btClearClick();
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000);
    b->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_PagePaste)->Apply(sizes);
BENCHMARK(BM_BarePaste)->Apply(sizes);
BENCHMARK(BM_PageCalculate)->Apply(sizes);
BENCHMARK(BM_PageKey)->Apply(sizes);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
