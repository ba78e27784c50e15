// SPDX-License-Identifier: GPL-3.0-or-later
// Ends a start-up measurement at the first paint: once a window has been painted (and, for the
// program, its start-up load has finished) the process ends at once, so that the time from exec
// to exit is the time to the first complete picture, with no outside polling.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <cstdlib>
#include <functional>

namespace tillmark::bench {

/** Installed on the application. `ready` says whether a paint now shows the finished start-up;
 *  the first paint of a window after that ends the process once the paint pass is over (the
 *  painted picture has gone to the display server by then). */
class FirstPaintExit final : public QObject {
public:
    explicit FirstPaintExit(std::function<bool()> ready = [] { return true; })
        : m_ready(std::move(ready)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_ending && watched->isWidgetType() && m_ready()) {
            m_ending = true;
            // Queued: runs after the whole window has been painted and flushed.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { std::_Exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<bool()> m_ready;
    bool m_ending = false;
};

} // namespace tillmark::bench
