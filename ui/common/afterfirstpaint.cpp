#include "common/afterfirstpaint.h"

#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace tillmark {

namespace {

/** A child of the window, so that it goes with it. */
class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(QWidget* window, std::function<void()> step, int latestMs)
        : QObject(window), m_window(window), m_step(std::move(step)) {
        window->installEventFilter(this);
        QTimer::singleShot(latestMs, this, [this] { run(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Paint) {
            m_window->removeEventFilter(this);
            // Queued: the paint this event starts, and its flush to the screen, come first.
            QMetaObject::invokeMethod(
                this, [this] { run(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void run() {
        if (!m_step)
            return;
        m_window->removeEventFilter(this);
        const std::function<void()> step = std::exchange(m_step, nullptr);
        deleteLater();
        step();
    }

    QWidget* m_window;
    std::function<void()> m_step;
};

} // namespace

void runAfterFirstPaint(QWidget* window, std::function<void()> step, int latestMs) {
    new FirstPaintWatch(window, std::move(step), latestMs);
}

} // namespace tillmark
