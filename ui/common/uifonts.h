// SPDX-License-Identifier: GPL-3.0-or-later
// The window fonts by name, with Linux fallbacks for the Windows families that may be missing.
#pragma once

#include <QFont>

namespace tillmark {

/** "MS Sans Serif" at a pixel height, falling back to similar sans-serif families. */
QFont msSansSerif(int pixelSize, bool bold = false);
/** "Arial" at a pixel height, falling back to its metric-compatible look-alikes. */
QFont arial(int pixelSize, bool bold = false);
/** "Verdana" at a pixel height, falling back to DejaVu Sans, which descends from the same
 *  humanist design and is nearly as wide. */
QFont verdana(int pixelSize, bool bold = false);

} // namespace tillmark
