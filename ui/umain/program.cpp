#include "umain/program.h"

namespace tillmark {

Program::Program(const QString& programDir, const FormatSettings& fs)
    : fmMain(programDir, fs), fmPref(fmMain.ilMain(), &fmMain) {
    fmMain.setPrefDialog(&fmPref);
}

} // namespace tillmark
