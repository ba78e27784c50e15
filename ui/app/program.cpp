// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include "app/shutdownsignals.h"
#include "app/singleinstance.h"
#include "base/programfolder.h"
#include "common/desktopnotifier.h"
#include "common/messagebox.h"
#include "common/pngpictures.h"
#include "common/qttranslation.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

namespace tillmark {

Program::Program(const ProgramFolders& folders, const FormatSettings& fs)
    : fmMain(folders, fs), m_fs(fs) {
    fmMain.setPrefDialog([this] { return &fmPref(); });
    fmMain.setNoteEditDialog([this] { return &fmNoteEdit(); });
}

Program::~Program() = default;

TfmPref& Program::fmPref() {
    if (!m_fmPref)
        m_fmPref = std::make_unique<TfmPref>(fmMain.ilMain(), &fmMain);
    return *m_fmPref;
}

TfmNoteEdit& Program::fmNoteEdit() {
    if (!m_fmNoteEdit)
        m_fmNoteEdit = std::make_unique<TfmNoteEdit>(m_fs, &fmMain);
    return *m_fmNoteEdit;
}

int runProgram(QApplication& app, const QString& builtInDataDir) {
    installQtTranslation(app);
    // The program's name captions its message boxes; window captions carry no suffix.
    QApplication::setApplicationName(QStringLiteral("Tillmark"));
    QApplication::setDesktopFileName(QString::fromUtf16(DesktopNotifier::kDesktopId));
    // Read as the PNG files they are: QIcon::addFile would first have every image plugin loaded
    // to learn their format. Sizes for a title bar and a window switcher; the desktop's menu and
    // shells take the large icons from the installed theme by the desktop file's name, so a
    // 256-pixel picture here would only be decoded and sent to the X server at every start.
    QIcon icon;
    icon.addPixmap(pngPixmap(QStringLiteral(":/icons/tillmark-48.png")));
    icon.addPixmap(pngPixmap(QStringLiteral(":/icons/tillmark-128.png")));
    QApplication::setWindowIcon(icon);
    ShutdownSignals stopSignals;
    // The executable's folder as the system names it, whatever its bytes: never the current
    // folder in its place.
    const ExecutableFolder& folder = executableFolder();
    if (!folder.error.isEmpty()) {
        endOnStopSignal(stopSignals, &app);
        MessageBox::error(folder.error);
        return 1;
    }
    // Decided once: beside the executable when it may be written, else in the player's own
    // data folder.
    const ProgramFolders folders = decideProgramFolders(
        folder.path, builtInDataDir, qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
    // One copy per folder of the player's files, settled before any of them is read.
    SingleInstance instance(folders.files);
    if (!instance.refusal().isEmpty()) {
        endOnStopSignal(stopSignals, &app);
        MessageBox::error(instance.refusal());
        return 1;
    }
    if (!instance.isFirst())
        return instance.runAsSecondCopy(stopSignals);
    instance.answerRequests();
    Program program(folders, FormatSettings::fromSystem());
    if (!program.fmMain.creationError().isEmpty()) {
        // No window can work without its sound; nothing has been read or written yet, so a stop
        // signal ends the program at once.
        endOnStopSignal(stopSignals, &app);
        MessageBox::error(program.fmMain.creationError());
        return 1;
    }
    connectShutdown(program.fmMain, stopSignals);
    instance.showOnRequest(&program.fmMain);
    program.fmMain.show();
    // Without a window manager a shown window is not activated by itself, and the start-up load
    // waits for the first activation.
    program.fmMain.activateWindow();
    return QApplication::exec();
}

} // namespace tillmark
