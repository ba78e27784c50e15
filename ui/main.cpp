// Program entry: creates the windows in their order, shows the main window and runs the loop.
#include "base/formatsettings.h"
#include "common/messagebox.h"
#include "umain/program.h"
#include "umain/shutdownsignals.h"
#include "umain/singleinstance.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tillmark"));
    QApplication::setDesktopFileName(QStringLiteral("tillmark"));
    QIcon icon(QStringLiteral(":/icons/tillmark-48.png"));
    icon.addFile(QStringLiteral(":/icons/tillmark-256.png"));
    QApplication::setWindowIcon(icon);
    tillmark::ShutdownSignals stopSignals;
    // One copy per program directory, settled before any file of it is read.
    tillmark::SingleInstance instance(QCoreApplication::applicationDirPath());
    if (!instance.isFirst())
        return instance.runAsSecondCopy(stopSignals);
    tillmark::Program program(QCoreApplication::applicationDirPath(),
                              tillmark::FormatSettings::fromSystem());
    if (!program.fmMain.creationError().isEmpty()) {
        // No window can work without its sound; nothing has been read or written yet, so a
        // stop signal ends the program at once.
        tillmark::endOnStopSignal(stopSignals, &app);
        tillmark::MessageBox::error(program.fmMain.creationError());
        return 1;
    }
    tillmark::connectShutdown(program.fmMain, stopSignals);
    instance.showOnRequest(&program.fmMain);
    program.fmMain.show();
    // Without a window manager a shown window is not activated by itself, and the start-up load
    // waits for the first activation.
    program.fmMain.activateWindow();
    return app.exec();
}
