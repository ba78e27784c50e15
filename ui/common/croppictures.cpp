// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/croppictures.h"

#include "common/pngpictures.h"

#include <QString>

namespace tillmark {

// Decodes each compiled-in picture on its first request and serves later requests from the cached
// pixmap.
CropPictures::CropPictures() : m_pictures(kCount), m_loaded(kCount, false) {}

QPixmap CropPictures::picture(int index) const {
    if (index < 0 || index >= count())
        return QPixmap();
    if (!m_loaded[index]) {
        // Index 0 reads 01.png and index 39 reads 40.png.
        m_pictures[index] =
            pngPixmap(QStringLiteral(":/crops/%1.png").arg(index + 1, 2, 10, QLatin1Char('0')));
        m_loaded[index] = true;
    }
    return m_pictures[index];
}

} // namespace tillmark
