/*
 * Turns a price file's text into settings and row prices, and turns them back into text. Reading
 * has two stages: convertLines parses the prices without a table, then applyConvertedPrices fills
 * the settings and hands the prices to the visible rows by position. A price that fails to convert
 * travels between the stages as a stored exception and is rethrown at the row it belongs to. The
 * settings have to be in place before the first price is assigned, because each assignment
 * recomputes profitability from them. Saving sorts by fID first, since the lines carry no crop id.
 */
#include "crops/pricefile.h"

#include "base/barfield.h"
#include "base/convert.h"
#include "base/lineviews.h"
#include "base/textfile.h"

#include <QDir>
#include <algorithm>

namespace tillmark {

namespace {

constexpr int kAllLevels = 22;
constexpr qsizetype kRestWidth = 100;

// The settings line is kept as text here, so a bad number in it raises later, in
// applyConvertedPrices, while a bad price is caught and held. An input without lines gives an
// empty settings line and no prices.
template <typename Lines> PriceLines convertLines(Lines& lines, const FormatSettings& fs) {
    PriceLines converted;
    const qsizetype count = lines.count();
    const std::optional<QStringView> first = lines.next();
    if (!first)
        return converted;
    converted.settingsLine = first->toString();
    converted.prices.reserve(static_cast<size_t>(count - 1));
    const QLatin1String field = cropFieldName(CropField::fPrice);
    while (const std::optional<QStringView> line = lines.next()) {
        // An empty line empties the price.
        if (line->isEmpty()) {
            converted.prices.emplace_back();
            continue;
        }
        try {
            converted.prices.emplace_back(fileStrToFloatField(*line, field, fs));
        } catch (...) {
            // The lines after it are never applied.
            converted.badPrice = std::current_exception();
            break;
        }
    }
    return converted;
}

} // namespace

std::optional<PriceLines> readPriceLines(const QString& dir, const FormatSettings& fs) {
    const auto bytes =
        readFileBytes(QDir(dir).filePath(QLatin1String(kPricesFileName)), kLineFileLimits);
    if (!bytes)
        return std::nullopt;
    Cp1251Lines lines(*bytes);
    return convertLines(lines, fs);
}

void applyConvertedPrices(CropTable& table, Settings& settings, const PriceLines& lines) {
    CropTable::BatchUpdate batch(table);
    const QStringView first = lines.settingsLine;
    int levelLimit = 10;
    // Without a bar the line's text is ignored: the bonuses go to 0 and the level limit stays 10.
    // With "12|5|3|0|0|10|0|0|" the limit is 12, Poliv 5, ResID1 3 and ResProc1 10. The fields are
    // written one at a time, so a number that raises leaves the earlier ones already changed.
    if (!first.contains(QLatin1Char('|'))) {
        settings.Poliv = settings.ResID1 = settings.ResID2 = settings.ResID3 = 0;
        settings.ResProc1 = settings.ResProc2 = settings.ResProc3 = 0;
    } else {
        QStringView rest = first;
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
    // A held error counts as one more line. With 5 good prices, a bad sixth and 8 rows, 6
    // positions are walked and the last one rethrows; with 5 rows the bad line is not reached and
    // nothing is raised.
    const size_t lineCount = lines.prices.size() + (lines.badPrice ? 1 : 0);
    const size_t priced = std::min(rows.size(), lineCount);
    for (size_t pos = 0; pos < priced; ++pos) {
        try {
            if (pos == lines.prices.size())
                std::rethrow_exception(lines.badPrice);
            table.setPriceAt(rows[pos], lines.prices[pos], settings);
        } catch (...) {
            table.moveToVisible(static_cast<int>(pos));
            throw;
        }
    }
    // Reached only when no assignment raised; the stored limit replaces the wide one last, so that
    // rows above it still get their prices.
    settings.LvlLimit = levelLimit;
    table.setLevelLimit(levelLimit);
    table.first();
}

void applyPriceLines(CropTable& table, Settings& settings, const QStringList& lines) {
    HeldLines held(lines);
    applyConvertedPrices(table, settings, convertLines(held, table.formatSettings()));
}

void applyPriceText(CropTable& table, Settings& settings, QStringView text) {
    HeldLines lines(splitLineViews(text));
    applyConvertedPrices(table, settings, convertLines(lines, table.formatSettings()));
}

LoadOutcome LoadPrices(CropTable& table, Settings& settings, const QString& dir) {
    return LoadPrices(table, settings, readPriceLines(dir, table.formatSettings()));
}

LoadOutcome LoadPrices(CropTable& table, Settings& settings,
                       const std::optional<PriceLines>& lines) {
    if (!lines)
        return LoadOutcome::FileMissing;
    applyConvertedPrices(table, settings, *lines);
    return LoadOutcome::Done;
}

QStringList priceFileLines(CropTable& table, const Settings& settings) {
    CropTable::BatchUpdate batch(table);
    QStringList lines;
    QString head;
    // This order has to match the one applyConvertedPrices reads. The bar after the last value
    // also guarantees that the line is recognised as a settings line.
    for (int value : {settings.LvlLimit, settings.Poliv, settings.ResID1, settings.ResID2,
                      settings.ResID3, settings.ResProc1, settings.ResProc2, settings.ResProc3})
        head += QString::number(value) + QLatin1Char('|');
    lines.append(head);

    table.sort(CropField::fID, false);
    // Every crop of level 22 or less has its line, whatever the level filter shows.
    const FormatSettings& fs = table.formatSettings();
    for (int i = 0; i < table.rowCount(); ++i) {
        const CropRow& row = table.row(i);
        // A row without a price is written as 0 and not as an empty line, so it reads back as a
        // price of 0.
        if (CropTable::passesLevel(row, kAllLevels))
            lines.append(systemNumberToFile(formatGeneral(row.fPrice.value_or(0.0), fs), fs));
    }
    return lines;
}

void SavePrices(CropTable& table, const Settings& settings, const QString& dir) {
    writeLines(QDir(dir).filePath(QLatin1String(kPricesFileName)), priceFileLines(table, settings));
}

} // namespace tillmark
