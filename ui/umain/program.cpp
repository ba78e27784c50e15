#include "umain/program.h"

namespace tillmark {

Program::Program(const QString& programDir, const FormatSettings& fs)
    : fmMain(programDir, fs), fmPref(fmMain.ilMain(), &fmMain), fmNoteEdit(fs, &fmMain) {
    fmMain.setPrefDialog(&fmPref);
    fmMain.setNoteEditDialog(&fmNoteEdit);
}

} // namespace tillmark
