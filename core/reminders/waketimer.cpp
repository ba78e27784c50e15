// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminders/waketimer.h"

namespace tillmark {

QtWakeTimer::QtWakeTimer(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    // A coarse timer may come up to 5 % early or late; early wake-ups would only re-arm, late
    // ones would delay a reminder by seconds on a 60 s step.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { wakeUp(); });
}

void QtWakeTimer::start(int ms) {
    m_timer.start(ms);
}

void QtWakeTimer::stop() {
    m_timer.stop();
}

bool QtWakeTimer::isActive() const {
    return m_timer.isActive();
}

} // namespace tillmark
