// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up baseline: a bare Qt 6 main window with an empty table view, ended at its first
// paint exactly as the program's probe is (bench/startup.sh).
#include "startup/firstpaint.h"

#include <QApplication>
#include <QMainWindow>
#include <QTableView>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tillmark::bench::FirstPaintExit probe;
    app.installEventFilter(&probe);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    window.setCentralWidget(new QTableView(&window));
    window.resize(720, 539);
    window.show();
    window.activateWindow();
    return app.exec();
}
