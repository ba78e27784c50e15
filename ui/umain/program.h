// The program's windows: the main window, and the settings dialog (which copies the main window's
// crop pictures) and the reminder dialog, each made when first needed.
#pragma once

#include "base/formatsettings.h"
#include "umain/tfmmain.h"
#include "unoteedit/tfmnoteedit.h"
#include "upref/tfmpref.h"

#include <memory>
#include <thread>

class QApplication;

namespace tillmark {

class CropTableReading;
class SingleInstance;

/** The executable's folder (links followed), as QCoreApplication::applicationDirPath gives it on
 *  Linux, but known before the application exists; empty without /proc. */
QString executableDir();

/** The first steps of a start, taken before the application exists, so that the program's files
 *  are read while Qt connects to the display: the program directory (the executable's), its
 *  lock, and for the copy that takes the lock the catalogue and the prices
 *  read ahead. Reading writes nothing, so a start that goes no further only drops what it read.
 *  Where the executable's folder cannot be known before the application (no /proc), nothing is
 *  done here and runProgram takes these steps itself. */
class ProgramStart {
public:
    ProgramStart();
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

private:
    friend int runProgram(QApplication& app, ProgramStart& start);
    void begin(const QString& programDir);

    QString m_programDir;
    FormatSettings m_fs;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<CropTableReading> m_crops;
    std::jthread m_fontConfig;
};

class Program {
public:
    /** programDir: where the program's files lie (the executable's directory in the program). */
    Program(const QString& programDir, const FormatSettings& fs);
    ~Program();

    TfmMain fmMain;
    /** The settings dialog, made at the first call (the settings button makes it so). */
    TfmPref& fmPref();
    /** The reminder dialog, made at the first call (the first add or edit makes it so). */
    TfmNoteEdit& fmNoteEdit();

private:
    FormatSettings m_fs;
    // Children of the main window, which deletes them unless they go first.
    std::unique_ptr<TfmPref> m_fmPref;
    std::unique_ptr<TfmNoteEdit> m_fmNoteEdit;
};

/** The program's run in the application already constructed, after `start` (made before it):
 *  one copy per program directory, the windows for the executable's directory, the first
 *  activation's start-up load, the event loop. Returns the exit code. */
int runProgram(QApplication& app, ProgramStart& start);

} // namespace tillmark
