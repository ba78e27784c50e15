// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/palettecolours.h"

#include <cmath>

namespace tillmark {

namespace {

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

QColor blend(const QColor& from, const QColor& to, double t) {
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

bool isDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).toHsl().lightnessF() < 0.5;
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableColour(const QColor& fixed, const QColor& background, const QPalette& palette) {
    if (!isDarkPalette(palette) || contrastRatio(fixed, background) >= kMinimumContrast)
        return fixed;
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    // On any background one of the two reaches 4.5 : 1 (at worst about 4.58 : 1, on mid grey).
    const QColor target =
        contrastRatio(white, background) >= contrastRatio(black, background) ? white : black;
    // Along the blend the contrast may first fall (while the colour passes the background's
    // luminance) but is still below the threshold there; once it reaches the threshold it keeps
    // it. So halving finds the least change that reads.
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < 20; ++i) {
        const double mid = (low + high) / 2;
        if (contrastRatio(blend(fixed, target, mid), background) >= kMinimumContrast)
            high = mid;
        else
            low = mid;
    }
    QColor result = blend(fixed, target, high);
    // Rounding to 8-bit channels may lose the last bit of contrast: step on until it holds.
    for (double t = high; contrastRatio(result, background) < kMinimumContrast && t < 1.0;) {
        t = std::min(1.0, t + 1.0 / 255);
        result = blend(fixed, target, t);
    }
    return result;
}

} // namespace tillmark
