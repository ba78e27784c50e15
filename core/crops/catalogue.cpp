// SPDX-License-Identifier: GPL-3.0-or-later
#include "crops/catalogue.h"

#include "base/barfield.h"
#include "base/convert.h"
#include "base/error.h"
#include "base/textfile.h"

#include <QDir>
#include <algorithm>
#include <optional>

namespace tillmark {

namespace {

constexpr std::size_t kFieldCount = 9;
constexpr qsizetype kRestWidth = 255;

// A row takes about two hundred bytes whatever its line holds, so a file of empty or nearly
// empty lines would take hundreds of times its size in memory. Up to kAnyLines lines load
// whatever they hold; beyond that, lines must average kMinLineBytes (a real crop's line is
// three times that), which keeps the table within a small multiple of the file.
constexpr qsizetype kAnyLines = 65536;
constexpr qsizetype kMinLineBytes = 16;

QString tooManyLinesMessage(const QString& path, qsizetype lines, qsizetype bytes) {
    return QStringLiteral("Файл \"%1\" повреждён: %2 строк на %3 байт, а столько пустых или "
                          "коротких строк в каталоге растений не бывает.")
        .arg(QDir::toNativeSeparators(path))
        .arg(lines)
        .arg(bytes);
}

/** A decimal field of the file: empty text leaves it empty; otherwise commas count as the
 *  system's separator (see fileStrToFloatField). */
std::optional<double> fileDecimal(QStringView text, CropField field, const FormatSettings& fs) {
    if (text.isEmpty())
        return std::nullopt;
    return fileStrToFloatField(text, cropFieldName(field), fs);
}

void loadLine(CropTable& table, QStringView line) {
    // Each field is the text before the first "|" of what remains; a missing separator leaves the
    // field and every later one empty.
    const auto fields = takeBarFields<kFieldCount>(line, kRestWidth);
    const FormatSettings& fs = table.formatSettings();
    // The price hook computes nothing while fTime is still empty, as it is when fPrice is
    // assigned here, so the settings it would read do not matter yet.
    const Settings none;
    table.append();
    table.setFieldText(CropField::fID, fields[0]);
    table.setFieldText(CropField::fName, fields[1]);
    // The same text goes to fShPrice and then to fPrice: it is read once, and a text that does
    // not convert stops the line at fShPrice, the first field to take it.
    const std::optional<double> price = fileDecimal(fields[2], CropField::fShPrice, fs);
    table.setShopPrice(price);
    table.setPrice(price, none);
    table.setRenta(fileDecimal(fields[3], CropField::fRenta, fs));
    table.setFieldText(CropField::fTime, fields[4]);
    table.setFieldText(CropField::fField, fields[5]);
    table.setFieldText(CropField::fUroj, fields[6]);
    table.setFieldText(CropField::fLvl, fields[7]);
    table.setFieldText(CropField::fLvlName, fields[8]);
    table.post();
}

} // namespace

LoadOutcome LoadCatalogue(CropTable& table, const QString& dir) {
    // A long catalogue is decoded a line at a time: its text whole would be twice its bytes.
    const QString path = QDir(dir).filePath(QLatin1String(kCatalogueFileName));
    const auto bytes = readFileBytes(path, kLineFileLimits);
    if (!bytes)
        return LoadOutcome::FileMissing;
    Cp1251Lines lines(*bytes);
    const qsizetype count = lines.count();
    if (count > std::max(kAnyLines, bytes->size() / kMinLineBytes))
        throw Error(tooManyLinesMessage(path, count, bytes->size()));
    CropTable::BatchUpdate batch(table);
    table.reserve(table.rowCount() + count);
    while (const std::optional<QStringView> line = lines.next())
        loadLine(table, *line);
    return LoadOutcome::Done;
}

void requireCrops(const CropTable& table) {
    for (int i = 0; i < table.rowCount(); ++i)
        if (table.row(i).fID)
            return;
    throw Error(QString::fromUtf16(kCatalogueWithoutCropsMessage));
}

} // namespace tillmark
