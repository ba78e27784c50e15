// SPDX-License-Identifier: GPL-3.0-or-later
// Ends the program through the main window's close sequence when the process is asked to stop:
// SIGTERM, SIGINT or SIGHUP, or the desktop session ending.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace tillmark {

class TfmMain;

/** Installs the stop signals' handlers (see ShutdownSignals) ahead of the application, so that a
 *  signal that comes while Qt starts waits in the pipe instead of ending the process; the
 *  ShutdownSignals made later hands it to the event loop. Does nothing a second time, and
 *  nothing when the pipe cannot be made. */
void catchStopSignals();

/** Turns SIGTERM, SIGINT and SIGHUP into a signal of the event loop: the handler only writes the
 *  signal number into a pipe; the loop reads it and emits requested(), also for a signal caught
 *  before. One per process. */
class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    /** Installs the handlers unless catchStopSignals has; nothing is installed when the pipe
     *  cannot be made. */
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

Q_SIGNALS:
    void requested(int signalNumber);

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
};

/** Before anything is read (the box about a missing sound file, a second copy's box): a stop
 *  signal ends every event loop at once, with exit code 1, as nothing is unsaved. */
void endOnStopSignal(ShutdownSignals& signals, QObject* context);

/** Connects the ways a run can end without the close box to the main window: a stop signal
 *  closes the window as the close box does (and ends the program when the close succeeds), and
 *  the session's commit-data request and the application's quit write what the close writes. */
void connectShutdown(TfmMain& fmMain, ShutdownSignals& signals);

} // namespace tillmark
