// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: the command line, the application, then the windows and the event loop.
#include "app/commandline.h"
#include "app/program.h"
#include "app/shutdownsignals.h"

#include <QApplication>

int main(int argc, char** argv) {
    // --version and --help need no display, so they are answered before the application exists.
    if (const std::optional<int> exitCode = tillmark::answerCommandLine(argc, argv))
        return *exitCode;
    // A stop signal while Qt starts waits for the event loop instead of ending the process unasked.
    tillmark::catchStopSignals();
    QApplication app(argc, argv);
    return tillmark::runProgram(app, QString::fromUtf8(TILLMARK_DATA_DIR));
}
