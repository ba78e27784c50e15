// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/program.h"

#include "common/desktopnotifier.h"
#include "common/messagebox.h"
#include "common/qttranslation.h"
#include "umain/shutdownsignals.h"
#include "umain/singleinstance.h"

#include <QApplication>
#include <QIcon>

namespace tillmark {

Program::Program(const QString& programDir, const FormatSettings& fs)
    : fmMain(programDir, fs), m_fs(fs) {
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

int runProgram(QApplication& app) {
    installQtTranslation(app);
    // The program's name captions its message boxes; window captions carry no suffix.
    QApplication::setApplicationName(QStringLiteral("Tillmark"));
    QApplication::setDesktopFileName(QString::fromUtf16(DesktopNotifier::kDesktopId));
    // With their sizes given, the pictures are read when first drawn, not to find their sizes.
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/tillmark-48.png"), QSize(48, 48));
    icon.addFile(QStringLiteral(":/icons/tillmark-256.png"), QSize(256, 256));
    QApplication::setWindowIcon(icon);
    ShutdownSignals stopSignals;
    const QString programDir = QCoreApplication::applicationDirPath();
    // One copy per program directory, settled before any file of it is read.
    SingleInstance instance(programDir);
    if (!instance.isFirst())
        return instance.runAsSecondCopy(stopSignals);
    instance.answerRequests();
    Program program(programDir, FormatSettings::fromSystem());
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
