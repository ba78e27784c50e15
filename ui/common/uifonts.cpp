// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/uifonts.h"

#include <QStringList>

namespace tillmark {

namespace {

QFont named(const QStringList& families, int pixelSize, bool bold) {
    QFont font(families.front());
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

QFont msSansSerif(int pixelSize, bool bold) {
    return named({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                  QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")},
                 pixelSize, bold);
}

QFont arial(int pixelSize, bool bold) {
    return named({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                  QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")},
                 pixelSize, bold);
}

QFont verdana(int pixelSize, bool bold) {
    return named({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"),
                  QStringLiteral("Liberation Sans")},
                 pixelSize, bold);
}

} // namespace tillmark
