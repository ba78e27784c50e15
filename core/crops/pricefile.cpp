// SPDX-License-Identifier: GPL-3.0-or-later
#include "crops/pricefile.h"

#include "base/barfield.h"
#include "base/convert.h"
#include "base/textfile.h"

#include <QDir>
#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace tillmark {

namespace {

constexpr int kAllLevels = 22;
constexpr qsizetype kRestWidth = 100;

} // namespace

LoadOutcome LoadPrices(CropTable& table, Settings& settings, const QString& dir) {
    const auto bytes =
        readFileBytes(QDir(dir).filePath(QLatin1String(kPricesFileName)), kLineFileLimits);
    if (!bytes)
        return LoadOutcome::FileMissing;
    Cp1251Lines lines(*bytes);
    CropTable::BatchUpdate batch(table);
    int levelLimit = 10;
    const std::optional<QStringView> first = lines.next();
    if (!first || !first->contains(QLatin1Char('|'))) {
        // No settings line: the first line is not a price either.
        settings.Poliv = settings.ResID1 = settings.ResID2 = settings.ResID3 = 0;
        settings.ResProc1 = settings.ResProc2 = settings.ResProc3 = 0;
    } else {
        QStringView rest = *first;
        levelLimit = strToInt(takeBarField(rest, kRestWidth));
        for (int* value : {&settings.Poliv, &settings.ResID1, &settings.ResID2, &settings.ResID3,
                           &settings.ResProc1, &settings.ResProc2, &settings.ResProc3})
            *value = strToInt(takeBarField(rest, kRestWidth));
    }

    // The price lines go to every row of level 22 or less; a load that stops at a bad line leaves
    // the table showing those rows, with LvlLimit saying so.
    settings.LvlLimit = kAllLevels;
    table.setLevelLimit(kAllLevels);
    table.first();
    // Line k + 1 to the k-th visible row, as the cursor would walk them, without moving it for
    // each; a line that fails leaves the cursor on its row, as such a walk would.
    const std::vector<int>& rows = table.visibleRows();
    const FormatSettings& fs = table.formatSettings();
    const QLatin1String field = cropFieldName(CropField::fPrice);
    for (size_t pos = 0; pos < rows.size(); ++pos) {
        const std::optional<QStringView> line = lines.next();
        if (!line)
            break;
        try {
            // An empty line empties the price.
            table.setPriceAt(rows[pos],
                             line->isEmpty()
                                 ? std::nullopt
                                 : std::optional<double>(fileStrToFloatField(*line, field, fs)),
                             settings);
        } catch (...) {
            table.moveToVisible(static_cast<int>(pos));
            throw;
        }
    }
    settings.LvlLimit = levelLimit;
    table.setLevelLimit(levelLimit);
    table.first();
    return LoadOutcome::Done;
}

QStringList priceFileLines(const CropTable& table, const Settings& settings) {
    QStringList lines;
    QString head;
    for (int value : {settings.LvlLimit, settings.Poliv, settings.ResID1, settings.ResID2,
                      settings.ResID3, settings.ResProc1, settings.ResProc2, settings.ResProc3})
        head += QString::number(value) + QLatin1Char('|');
    lines.append(head);

    // Every crop of level 22 or less has its line, whatever the level filter shows, in the order
    // a sort by fID gives: an empty id first, equal ids in creation order.
    std::vector<const CropRow*> rows;
    rows.reserve(static_cast<size_t>(table.rowCount()));
    for (int i = 0; i < table.rowCount(); ++i)
        if (CropTable::passesLevel(table.row(i), kAllLevels))
            rows.push_back(&table.row(i));
    std::sort(rows.begin(), rows.end(), [](const CropRow* a, const CropRow* b) {
        return std::tie(a->fID, a->seq) < std::tie(b->fID, b->seq);
    });
    const FormatSettings& fs = table.formatSettings();
    for (const CropRow* row : rows)
        lines.append(systemNumberToFile(formatGeneral(row->fPrice.value_or(0.0), fs), fs));
    return lines;
}

void writePriceFile(const CropTable& table, const Settings& settings, const QString& dir) {
    const QString path = QDir(dir).filePath(QLatin1String(kPricesFileName));
    QString text;
    for (const QString& line : priceFileLines(table, settings))
        text += line + QLatin1String("\r\n");
    // A file that holds these bytes already is left alone: a run that changed nothing closes
    // cleanly even where the file cannot be written.
    const QByteArray bytes = encodeCp1251(text);
    if (!fileHolds(path, bytes))
        writeFileBytes(path, bytes);
    // A save killed before its rename leaves its temporary file for good otherwise.
    removeSaveLeftovers(dir, [](const QByteArray& saved) { return saved == kPricesFileName; });
}

void SavePrices(CropTable& table, const Settings& settings, const QString& dir) {
    {
        CropTable::BatchUpdate batch(table);
        table.sort(CropField::fID, false);
    }
    writePriceFile(table, settings, dir);
}

} // namespace tillmark
