// SPDX-License-Identifier: GPL-3.0-or-later
// Which focus changes move the focus within the window, as opposed to the window itself being
// left or a menu opening.
#pragma once

#include <Qt>

namespace tillmark {

/** False for switching windows and opening a popup: those leave a field where it is. */
inline bool meansFocusMove(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace tillmark
