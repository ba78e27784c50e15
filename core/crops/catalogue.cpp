#include "crops/catalogue.h"

#include "base/barfield.h"
#include "base/convert.h"
#include "base/lineviews.h"
#include "base/textfile.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace tillmark {

namespace {

constexpr std::size_t kFieldCount = 9;
constexpr qsizetype kRestWidth = 255;

/** A decimal field of the file: empty text leaves it empty; otherwise commas count as the
 *  system's separator (see fileStrToFloatField). */
std::optional<double> fileDecimal(QStringView text, CropField field, const FormatSettings& fs) {
    if (text.isEmpty())
        return std::nullopt;
    return fileStrToFloatField(text, cropFieldName(field), fs);
}

/** Cuts one line and assigns its fields, in the catalogue's order, to the newest row of `sink`:
 *  the table itself (row by row) or a CropTable::BulkAppend, so that both read a line alike. */
template <typename Sink>
void assignCatalogueLine(Sink& sink, QStringView line, const FormatSettings& fs) {
    // Each field is the text before the first "|" of what remains; a missing separator leaves the
    // field and every later one empty.
    const auto fields = takeBarFields<kFieldCount>(line, kRestWidth);

    // The price hook computes nothing while fTime is still empty, as it is when fPrice is
    // assigned here, so the settings it would read do not matter yet.
    const Settings none;
    sink.append();
    sink.setFieldText(CropField::fID, fields[0]);
    sink.setFieldText(CropField::fName, fields[1]);
    // The same text goes to fShPrice and then to fPrice: it is read once, and a text that does
    // not convert stops the line at fShPrice, the first field to take it.
    const std::optional<double> price = fileDecimal(fields[2], CropField::fShPrice, fs);
    sink.setShopPrice(price);
    sink.setPrice(price, none);
    sink.setRenta(fileDecimal(fields[3], CropField::fRenta, fs));
    sink.setFieldText(CropField::fTime, fields[4]);
    sink.setFieldText(CropField::fField, fields[5]);
    sink.setFieldText(CropField::fUroj, fields[6]);
    sink.setFieldText(CropField::fLvl, fields[7]);
    sink.setFieldText(CropField::fLvlName, fields[8]);
    sink.post();
}

} // namespace

void loadCatalogueLine(CropTable& table, const QString& line) {
    assignCatalogueLine(table, line, table.formatSettings());
}

namespace {

template <typename Lines>
void appendCatalogueLines(CropTable::BulkAppend& bulk, Lines& lines, const FormatSettings& fs) {
    while (const std::optional<QStringView> line = lines.next())
        assignCatalogueLine(bulk, *line, fs);
}

template <typename Lines> void loadCatalogueLines(CropTable& table, Lines& lines) {
    CropTable::BulkAppend bulk(table, lines.count());
    appendCatalogueLines(bulk, lines, table.formatSettings());
}

} // namespace

void loadCatalogueText(CropTable& table, QStringView text) {
    HeldLines lines(splitLineViews(text));
    loadCatalogueLines(table, lines);
}

namespace {

/** Where the bytes are cut for `parts` runs of about equal size: each cut follows a line feed,
 *  which always ends a line however the lines end. Fewer cuts where there is no line feed (a
 *  file whose lines end in a lone CR is read in one run). */
std::vector<qsizetype> runStarts(QByteArrayView bytes, int parts) {
    std::vector<qsizetype> starts{0};
    for (int i = 1; i < parts; ++i) {
        const qsizetype from = std::max(starts.back(), bytes.size() / parts * i);
        const qsizetype lf = bytes.indexOf('\n', from);
        if (lf < 0 || lf + 1 >= bytes.size())
            break;
        if (lf + 1 > starts.back())
            starts.push_back(lf + 1);
    }
    return starts;
}

/** Bytes per run (some 16,000 lines) below which another thread costs more than it saves. */
constexpr qsizetype kBytesPerRun = qsizetype{1} << 20;

} // namespace

void loadCatalogueBytes(CropTable& table, QByteArrayView bytes, int parts) {
    const std::vector<qsizetype> starts = runStarts(bytes, std::max(parts, 1));
    if (starts.size() == 1) {
        Cp1251Lines lines(bytes);
        loadCatalogueLines(table, lines);
        return;
    }
    // The first run is read into the table on this thread, each later one into a table of its
    // own on a thread of its own; their rows then follow, up to and with the first failing line,
    // as one reader would have left them.
    const size_t runs = starts.size();
    auto runLines = [&](size_t run) {
        const qsizetype end = run + 1 < runs ? starts[run + 1] : bytes.size();
        return Cp1251Lines(bytes.sliced(starts[run], end - starts[run]));
    };
    std::vector<std::unique_ptr<CropTable>> read(runs);
    std::vector<std::exception_ptr> failure(runs);
    // Nothing may leave a reader's thread: what it raises is kept for its turn.
    auto readRun = [&](size_t run) {
        try {
            read[run] = std::make_unique<CropTable>(table.formatSettings());
            Cp1251Lines lines = runLines(run);
            loadCatalogueLines(*read[run], lines);
        } catch (...) {
            failure[run] = std::current_exception();
        }
    };
    Cp1251Lines first = runLines(0);
    // The runs are cut at equal sizes, so they hold about as many lines each: room for them all
    // is made at once. Room not taken is never touched, and costs no memory.
    const qsizetype firstCount = first.count();
    CropTable::BulkAppend bulk(table, firstCount * static_cast<qsizetype>(runs) * 5 / 4);
    {
        std::vector<std::jthread> readers;
        readers.reserve(runs - 1);
        for (size_t run = 1; run < runs; ++run) {
            try {
                readers.emplace_back(readRun, run);
            } catch (const std::system_error&) {
                readRun(run); // no thread to be had: read here, as it would be without them
            }
        }
        try {
            appendCatalogueLines(bulk, first, table.formatSettings());
        } catch (...) {
            failure[0] = std::current_exception();
        }
    }
    if (failure[0])
        std::rethrow_exception(failure[0]);
    for (size_t run = 1; run < runs; ++run) {
        if (read[run]) {
            const bool stored = read[run]->rowCount() > (failure[run] ? 1 : 0);
            bulk.appendRowsOf(std::move(read[run]));
            if (stored)
                bulk.post();
        }
        if (failure[run])
            std::rethrow_exception(failure[run]);
    }
}

LoadOutcome LoadCatalogue(CropTable& table, const QString& dir) {
    // A long catalogue is decoded a line at a time: its text whole would be twice its bytes.
    const auto bytes =
        readFileBytes(QDir(dir).filePath(QLatin1String(kCatalogueFileName)), kLineFileLimits);
    if (!bytes)
        return LoadOutcome::FileMissing;
    // Asking for the processors reads a system file: only a catalogue long enough asks.
    const qsizetype runs = bytes->size() / kBytesPerRun;
    const qsizetype parts =
        runs < 2 ? 1
                 : std::clamp(
                       std::min(runs, static_cast<qsizetype>(std::thread::hardware_concurrency())),
                       qsizetype{1}, qsizetype{4});
    loadCatalogueBytes(table, *bytes, static_cast<int>(parts));
    return LoadOutcome::Done;
}

} // namespace tillmark
