// Program entry: the application, then the windows in their order and the event loop.
#include "umain/program.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return tillmark::runProgram();
}
