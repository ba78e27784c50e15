#include "crops/catalogue.h"

#include "base/barfield.h"
#include "base/convert.h"
#include "base/textfile.h"

#include <QDir>
#include <array>

namespace tillmark {

namespace {

constexpr int kFieldCount = 9;
constexpr qsizetype kRestWidth = 255;

} // namespace

void loadCatalogueLine(CropTable& table, const QString& line) {
    // Each field is the text before the first "|" of what remains; a missing separator leaves the
    // field and every later one empty.
    std::array<QStringView, kFieldCount> fields;
    QStringView rest = line;
    for (QStringView& field : fields)
        field = takeBarField(rest, kRestWidth);

    const FormatSettings& fs = table.formatSettings();
    // The price hook computes nothing while fTime is still empty, as it is when fPrice is
    // assigned here, so the settings it would read do not matter yet.
    const Settings none;
    table.append();
    table.setFieldText(CropField::fID, fields[0]);
    table.setFieldText(CropField::fName, fields[1]);
    const QString price = fileNumberToSystem(fields[2].toString(), fs);
    table.setFieldText(CropField::fShPrice, price);
    table.setPriceText(price, none);
    table.setFieldText(CropField::fRenta, fileNumberToSystem(fields[3].toString(), fs));
    table.setFieldText(CropField::fTime, fields[4]);
    table.setFieldText(CropField::fField, fields[5]);
    table.setFieldText(CropField::fUroj, fields[6]);
    table.setFieldText(CropField::fLvl, fields[7]);
    table.setFieldText(CropField::fLvlName, fields[8]);
    table.post();
}

LoadOutcome LoadCatalogue(CropTable& table, const QString& dir) {
    const auto lines =
        readLines(QDir(dir).filePath(QLatin1String(kCatalogueFileName)), kLineFileLimits);
    if (!lines)
        return LoadOutcome::FileMissing;
    CropTable::BatchUpdate batch(table);
    for (const QString& line : *lines)
        loadCatalogueLine(table, line);
    // The texts stay as loaded: their collation order can be worked out while the player looks.
    table.prepareTextOrder();
    return LoadOutcome::Done;
}

} // namespace tillmark
