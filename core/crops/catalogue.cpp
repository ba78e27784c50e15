#include "crops/catalogue.h"

#include "base/barfield.h"
#include "base/convert.h"
#include "base/lineviews.h"
#include "base/textfile.h"

#include <QDir>
#include <array>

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

template <typename Lines> void loadCatalogueLines(CropTable& table, Lines& lines) {
    CropTable::BulkAppend bulk(table, lines.count());
    const FormatSettings& fs = table.formatSettings();
    while (const std::optional<QStringView> line = lines.next())
        assignCatalogueLine(bulk, *line, fs);
}

} // namespace

void loadCatalogueText(CropTable& table, QStringView text) {
    HeldLines lines(splitLineViews(text));
    loadCatalogueLines(table, lines);
}

LoadOutcome LoadCatalogue(CropTable& table, const QString& dir) {
    // A long catalogue is decoded a line at a time: its text whole would be twice its bytes.
    const auto bytes =
        readFileBytes(QDir(dir).filePath(QLatin1String(kCatalogueFileName)), kLineFileLimits);
    if (!bytes)
        return LoadOutcome::FileMissing;
    Cp1251Lines lines(*bytes);
    loadCatalogueLines(table, lines);
    return LoadOutcome::Done;
}

} // namespace tillmark
