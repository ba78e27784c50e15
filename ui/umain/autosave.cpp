#include "umain/autosave.h"

#include "crops/croptable.h"
#include "crops/pricefile.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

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
    m_timer.start();
}

void Autosave::notesChanged() {
    m_notesPending = true;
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
}

void Autosave::writePart(const std::function<void()>& write, bool& pending) {
    pending = false;
    try {
        write();
    } catch (...) {
        // Nobody asked for this write: the player hears of a failure at the close, which
        // writes everything again.
        pending = true;
    }
}

void savePricesAside(const CropTable& table, const Settings& settings, const QString& dir) {
    // SavePrices sorts the table it writes by id, ties in creation order; the copy is made in
    // creation order, so that its sort gives the same lines.
    std::vector<int> byCreation(static_cast<size_t>(table.rowCount()));
    std::iota(byCreation.begin(), byCreation.end(), 0);
    std::sort(byCreation.begin(), byCreation.end(),
              [&](int a, int b) { return table.row(a).seq < table.row(b).seq; });
    CropTable copy(table.formatSettings());
    {
        CropTable::BatchUpdate batch(copy);
        copy.reserve(table.rowCount());
        for (const int index : byCreation) {
            const CropRow& row = table.row(index);
            copy.append();
            if (row.fID)
                copy.setFieldText(CropField::fID, QString::number(*row.fID));
            if (row.fLvl)
                copy.setFieldText(CropField::fLvl, QString::number(*row.fLvl));
            // Without a growth time the price hook computes nothing.
            copy.setPrice(row.fPrice, settings);
            copy.post();
        }
    }
    SavePrices(copy, settings, dir);
}

} // namespace tillmark
