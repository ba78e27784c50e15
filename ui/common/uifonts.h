// SPDX-License-Identifier: GPL-3.0-or-later
// The window fonts by name. Each name is settled once per run to an installed family: the Windows
// family itself when it is there, else its nearest Linux stand-in.
#pragma once

#include <QFont>

namespace tillmark {

/** "MS Sans Serif" at a pixel height, or "Microsoft Sans Serif", or Liberation Sans (Arial's
 *  metrics, which the two nearly share), or DejaVu Sans. */
QFont msSansSerif(int pixelSize, bool bold = false);
/** "Arial" at a pixel height, or its metric-compatible look-alikes Liberation Sans and Nimbus
 *  Sans, or DejaVu Sans. */
QFont arial(int pixelSize, bool bold = false);
/** "Verdana" at a pixel height, or DejaVu Sans, which descends from the same humanist design and
 *  is nearly as wide, or Liberation Sans. */
QFont verdana(int pixelSize, bool bold = false);

} // namespace tillmark
