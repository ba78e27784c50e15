// Work that a window's first picture does not need, run once that picture is on the screen.
#pragma once

#include <functional>

class QWidget;

namespace tillmark {

/** Runs `step` once, queued after the first paint of `window` (or after `latestMs` when no paint
 *  comes, as for a window started minimised). Nothing runs if the window goes first. */
void runAfterFirstPaint(QWidget* window, std::function<void()> step, int latestMs = 200);

} // namespace tillmark
