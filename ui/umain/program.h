// The program's windows, created in their fixed order: the main window, then the settings dialog
// (which copies the main window's crop pictures), then the reminder dialog.
#pragma once

#include "base/formatsettings.h"
#include "umain/tfmmain.h"
#include "unoteedit/tfmnoteedit.h"
#include "upref/tfmpref.h"

namespace tillmark {

struct Program {
    /** programDir: where the program's files lie (the executable's directory in the program). */
    Program(const QString& programDir, const FormatSettings& fs);

    // Declaration order is creation order.
    TfmMain fmMain;
    TfmPref fmPref;
    TfmNoteEdit fmNoteEdit;
};

} // namespace tillmark
