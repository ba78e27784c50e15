// SPDX-License-Identifier: GPL-3.0-or-later
// The keys that open a context menu from the keyboard.
#pragma once

#include <QKeyEvent>

namespace tillmark {

/** The Menu key, or Shift+F10 as on keyboards without one. */
inline bool opensContextMenu(const QKeyEvent* event) {
    return event->key() == Qt::Key_Menu ||
           (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
}

} // namespace tillmark
