// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/pngpictures.h"

#include <QImage>
#include <QImageReader>

namespace tillmark {

QImage pngImage(const QString& path) {
    QImageReader reader(path, "png");
    // With detection off, the content is not probed for another format: a file that is not PNG
    // gives a null image.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap pngPixmap(const QString& path) {
    return QPixmap::fromImage(pngImage(path));
}

QIcon pngIcon(const QString& path) {
    return QIcon(pngPixmap(path));
}

} // namespace tillmark
