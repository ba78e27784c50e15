// SPDX-License-Identifier: GPL-3.0-or-later
// The application's default error box: every event handler runs its body through guarded().
#pragma once

#include "base/error.h"
#include "common/messagebox.h"

#include <exception>
#include <utility>

class QWidget;

namespace tillmark {

/** Runs body; an Error or any other std::exception it raises is shown in the error box and the
 *  program goes on with the next event. Returns false when the body raised. An exception never
 *  crosses Qt's event loop. */
template <typename Body> bool guarded(QWidget* parent, Body&& body) {
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const Error& e) {
        MessageBox::error(e.message(), parent);
    } catch (const std::exception& e) {
        MessageBox::error(QString::fromUtf8(e.what()), parent);
    }
    return false;
}

} // namespace tillmark
