// SPDX-License-Identifier: GPL-3.0-or-later
// ilMain: the 40 crop pictures (30 x 30 with transparency), the picture of crop id n at index n
// - 1.
#pragma once

#include <QList>
#include <QPixmap>

namespace tillmark {

class CropPictures {
public:
    static constexpr int kCount = 40;
    static constexpr int kSize = 30;

    /** The compiled-in pictures, each decoded when first asked for: the first frame of the
     *  window needs only the few the toolbar shows. */
    CropPictures();

    int count() const { return kCount; }
    /** The picture at an index; a null pixmap for an index without a picture. */
    QPixmap picture(int index) const;
    /** The picture of a crop id (index id - 1); null when the id has none. */
    QPixmap forCrop(int id) const { return picture(id - 1); }

private:
    mutable QList<QPixmap> m_pictures;
    mutable QList<bool> m_loaded;
};

} // namespace tillmark
