// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the player's changes a few seconds after the last one, so that a crash, a power cut or
// a killed process loses at most those seconds: the prices and settings, and the notes folder,
// each only when something of it changed.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace tillmark {

/** Two parts, each with a write of its own: the price file (prices and settings) and the notes
 *  folder (reminders and memo). A change marks its part and starts the wait anew; when the
 *  wait ends, every marked part is written, on the thread of this object's event loop. A write
 *  that fails stays silent and its part stays marked, to be written with the next change; the
 *  close, which writes everything and reports a failure, is not this object's business. */
class Autosave : public QObject {
    Q_OBJECT
public:
    /** The wait after the last change before the write. */
    static constexpr std::chrono::milliseconds kDelay{3000};

    /** `writePrices` and `writeNotes` write their part through the program's safe path and
     *  raise on failure; `mayWrite` tells whether writing is allowed when the wait ends (not
     *  after a failed start-up, not during or after the close): when it is not, nothing is
     *  written and the marks stay. `delay` is the wait after the last change. */
    Autosave(std::function<void()> writePrices, std::function<void()> writeNotes,
             std::function<bool()> mayWrite, std::chrono::milliseconds delay = kDelay,
             QObject* parent = nullptr);

    /** A price or a setting changed. */
    void pricesChanged();
    /** A reminder or the memo changed. */
    void notesChanged();

    /** Whether a part has changes not yet written (the wait runs, a write failed or was not
     *  allowed). */
    bool pricesPending() const { return m_pricesPending; }
    bool notesPending() const { return m_notesPending; }
    /** Whether the wait for a write runs. */
    bool isWaiting() const { return m_timer.isActive(); }

private:
    void writePending();
    /** Runs a part's write; the part stays marked when it raises. */
    static void writePart(const std::function<void()>& write, bool& pending);

    std::function<void()> m_writePrices;
    std::function<void()> m_writeNotes;
    std::function<bool()> m_mayWrite;
    QTimer m_timer;
    bool m_pricesPending = false;
    bool m_notesPending = false;
};

} // namespace tillmark
