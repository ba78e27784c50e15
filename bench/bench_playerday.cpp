// SPDX-License-Identifier: GPL-3.0-or-later
// A player's day with the real main window, offscreen, over a folder of 1,000 crops, 500 reminder
// files and a 2 KB memo, with a 1,000-line order: each action a player takes, timed on the
// window's thread from the event that starts it to the end of the event loop's passes after it,
// so the repaint it leaves is included ("paints" counts the widgets painted in that time). Every
// case starts a program of its own, untimed, so each figure is what the player meets first after
// a start. One iteration is one action; the repetitions give its median, min and max. Run with
// TMPDIR on a tmpfs to leave the disk's sync out of the close (and with it on a disk to see it).
#include "benchfixtures.h"
#include "crops/croptable.h"
#include "umain/crops/cropgrid.h"
#include "umain/crops/cropmodel.h"
#include "umain/crops/croppricedelegate.h"
#include "umain/notepad/notepadpage.h"
#include "umain/orders/orderpage.h"
#include "umain/program.h"
#include "umain/schedule/schedulepage.h"
#include "unoteedit/tfmnoteedit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace tillmark;

namespace {

constexpr int kCrops = 1000;
constexpr int kReminders = 500;
constexpr int kOrderLines = 1000;

/** The player's folder: the generated catalogue, the reminders, a memo of 28 lines (2,016
 *  bytes). */
class PlayerFolder {
public:
    PlayerFolder() : m_crops(kCrops) {
        bench::writeReminderFiles(m_crops.path(), kReminders, {});
        QStringList memo;
        for (int i = 1; i <= 28; ++i)
            memo << QStringLiteral("Строка %1 заметок игрока: что посадить, что продать, кому что "
                                   "обещано.")
                        .arg(i, 2, 10, QLatin1Char('0'));
        writeLines(m_crops.path() + QStringLiteral("/notes/note.not"), memo);
    }
    QString path() const { return m_crops.path(); }

private:
    bench::GeneratedCrops m_crops;
};

PlayerFolder& folder() {
    static PlayerFolder f;
    return f;
}

/** Counts the paint events of every widget. */
class PaintCounter final : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

PaintCounter& paintCounter() {
    static PaintCounter c;
    return c;
}

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

/** Creates the program over the folder, shows it and runs the event loop until its start-up
 *  load has ended and the window is painted. */
std::unique_ptr<Program> start() {
    auto p = std::make_unique<Program>(folder().path(), FormatSettings::russian());
    p->fmMain.show();
    while (p->fmMain.startupState() == TfmMain::StartupState::Created ||
           p->fmMain.startupState() == TfmMain::StartupState::Loading)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (p->fmMain.startupState() != TfmMain::StartupState::Running)
        std::abort();
    return p;
}

std::unique_ptr<Program> started() {
    auto p = start();
    settle();
    return p;
}

/** One action's time and the paints it caused, for the iteration. */
class Action {
public:
    Action() : m_paints(paintCounter().paints) { m_clock.start(); }
    /** From a moment inside the action (an OK clicked in a modal dialog's loop). */
    void restart() {
        m_clock.start();
        m_paints = paintCounter().paints;
    }
    /** The event loop's passes after the action until one paints nothing (the first delivers
     *  what the action posted, such as the delegate's commit, and the paints that follow can
     *  come one pass later), then the iteration's time. */
    void end(benchmark::State& state) {
        QCoreApplication::processEvents();
        int seen = 0;
        do {
            seen = paintCounter().paints;
            QCoreApplication::processEvents();
        } while (paintCounter().paints != seen);
        state.SetIterationTime(static_cast<double>(m_clock.nsecsElapsed()) / 1e9);
        state.counters["paints"] = paintCounter().paints - m_paints;
    }

private:
    QElapsedTimer m_clock;
    int m_paints;
};

/** From the creation of the window to its first paint after the start-up load (what the
 *  load reads, the window and its crop page built). */
void BM_Start(benchmark::State& state) {
    for (auto _ : state) {
        Action a;
        auto p = start();
        a.end(state);
    }
}

/** Opens the price editor on `row` of the grid with `text` typed in it. */
QLineEdit* typePrice(Program& p, int row, const QString& text) {
    CropGrid* grid = p.fmMain.dbgMain();
    const QModelIndex index = grid->cropModel()->index(row, CropModel::kPriceColumn);
    grid->scrollTo(index);
    grid->setCurrentIndex(index);
    grid->setFocus();
    grid->edit(index);
    QLineEdit* editor = grid->priceDelegate()->openEditor();
    if (!editor)
        std::abort();
    editor->setText(text);
    settle();
    return editor;
}

void pressReturn(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

/** A price typed into the grid's price cell of the 500th row and Enter: the edit posted, the
 *  row's profitability worked out, the grid repainted. */
void BM_PriceEdit(benchmark::State& state) {
    auto p = started();
    QLineEdit* editor = typePrice(*p, kCrops / 2, QStringLiteral("777"));
    CropGrid* grid = p->fmMain.dbgMain();
    for (auto _ : state) {
        Action a;
        pressReturn(editor);
        a.end(state);
    }
    if (grid->isEditing() ||
        grid->cropModel()->cellText(kCrops / 2, CropModel::kPriceColumn) != u"777")
        std::abort();
}

/** OK in the settings dialog with the level limit changed from 22 to 11: from the click on OK
 *  to the re-filtered, recalculated and repainted grid. */
void BM_SettingsOk(benchmark::State& state) {
    auto p = started();
    for (auto _ : state) {
        Action a;
        QTimer::singleShot(0, &p->fmMain, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                std::abort();
            dialog->findChild<QComboBox*>(QStringLiteral("cbName"))->setCurrentIndex(10);
            a.restart();
            dialog->accept();
        });
        p->fmMain.btPrefClick();
        a.end(state);
    }
    if (p->fmMain.mdMain().visibleCount() >= kCrops)
        std::abort();
}

/** A title click on "Растение", the first text sort of the run (its collation order is worked
 *  out then), with the grid's repaint; with 1, the second click, back the other way. */
void BM_Sort(benchmark::State& state) {
    auto p = started();
    if (state.range(0) == 1) {
        p->fmMain.dbgMainTitleBtnClick(0, CropField::fName);
        settle();
    }
    for (auto _ : state) {
        Action a;
        p->fmMain.dbgMainTitleBtnClick(0, CropField::fName);
        a.end(state);
    }
}

/** The first switch to a page (argument: its index), which builds it and fills it with what the
 *  start-up gave it: 2 the notepad with 500 reminders, 3 the order page, 4 the schedule. */
void BM_PageShown(benchmark::State& state) {
    auto p = started();
    for (auto _ : state) {
        Action a;
        p->fmMain.PageControl1()->setCurrentIndex(static_cast<int>(state.range(0)));
        a.end(state);
    }
    if (p->fmMain.PageControl1()->currentIndex() != state.range(0))
        std::abort();
}

QString order(const CropTable& table, bool offer) {
    QString text;
    for (int i = 0; i < kOrderLines; ++i)
        text +=
            QStringLiteral("%1x %2\n").arg(1 + i % 9).arg(table.row(i % table.rowCount()).fName);
    if (offer)
        text += QStringLiteral("Сумма: 1.250 сТ.\n");
    return text;
}

OrderPage& orderPageShown(Program& p) {
    p.fmMain.PageControl1()->setCurrentIndex(TfmMain::OrderPage);
    settle();
    return *p.fmMain.orderPage();
}

/** The order priced: 0 "Вставить из буфера" with the 1,000-line order and its offer line (the
 *  paste, the reading, the pricing, the result grid); 1 "Расчет" on the order in the field;
 *  2 one digit typed at the end of the order (each key reads and prices again). */
void BM_OrderPriced(benchmark::State& state) {
    auto p = started();
    OrderPage& page = orderPageShown(*p);
    const int how = static_cast<int>(state.range(0));
    if (how == 0)
        QGuiApplication::clipboard()->setText(order(p->fmMain.mdMain(), true));
    else
        page.meSell()->setPlainText(order(p->fmMain.mdMain(), how == 2));
    page.meSell()->setFocus();
    page.meSell()->moveCursor(QTextCursor::End);
    settle();
    for (auto _ : state) {
        Action a;
        if (how == 0) {
            page.btPasteClick();
        } else if (how == 1) {
            page.BitBtn1Click();
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
            QApplication::sendEvent(page.meSell(), &press);
        }
        a.end(state);
    }
    if (page.meSell()->blockCount() < kOrderLines)
        std::abort();
}

/** "Расчет" on the schedule page: the bars of every long-growing crop, the chart repainted. */
void BM_ScheduleRecomputed(benchmark::State& state) {
    auto p = started();
    p->fmMain.PageControl1()->setCurrentIndex(TfmMain::SchedulePage);
    settle();
    SchedulePage& page = *p->fmMain.schedulePage();
    for (auto _ : state) {
        Action a;
        page.btTime()->click();
        a.end(state);
    }
    state.counters["bars"] = static_cast<double>(page.shownBars().size());
}

/** A reminder added on the notepad page: from OK in the reminder dialog to the grid of 501
 *  reminders repainted. */
void BM_AddReminder(benchmark::State& state) {
    auto p = started();
    p->fmMain.PageControl1()->setCurrentIndex(TfmMain::NotepadPage);
    settle();
    tillmark::NotepadPage& page = *p->fmMain.notepad();
    const int before = p->fmMain.reminders().mdDzin().rowCount();
    for (auto _ : state) {
        Action a;
        QTimer::singleShot(0, &p->fmMain, [&] {
            auto* dialog = qobject_cast<TfmNoteEdit*>(QApplication::activeModalWidget());
            if (!dialog)
                std::abort();
            dialog->dtDate()->setDate(QDate(2098, 6, 1));
            dialog->dtTime()->setTime(QTime(12, 0));
            dialog->edNote()->setText(QStringLiteral("Собрать клубнику"));
            a.restart();
            dialog->BitBtn2()->click();
        });
        page.btAddClick();
        a.end(state);
    }
    if (p->fmMain.reminders().mdDzin().rowCount() != before + 1)
        std::abort();
}

/** The window closed after a price edit: the close sequence writes the price file, the 500
 *  reminder files and the memo. */
void BM_Close(benchmark::State& state) {
    static int run = 0;
    auto p = started();
    // A price of its own per run, so that the price file always changes.
    pressReturn(typePrice(*p, 0, QString::number(100 + run++)));
    settle();
    for (auto _ : state) {
        Action a;
        p->fmMain.close();
        a.end(state);
    }
    if (p->fmMain.startupState() != TfmMain::StartupState::Closed)
        std::abort();
}

void single(benchmark::internal::Benchmark* b) {
    b->Iterations(1)
        ->Repetitions(15)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics(
            "min",
            [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) {
            return *std::max_element(v.begin(), v.end());
        });
}

} // namespace

BENCHMARK(BM_Start)->Apply(single);
BENCHMARK(BM_PriceEdit)->Apply(single);
BENCHMARK(BM_SettingsOk)->Apply(single);
BENCHMARK(BM_Sort)->Arg(0)->Arg(1)->Apply(single);
BENCHMARK(BM_PageShown)
    ->Arg(TfmMain::NotepadPage)
    ->Arg(TfmMain::OrderPage)
    ->Arg(TfmMain::SchedulePage)
    ->Apply(single);
BENCHMARK(BM_OrderPriced)->Arg(0)->Arg(1)->Arg(2)->Apply(single);
BENCHMARK(BM_ScheduleRecomputed)->Apply(single);
BENCHMARK(BM_AddReminder)->Apply(single);
BENCHMARK(BM_Close)->Apply(single);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    app.installEventFilter(&paintCounter());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
