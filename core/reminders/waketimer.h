// SPDX-License-Identifier: GPL-3.0-or-later
// The one wake-up call a timer list needs from the event loop, behind a seam for tests.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace tillmark {

/** A single one-shot wake-up delivered through the event loop (so it also arrives inside
 *  nested loops of modal dialogs and message boxes). Starting it again replaces the pending
 *  wake-up. */
class WakeTimer {
public:
    virtual ~WakeTimer() = default;

    /** Calls the handler once, after ms milliseconds (0 to INT_MAX). */
    virtual void start(int ms) = 0;
    /** Cancels a pending wake-up; nothing happens when none is pending. */
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }

protected:
    /** For implementations: the wake-up has come. */
    void wakeUp() {
        if (m_handler)
            m_handler();
    }

private:
    std::function<void()> m_handler;
};

/** The real wake-up: one single-shot precise QTimer, registered with the event loop only
 *  while it is started. */
class QtWakeTimer final : public QObject, public WakeTimer {
    Q_OBJECT
public:
    explicit QtWakeTimer(QObject* parent = nullptr);

    void start(int ms) override;
    void stop() override;
    bool isActive() const override;

private:
    QTimer m_timer;
};

} // namespace tillmark
