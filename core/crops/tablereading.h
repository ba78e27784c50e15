// The catalogue and the price file loaded ahead, on a worker thread, while the window is built.
#pragma once

#include "base/formatsettings.h"
#include "crops/catalogue.h"
#include "crops/croptable.h"
#include "crops/settings.h"

#include <QString>
#include <exception>
#include <thread>

namespace tillmark {

/** LoadCatalogue and then LoadPrices of a program directory, run at once on a worker into a
 *  table and settings of its own, for the start-up load to take over at its steps: a long
 *  catalogue takes longer to read than the window takes to be built. The price file is read
 *  beside the catalogue, on a second thread. The load writes nothing; what it raises is raised
 *  again when its step takes it. */
class CropTableReading {
public:
    /** Starts the worker. */
    CropTableReading(const QString& programDir, const FormatSettings& fs);
    /** Waits for the worker when it has not finished. */
    ~CropTableReading();
    CropTableReading(const CropTableReading&) = delete;
    CropTableReading& operator=(const CropTableReading&) = delete;

    /** The start-up's catalogue step: `table` (empty, never loaded, with the same format
     *  settings) becomes what LoadCatalogue and LoadPrices made of the files, and the
     *  catalogue's outcome is returned, or its error raised. Nothing can be seen between this
     *  step and the next, so the prices come with it. */
    LoadOutcome takeCatalogue(CropTable& table);
    /** The price step, after takeCatalogue: `settings` (never loaded) become what LoadPrices
     *  read, and its outcome is returned, or its error raised. */
    LoadOutcome takePrices(Settings& settings);

private:
    CropTable m_table;
    Settings m_settings;
    LoadOutcome m_catalogue = LoadOutcome::Done;
    LoadOutcome m_prices = LoadOutcome::Done;
    std::exception_ptr m_catalogueFailure;
    std::exception_ptr m_pricesFailure;
    std::thread m_worker;
};

} // namespace tillmark
