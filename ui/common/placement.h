// SPDX-License-Identifier: GPL-3.0-or-later
// Placing widgets: labels at fixed points of their parent, dialogs in the middle of the screen.
#pragma once

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QString>

class QDateTimeEdit;
class QLabel;
class QWidget;

namespace tillmark {

/** A QLabel with the object name, text and font, moved to (x, y) and sized to its text. */
QLabel* placedLabel(QWidget* parent, const QString& name, const QString& text, int x, int y,
                    const QFont& font);
/** The width of a date or time picker designed `designWidth` wide: the design width, or more
 *  when the widest text of its display format in its font needs more (a two-digit hour, a
 *  wider stand-in for the design font). Measured with the picker's style, font and present height.
 */
int pickerWidth(QDateTimeEdit* picker, int designWidth);
/** Moves a window so that its frame is centred on the available area of its screen. */
void centreOnScreen(QWidget* window);
/** Where a window's client area goes: its size bounded so that the client with its frame fits
 *  into `available`, the frame centred there. A frame larger than the area keeps its top left
 *  corner inside it. */
QRect fitIntoArea(const QSize& client, const QMargins& frame, const QRect& available);

} // namespace tillmark
