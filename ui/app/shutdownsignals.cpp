// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shutdownsignals.h"

#include "umain/tfmmain.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tillmark {

namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onStopSignal(int signalNumber) {
    // Only async-signal-safe work here: one byte into the pipe.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void catchStopSignals() {
    if (g_pipe[0] >= 0)
        return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
}

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent) {
    catchStopSignals();
    if (g_pipe[0] < 0)
        return;
    // A byte already in the pipe makes the notifier fire at the loop's first turn.
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ShutdownSignals::onReadable);
}

ShutdownSignals::~ShutdownSignals() {
    if (!m_notifier)
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void ShutdownSignals::onReadable() {
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1)
        Q_EMIT requested(byte);
}

void endOnStopSignal(ShutdownSignals& signals, QObject* context) {
    QObject::connect(&signals, &ShutdownSignals::requested, context,
                     [](int) { QCoreApplication::exit(1); });
}

void connectShutdown(TfmMain& fmMain, ShutdownSignals& signals) {
    QObject::connect(&signals, &ShutdownSignals::requested, &fmMain, [&fmMain](int) {
        // The same close as the close box; inside the box of a failed close, one more try and
        // then the rescue copy. Modal windows may be open; ending every event loop ends the
        // program also then.
        if (fmMain.stopRequested())
            QCoreApplication::quit();
    });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &fmMain,
                     [&fmMain](QSessionManager& manager) {
                         // The session may end without closing the window: save now. When
                         // that fails, the user chooses (if asked) or the rescue copy is
                         // written; should even that fail, the session is asked to wait.
                         if (!fmMain.writeBack(manager.allowsInteraction()))
                             manager.cancel();
                     });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &fmMain,
                     [&fmMain] { fmMain.saveOnQuit(); });
}

} // namespace tillmark
