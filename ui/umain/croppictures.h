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

    /** Loads the compiled-in pictures. */
    CropPictures();

    int count() const { return static_cast<int>(m_pictures.size()); }
    /** The picture at an index; a null pixmap for an index without a picture. */
    QPixmap picture(int index) const;
    /** The picture of a crop id (index id - 1); null when the id has none. */
    QPixmap forCrop(int id) const { return picture(id - 1); }

private:
    QList<QPixmap> m_pictures;
};

} // namespace tillmark
