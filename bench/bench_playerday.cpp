// SPDX-License-Identifier: GPL-3.0-or-later
// A player's day with the real main window on an X server of its own (Xvfb, through xcb), over a
// folder of 1,000 crops, 500 reminder files and a 2 KB memo, with a 1,000-line order: each action
// a player takes, timed on the window's thread from the event that starts it until the last
// picture it caused is on the screen, that is until the X server has taken the backing store's
// flush after the last paint, update request or expose the action led to ("paints" counts the
// widgets painted). An action is over when nothing more is painted for kQuietMs; that wait is not
// counted. Every case starts a program of its own, untimed, so each figure is what the player
// meets first after a start. One iteration is one action; the repetitions give its median, min
// and max. Run with TMPDIR on a tmpfs to leave the disk's sync out of the close (and with it on a
// disk to see it); --offscreen runs without the X server, for comparison.
#include "app/program.h"
#include "benchfixtures.h"
#include "crops/croptable.h"
#include "umain/crops/cropgrid.h"
#include "umain/crops/cropmodel.h"
#include "umain/crops/croppricedelegate.h"
#include "umain/notepad/notepadpage.h"
#include "umain/orders/orderpage.h"
#include "umain/schedule/schedulepage.h"
#include "unoteedit/tfmnoteedit.h"
#include "xserver.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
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

using Clock = std::chrono::steady_clock;

/** How long nothing may reach the screen before an action counts as over: longer than the
 *  platform's update timer and the views' deferred updates. */
constexpr int kQuietMs = 50;

/** Watches every window of the program for what goes to the screen: paint events, update
 *  requests (which paint and flush a window's backing store) and exposes. Once the event that
 *  painted is done, a round trip to the X server makes sure the flush has reached it, and its
 *  time is kept. */
class ScreenWatch final : public QObject {
public:
    int paints = 0;
    /** When the last round trip after a paint ended. */
    Clock::time_point lastShown;
    /** Called on each of these events (the action's end restarts its wait). */
    std::function<void()> onActivity;

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Paint:
            ++paints;
            [[fallthrough]];
        case QEvent::UpdateRequest:
        case QEvent::Expose:
            seen();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void seen() {
        if (onActivity)
            onActivity();
        if (m_syncPosted)
            return;
        m_syncPosted = true;
        // Queued: it runs once the paint and the flush that follows it are done.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_syncPosted = false;
                QGuiApplication::sync();
                lastShown = Clock::now();
                if (onActivity)
                    onActivity();
            },
            Qt::QueuedConnection);
    }
    bool m_syncPosted = false;
};

ScreenWatch& screen() {
    static ScreenWatch w;
    return w;
}

