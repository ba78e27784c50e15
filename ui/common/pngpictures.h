// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG pictures compiled into the program, read by Qt's own PNG reader. Read without a format,
// an image is first offered to every image plugin Qt has (each loaded for that, with its own
// libraries) before the built-in reader is tried; for a file known to be PNG that is only cost.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace tillmark {

/** The picture of a PNG file, or a null image when it cannot be read. */
QImage pngImage(const QString& path);

/** The picture of a PNG file, or a null pixmap when it cannot be read. */
QPixmap pngPixmap(const QString& path);

/** An icon of the PNG file as its normal picture (Qt makes the others from it). */
QIcon pngIcon(const QString& path);

} // namespace tillmark
