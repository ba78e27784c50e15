// The schedule library's entry: its page maker, registered with the program as the library is
// loaded. The library calls back into the program that loads it for the rest (the core, the
// dialogs, the message boxes), which that program exports.
#include "umain/schedule/schedulepage.h"
#include "umain/schedule/scheduleview.h"

namespace tillmark {

namespace {

ScheduleView* makeSchedulePage(CropTable& table, const Settings& settings, const LocalClock& clock,
                               const FormatSettings& fs, QWidget* parent) {
    return new SchedulePage(table, settings, clock, fs, parent);
}

[[maybe_unused]] const bool registered = [] {
    registerSchedulePageMaker(&makeSchedulePage);
    return true;
}();

} // namespace

} // namespace tillmark
