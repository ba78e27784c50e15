#include "crops/tablereading.h"

#include "crops/pricefile.h"

namespace tillmark {

CropTableReading::CropTableReading(const QString& programDir, const FormatSettings& fs)
    : m_table(fs) {
    // The table is only touched by the worker until it is joined; it has no views meanwhile.
    m_worker = std::thread([this, programDir, fs] {
        // The price file is read and its numbers converted beside the catalogue's load, which
        // they do not depend on; they are applied only where the sequence goes on to them.
        std::optional<PriceLines> prices;
        std::exception_ptr pricesUnread;
        std::thread pricesReader([&] {
            try {
                prices = readPriceLines(programDir, fs);
            } catch (...) {
                pricesUnread = std::current_exception();
            }
        });
        try {
            m_catalogue = LoadCatalogue(m_table, programDir);
        } catch (...) {
            m_catalogueFailure = std::current_exception();
        }
        pricesReader.join();
        if (m_catalogueFailure || m_catalogue != LoadOutcome::Done)
            return;
        try {
            if (pricesUnread)
                std::rethrow_exception(pricesUnread);
            m_prices = LoadPrices(m_table, m_settings, prices);
        } catch (...) {
            m_pricesFailure = std::current_exception();
        }
    });
}

CropTableReading::~CropTableReading() {
    if (m_worker.joinable())
        m_worker.join();
}

LoadOutcome CropTableReading::takeCatalogue(CropTable& table) {
    if (m_worker.joinable())
        m_worker.join();
    table.takeContents(m_table);
    if (m_catalogueFailure)
        std::rethrow_exception(m_catalogueFailure);
    return m_catalogue;
}

LoadOutcome CropTableReading::takePrices(Settings& settings) {
    Q_ASSERT(!m_worker.joinable());
    settings = m_settings;
    if (m_pricesFailure)
        std::rethrow_exception(m_pricesFailure);
    return m_prices;
}

} // namespace tillmark
