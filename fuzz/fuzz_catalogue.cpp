// Any bytes as a catalogue: every line either loads or raises the system's message.
#include "base/error.h"
#include "base/textfile.h"
#include "crops/catalogue.h"
#include "crops/profit.h"

#include <cstdint>
#include <cstdlib>

using namespace tillmark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList lines = splitLines(decodeCp1251(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))));
    for (const FormatSettings& fs : {FormatSettings::russian(), FormatSettings::withPoint()}) {
        Settings settings;
        CropTable table(fs);
        int loaded = 0;
        try {
            for (const QString& line : lines) {
                loadCatalogueLine(table, line);
                ++loaded;
            }
        } catch (const Error&) {
            ++loaded; // the failing line's row stays
        }
        if (table.rowCount() != loaded)
            std::abort();
        settings.LvlLimit = 22;
        table.setLevelLimit(settings.LvlLimit);
        try {
            RecalcRefresh(table, settings);
        } catch (const Error&) {
        }
        table.sort(CropField::fName, false);
        table.sort(CropField::fRenta, true);
        if (table.rowCount() != loaded)
            std::abort();
    }
    return 0;
}
