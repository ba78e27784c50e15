/*
 * Loads the numbered crop pictures once and serves them by index.
 */
#include "umain/croppictures.h"

#include <QString>

namespace tillmark {

CropPictures::CropPictures() {
    m_pictures.reserve(kCount);
    // Id 7 reads ":/crops/07.png" into index 6; an unreadable file still takes its place.
    for (int id = 1; id <= kCount; ++id)
        m_pictures.append(
            QPixmap(QStringLiteral(":/crops/%1.png").arg(id, 2, 10, QLatin1Char('0'))));
}

QPixmap CropPictures::picture(int index) const {
    if (index < 0 || index >= count())
        return QPixmap();
    return m_pictures[index];
}

} // namespace tillmark
