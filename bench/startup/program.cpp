// SPDX-License-Identifier: GPL-3.0-or-later
// The program as shipped, ended at the first paint after its start-up load (bench/startup.sh):
// the same entry as ui/app/main.cpp with a probe on the application.
#include "app/program.h"

#include "app/shutdownsignals.h"
#include "startup/firstpaint.h"

#include <QApplication>

using namespace tillmark;

int main(int argc, char** argv) {
    catchStopSignals();
    QApplication app(argc, argv);
    bench::FirstPaintExit probe([] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<TfmMain*>(w))
                return main->startupState() != TfmMain::StartupState::Created &&
                       main->startupState() != TfmMain::StartupState::Loading;
        return false;
    });
    app.installEventFilter(&probe);
    // The measured folder holds Data.kvt beside the executable: no system data folder is asked.
    return runProgram(app, QString());
}
