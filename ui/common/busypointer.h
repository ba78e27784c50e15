// SPDX-License-Identifier: GPL-3.0-or-later
// The busy pointer over the whole application while a long step of a handler runs.
#pragma once

#include <QGuiApplication>

namespace tillmark {

/** Shows the busy pointer while it lives, when `on`; the pointer before it comes back also when
 *  the step raises. */
class BusyPointer {
public:
    explicit BusyPointer(bool on) : m_on(on) {
        if (m_on)
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~BusyPointer() {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    bool m_on;
};

} // namespace tillmark
