// Program entry: the command line, the lock and the reading ahead, the application, then the
// windows and the event loop.
#include "umain/commandline.h"
#include "umain/program.h"

#include <QApplication>

int main(int argc, char** argv) {
    // --version and --help need no display, so they are answered before the application exists.
    if (const std::optional<int> exitCode = tillmark::answerCommandLine(argc, argv))
        return *exitCode;
    // Before the application: the program's files are read while Qt connects to the display.
    tillmark::ProgramStart start;
    QApplication app(argc, argv);
    return tillmark::runProgram(app, start);
}
