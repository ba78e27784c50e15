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
/** The about box's plain text: version, licence, the Qt version running and the QCustomPlot
 *  version built in, and programDir (where the program's files live), in native separators. */
QString aboutText(const QString& programDir);
/** Shows aboutText in a modal information box over parent. */
void showAboutBox(const QString& programDir, QWidget* parent);

} // namespace tillmark::about
