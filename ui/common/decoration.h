// SPDX-License-Identifier: GPL-3.0-or-later
// Purely decorative widgets (the order page's animations) that assistive technology should not
// announce: their parent's accessible children leave them out.
#pragma once

class QWidget;

namespace tillmark {

/** Leaves `decoration` out of the accessible tree: a screen reader walking its parent never
 *  meets it. The parent must be a widget of the program's own class (a page), whose accessible
 *  interface is the generic one. */
void markDecorative(QWidget* decoration);

/** Whether markDecorative() was called on the widget. */
bool isDecorative(const QWidget* widget);

} // namespace tillmark
