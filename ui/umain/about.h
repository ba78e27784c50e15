// SPDX-License-Identifier: GPL-3.0-or-later
// What the program says about itself: its version and licence (the command line's --version),
// and the about box (F1, or a click on the version label) with the libraries and the program
// directory.
#pragma once

#include <QString>

class QWidget;

namespace tillmark::about {

/** "Tillmark 0.5". */
QString versionLine();
/** The licence, in Russian. */
QString licenceLine();
/** The program's icon as the about box shows it. */
inline constexpr char16_t kIcon[] = u":/icons/tillmark-48.png";

/** The about box's plain text: version, licence, the Qt version running and the QCustomPlot
 *  version built in, the web site's address of the link strip, and programDir (where the
 *  program's files live), in native separators. */
QString aboutText(const QString& programDir);
/** Shows aboutText with the program's icon in a modal information box over parent. */
void showAboutBox(const QString& programDir, QWidget* parent);

} // namespace tillmark::about
