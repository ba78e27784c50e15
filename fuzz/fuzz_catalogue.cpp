// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a catalogue: every line either loads or raises the system's message, and the
// program's load of the file gives what the row-by-row load of its lines gives.
#include "base/error.h"
#include "base/textfile.h"
#include "cataloguelines.h"
#include "crops/catalogue.h"
#include "crops/profit.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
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

/** The program directory the input is written into as its Data.kvt. */
QString programDir() {
    static const QTemporaryDir dir;
    return dir.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QFile file(programDir() + QLatin1String("/Data.kvt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    const QStringList lines = splitLines(decodeCp1251(bytes));
    // A line beyond the bound refuses the file before any of it is read.
    const bool tooLong = std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.size() > kLineFileLimits.maxLineBytes;
    });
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
            ++loaded; // the failing line's row stays
            error = e.message();
        }
        if (table.rowCount() != loaded)
            std::abort();
        CropTable read(fs);
        QString readError;
        try {
            if (LoadCatalogue(read, programDir()) != LoadOutcome::Done)
                std::abort();
        } catch (const Error& e) {
            readError = e.message();
        }
        if (tooLong) {
            if (readError.isEmpty() || read.rowCount() != 0)
                std::abort();
            continue;
        }
        if (readError != error || read.rowCount() != loaded ||
            read.currentIndex() != table.currentIndex())
            std::abort();
        for (int i = 0; i < loaded; ++i)
            if (!sameRow(read.row(i), table.row(i)))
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
