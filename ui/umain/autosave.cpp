// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/autosave.h"

#include "base/error.h"
#include "common/diagnostics.h"

#include <utility>

namespace tillmark {

Autosave::Autosave(std::function<void()> writePrices, std::function<void()> writeNotes,
                   std::function<bool()> mayWrite, std::chrono::milliseconds delay, QObject* parent)
    : QObject(parent), m_writePrices(std::move(writePrices)), m_writeNotes(std::move(writeNotes)),
      m_mayWrite(std::move(mayWrite)) {
    m_timer.setSingleShot(true);
    // Never later than the wait promises, as a coarse timer may be.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(delay);
    connect(&m_timer, &QTimer::timeout, this, &Autosave::writePending);
}

void Autosave::pricesChanged() {
    m_pricesPending = true;
    startWait();
}

void Autosave::notesChanged() {
    m_notesPending = true;
    startWait();
}

void Autosave::resume() {
    if (m_pricesPending || m_notesPending)
        startWait();
}

void Autosave::startWait() {
    // A wait begun anew at every change would never end while the player keeps working.
    if (!m_timer.isActive())
        m_timer.start();
}

void Autosave::writePending() {
    if (!m_mayWrite())
        return;
    // Each part on its own: a price file that cannot be written does not keep the notes back.
    if (m_pricesPending)
        writePart(m_writePrices, m_pricesPending);
    if (m_notesPending)
        writePart(m_writeNotes, m_notesPending);
    // Told again only after a pass that wrote everything, not at every attempt of one failure.
    if (!m_pricesPending && !m_notesPending)
        clearWarning(WarningKind::Autosave);
}

void Autosave::writePart(const std::function<void()>& write, bool& pending) {
    pending = false;
    try {
        write();
    } catch (const Error& e) {
        // Nobody asked for this write: the player hears of a failure at the close, which
        // writes everything again; the journal hears of it now.
        pending = true;
        warnOnce(WarningKind::Autosave,
                 QStringLiteral("автосохранение не удалось: ") + e.message());
    } catch (...) {
        pending = true;
        warnOnce(WarningKind::Autosave, QStringLiteral("автосохранение не удалось."));
    }
}

} // namespace tillmark
