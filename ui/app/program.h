// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows: the main window, and the settings dialog (which copies the main window's
// crop pictures) and the reminder dialog, each made when first needed.
#pragma once

#include "base/formatsettings.h"
#include "umain/tfmmain.h"
#include "unoteedit/tfmnoteedit.h"
#include "upref/tfmpref.h"

#include <memory>

class QApplication;

namespace tillmark {

class Program {
public:
    /** folders: where the program's files lie (decideProgramFolders in the program). */
    Program(const ProgramFolders& folders, const FormatSettings& fs);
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

/** The program's run in the application already constructed: where the files live (see
 *  decideProgramFolders; builtInDataDir is the installed program's data folder), one copy per
 *  folder of the player's files, the windows, the first activation's start-up load, the event
 *  loop. Returns the exit code. */
int runProgram(QApplication& app, const QString& builtInDataDir);

} // namespace tillmark
