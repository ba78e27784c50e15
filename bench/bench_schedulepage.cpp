// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule page offscreen: a click on "Расчет" until the chart is painted, and a repaint of
// the chart with its bars in place (what dragging the plot costs a step), for tables of 1,000 to
// 100,000 long-growing crops (every crop gets a bar). Not a Google Benchmark: one click or one
// repaint is the event; each size runs a few times and the medians are printed.
#include "cataloguelines.h"
#include "common/soundeffectplayer.h"
#include "crops/croptable.h"
#include "reminders/reminders.h"
#include "reminders/timerlist.h"
#include "umain/schedule/chartlib.h"
#include "umain/schedule/schedulechart.h"
#include "umain/schedule/schedulepage.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimeEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tillmark;

namespace {

// n crops of the long-growing ids and others, 50 to 299 hours: some end beyond the window.
void fill(CropTable& table, int n) {
    for (int i = 0; i < n; ++i)
        loadCatalogueLine(table, QStringLiteral("%1|Растение %2|10|0|%3:00|1|2|1|Т|")
                                     .arg(20 + i % 25)
                                     .arg(i)
                                     .arg(50 + i % 250, 3, 10, QLatin1Char('0')));
    table.first();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "-r") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {1000, 10000, 100000};

    std::printf("%10s %8s %14s %14s %14s %16s\n", "crops", "bars", "median (ms)", "min (ms)",
                "max (ms)", "repaint (ms)");
    for (int n : sizes) {
        Settings settings;
        settings.LvlLimit = 22;
        settings.Poliv = -5; // the catalogue hours are the effective hours
        CropTable table(FormatSettings::russian());
        table.setLevelLimit(settings.LvlLimit);
        fill(table, n);
        SystemLocalClock clock;
        const FormatSettings fs = FormatSettings::russian();
        // No reminder is added: the page only needs somewhere to send one.
        SoundEffectPlayer sound;
        TimerList timers;
        Reminders reminders(fs, clock, sound, timers);
        SchedulePage page(PageContext{table, settings, clock, fs, reminders, nullptr, {}});
        page.dtDate()->setDate(QDate(2010, 1, 24));
        page.dtTime()->setTime(QTime(9, 30));
        page.show();
        QCoreApplication::processEvents();

        std::vector<double> ms;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer clock;
            clock.start();
            // The click as the player makes it, then the event loop until the chart is shown.
            page.btTime()->click();
            QCoreApplication::processEvents();
            ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        std::vector<double> repaint;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer clock;
            clock.start();
            page.Chart()->replot();
            QCoreApplication::processEvents();
            repaint.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        std::sort(repaint.begin(), repaint.end());
        std::printf("%10d %8zu %14.1f %14.1f %14.1f %16.1f\n", n, page.shownBars().size(),
                    ms[ms.size() / 2], ms.front(), ms.back(), repaint[repaint.size() / 2]);
        std::fflush(stdout);
    }
    return 0;
}
