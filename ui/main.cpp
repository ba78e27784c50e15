// Program entry: creates the windows in their order, shows the main window and runs the loop.
#include "base/formatsettings.h"
#include "common/desktopnotifier.h"
#include "common/messagebox.h"
#include "common/qttranslation.h"
#include "umain/commandline.h"
#include "umain/program.h"
#include "umain/shutdownsignals.h"
#include "umain/singleinstance.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    // --version and --help need no display, so they are answered before the application exists.
    if (const std::optional<int> exitCode = tillmark::answerCommandLine(argc, argv))
        return *exitCode;
    QApplication app(argc, argv);
    tillmark::installQtTranslation(app);
    // The program's name captions its message boxes; window captions carry no suffix.
    QApplication::setApplicationName(QStringLiteral("Tillmark"));
    QApplication::setDesktopFileName(QString::fromUtf16(tillmark::DesktopNotifier::kDesktopId));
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