/** The event loop until nothing has reached the screen for kQuietMs. */
void settle() {
    QEventLoop loop;
    QTimer quiet;
    quiet.setSingleShot(true);
    quiet.setInterval(kQuietMs);
    QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
    screen().onActivity = [&quiet] { quiet.start(); };
    quiet.start();
    // An action that never comes to rest (an animation left running) is a fault of the case.
    QTimer::singleShot(5000, &loop, [] {
        std::fprintf(stderr, "bench_playerday: the screen did not come to rest\n");
        std::abort();
    });
    loop.exec();
    screen().onActivity = nullptr;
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
    Action() { restart(); }
    /** From a moment inside the action (an OK clicked in a modal dialog's loop). */
    void restart() {
        m_start = Clock::now();
        m_paints = screen().paints;
        screen().lastShown = m_start;
    }
    /** The event loop until nothing has reached the screen for kQuietMs, then the iteration's
     *  time: to the last picture on the screen, or to here when the action painted nothing. */
    void end(benchmark::State& state) {
        const Clock::time_point done = Clock::now();
        settle();
        const bool painted = screen().lastShown > m_start;
        const Clock::time_point last = painted ? screen().lastShown : done;
        state.SetIterationTime(std::chrono::duration<double>(last - m_start).count());
        state.counters["paints"] = screen().paints - m_paints;
    }

private:
    Clock::time_point m_start;
    int m_paints = 0;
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

/** A title click with the grid's repaint: 0 on "Растение", the first text sort of the run; 1 the
 *  second click there, back the other way; 2 on the profitability, the first number sort. */
void BM_Sort(benchmark::State& state) {
    auto p = started();
    const CropField field = state.range(0) == 2 ? CropField::fRenta : CropField::fName;
    if (state.range(0) == 1) {
        p->fmMain.dbgMainTitleBtnClick(0, field);
        settle();
    }
    for (auto _ : state) {
        Action a;
        p->fmMain.dbgMainTitleBtnClick(0, field);
        a.end(state);
    }
}

/** The order page's decoration held still: its frames would paint in every action after. */
void holdAnimations(Program& p) {
    for (QMovie* movie : p.fmMain.findChildren<QMovie*>())
        movie->setPaused(true);
}

/** The first switch to a page (argument: its index), which builds it and fills it with what the
 *  start-up gave it: the notepad with 500 reminders, the plan, the order page, the schedule. */
void BM_PageShown(benchmark::State& state) {
    auto p = started();
    for (auto _ : state) {
        Action a;
        p->fmMain.PageControl1()->setCurrentIndex(static_cast<int>(state.range(0)));
        holdAnimations(*p);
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
    holdAnimations(p);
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

tillmark::NotepadPage& notepadShown(Program& p) {
    p.fmMain.PageControl1()->setCurrentIndex(TfmMain::NotepadPage);
    settle();
    return *p.fmMain.notepad();
}

/** A reminder added on the notepad page: from OK in the reminder dialog to the grid of 501
 *  reminders repainted. */
void BM_AddReminder(benchmark::State& state) {
    auto p = started();
    tillmark::NotepadPage& page = notepadShown(*p);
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

/** "Сбор каждые" on the plan page one hour up (the Up key in the field): the plan worked out
 *  again for the 1,000 crops and its grid repainted. */
void BM_VisitHours(benchmark::State& state) {
    auto p = started();
    p->fmMain.PageControl1()->setCurrentIndex(TfmMain::PlanPage);
    settle();
    auto* hours = p->fmMain.findChild<QSpinBox*>(QStringLiteral("edHours"));
    if (!hours)
        std::abort();
    hours->setFocus();
    settle();
    const int before = hours->value();
    for (auto _ : state) {
        Action a;
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(hours, &up);
        a.end(state);
    }
    if (hours->value() != before + 1)
        std::abort();
}

/** The delete button on the 250th of the 500 reminders: its file gone, the grid repainted. */
void BM_DeleteReminder(benchmark::State& state) {
    auto p = started();
    tillmark::NotepadPage& page = notepadShown(*p);
    QTableView* grid = page.dbgDzin();
    grid->setCurrentIndex(grid->model()->index(kReminders / 2, 0));
    settle();
    for (auto _ : state) {
        Action a;
        page.btDelete()->click();
        a.end(state);
    }
    if (p->fmMain.reminders().mdDzin().rowCount() != kReminders - 1)
        std::abort();
}

/** One letter typed at the end of the memo. */
void BM_MemoTyped(benchmark::State& state) {
    auto p = started();
    QPlainTextEdit* memo = notepadShown(*p).Memo();
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    settle();
    const int before = static_cast<int>(memo->toPlainText().size());
    for (auto _ : state) {
        Action a;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("а"));
        QApplication::sendEvent(memo, &press);
        a.end(state);
    }
    if (memo->toPlainText().size() != before + 1)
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
BENCHMARK(BM_Sort)->Arg(0)->Arg(1)->Arg(2)->Apply(single);
BENCHMARK(BM_PageShown)
    ->Arg(TfmMain::NotepadPage)
    ->Arg(TfmMain::PlanPage)
    ->Arg(TfmMain::OrderPage)
    ->Arg(TfmMain::SchedulePage)
    ->Apply(single);
BENCHMARK(BM_OrderPriced)->Arg(0)->Arg(1)->Arg(2)->Apply(single);
BENCHMARK(BM_ScheduleRecomputed)->Apply(single);
BENCHMARK(BM_VisitHours)->Apply(single);
BENCHMARK(BM_AddReminder)->Apply(single);
BENCHMARK(BM_DeleteReminder)->Apply(single);
BENCHMARK(BM_MemoTyped)->Apply(single);
BENCHMARK(BM_Close)->Apply(single);

int main(int argc, char** argv) {
    bool offscreen = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--offscreen") == 0) {
            offscreen = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    tillmark::test::OwnXServer server;
    if (offscreen) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (server.start()) {
        qputenv("DISPLAY", QByteArray::fromStdString(server.display()));
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        std::fprintf(stderr, "bench_playerday: Xvfb did not start (--offscreen runs without it)\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // A blinking text cursor would paint in the middle of other actions.
    QApplication::setCursorFlashTime(0);
    app.installEventFilter(&screen());
    benchmark::AddCustomContext("platform", QGuiApplication::platformName().toStdString());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
