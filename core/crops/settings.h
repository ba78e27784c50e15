// SPDX-License-Identifier: GPL-3.0-or-later
// The player's settings record: level limit, watering bonus and three research slots.
#pragma once

namespace tillmark {

/** Eight 32-bit settings, all 0 until the price file is read. Owned by the main window and
 *  passed by reference to whatever reads them. */
struct Settings {
    int LvlLimit = 0;
    int Poliv = 0;
    int ResID1 = 0, ResID2 = 0, ResID3 = 0;
    int ResProc1 = 0, ResProc2 = 0, ResProc3 = 0;

    friend bool operator==(const Settings&, const Settings&) = default;
};

} // namespace tillmark
