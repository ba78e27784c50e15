// SPDX-License-Identifier: GPL-3.0-or-later
// The program's fixed colours on any palette: on a light palette they stay exactly as they are; on
// a dark one each is replaced by a readable variant of itself.
#pragma once

#include <QColor>
#include <QPalette>

namespace tillmark {

/** The contrast a fixed text colour keeps on a dark palette (the usual reading threshold). */
inline constexpr double kMinimumContrast = 4.5;

/** A palette is dark when the HSL lightness of its window colour is below 50 %. */
bool isDarkPalette(const QPalette& palette);

/** The contrast ratio of two colours, 1 (equal luminance) to 21 (black on white), from their
 *  relative luminances (sRGB). */
double contrastRatio(const QColor& a, const QColor& b);

/** The colour to draw a fixed text or line colour with on `background` under `palette`: exactly
 *  `fixed` on a light palette, and on a dark one `fixed` itself when it already reaches
 *  kMinimumContrast against the background, else `fixed` blended towards white or black (which of
 *  the two gives more contrast) just far enough to reach it. */
QColor readableColour(const QColor& fixed, const QColor& background, const QPalette& palette);

} // namespace tillmark
