#include "common/pngpictures.h"

#include <QImage>
#include <QImageReader>

namespace tillmark {

QPixmap pngPixmap(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon pngIcon(const QString& path) {
    return QIcon(pngPixmap(path));
}

} // namespace tillmark
