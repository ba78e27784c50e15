// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the player's changes within a few seconds of being made, also while the player keeps
// changing things, so that a crash, a power cut or a killed process loses at most those seconds:
// the prices and settings, and the notes folder, each only when something of it changed.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace tillmark {

/** Two parts, each with a write of its own: the price file (prices and settings) and the notes
 *  folder (reminders and memo). A change marks its part; the first change while no wait runs
 *  starts the wait, and later ones leave it as it is, so that no change waits longer than the
 *  wait however many follow it. When the wait ends, every marked part is written, on the thread
 *  of this object's event loop; a change during or after that write starts the next wait. A
 *  write that fails stays silent and its part stays marked, to be written with the next change;
 *  the close, which writes everything and reports a failure, is not this object's business. */
class Autosave : public QObject {
    Q_OBJECT
public:
    /** The wait from the first change not yet written to the write. */
    static constexpr std::chrono::milliseconds kDelay{3000};

    /** `writePrices` and `writeNotes` write their part through the program's safe path and
     *  raise on failure; `mayWrite` tells whether writing is allowed when the wait ends (not
     *  after a failed start-up, not during or after the close): when it is not, nothing is
     *  written and the marks stay. `delay` is the wait from a change to its write. */
    Autosave(std::function<void()> writePrices, std::function<void()> writeNotes,
             std::function<bool()> mayWrite, std::chrono::milliseconds delay = kDelay,
             QObject* parent = nullptr);

    /** A price or a setting changed. */
    void pricesChanged();
    /** A reminder or the memo changed. */
    void notesChanged();
    /** Writing is allowed again after a time in which it was not (a close that was abandoned):
     *  the parts still marked get a wait of their own, as their last one may have run out then. */
    void resume();

    /** A seam for tests: whether a part has changes not yet written (the wait runs, a write
     *  failed or was not allowed). */
    bool pricesPending() const { return m_pricesPending; }
    bool notesPending() const { return m_notesPending; }
    /** A seam for tests: whether the wait for a write runs. */
    bool isWaiting() const { return m_timer.isActive(); }

private:
    /** Starts the wait unless it runs already. */
    void startWait();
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
