// Any bytes as a catalogue: every line either loads or raises the system's message, and the
// one-pass load gives what the row-by-row load gives.
#include "base/error.h"
#include "base/textfile.h"
#include "crops/catalogue.h"
#include "crops/profit.h"

#include <cstdint>
#include <cstdlib>

using namespace tillmark;

namespace {

// Exact equality, with no tolerance for the numbers: both loads start from the same text and
// format, so even a last-digit difference counts as a mismatch.
bool sameRow(const CropRow& a, const CropRow& b) {
    return a.fID == b.fID && a.fName == b.fName && a.fPrice == b.fPrice &&
           a.fShPrice == b.fShPrice && a.fRenta == b.fRenta && a.fTime == b.fTime &&
           a.fField == b.fField && a.fUroj == b.fUroj && a.fLvl == b.fLvl &&
           a.fLvlName == b.fLvlName && a.seq == b.seq;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        decodeCp1251(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const QStringList lines = splitLines(text);
    // Each format gets its own settings and tables, so no row or error carries over from the other
    // pass.
    for (const FormatSettings& fs : {FormatSettings::russian(), FormatSettings::withPoint()}) {
        Settings settings;
        CropTable table(fs);
        int loaded = 0;
        QString error;
        try {
            for (const QString& line : lines) {
                loadCatalogueLine(table, line);
                ++loaded;
            }
        } catch (const Error& e) {
            // With a failure on the third line, loaded goes from 2 to 3 and the table must hold
            // three rows; the lines after it are not tried.
            ++loaded; // the failing line's row stays
            error = e.message();
        }
        if (table.rowCount() != loaded)
            std::abort();
        CropTable bulk(fs);
        QString bulkError;
        try {
            loadCatalogueText(bulk, text);
        } catch (const Error& e) {
            bulkError = e.message();
        }
        // Checked before the rows are compared: equal counts keep every index below within both
        // tables.
        if (bulkError != error || bulk.rowCount() != loaded ||
            bulk.currentIndex() != table.currentIndex())
            std::abort();
        for (int i = 0; i < loaded; ++i)
            if (!sameRow(bulk.row(i), table.row(i)))
                std::abort();
        settings.LvlLimit = 22;
        table.setLevelLimit(settings.LvlLimit);
        try {
            // A refusal is accepted here, since loaded values need not be calculable; any other
            // exception still ends the run.
            RecalcRefresh(table, settings);
        } catch (const Error&) {
        }
        // Sorted only after the row-by-row comparison, which relies on both tables being in load
        // order.
        table.sort(CropField::fName, false);
        table.sort(CropField::fRenta, true);
        if (table.rowCount() != loaded)
            std::abort();
    }
    return 0;
}
