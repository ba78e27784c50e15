#include "crops/pricefile.h"

#include "base/barfield.h"
#include "base/convert.h"
#include "base/textfile.h"

#include <QDir>

namespace tillmark {

namespace {

constexpr int kAllLevels = 22;
constexpr qsizetype kRestWidth = 100;

} // namespace

void applyPriceLines(CropTable& table, Settings& settings, const QStringList& lines) {
    CropTable::BatchUpdate batch(table);
    const QString first = lines.isEmpty() ? QString() : lines.front();
    int levelLimit = 10;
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
    const FormatSettings& fs = table.formatSettings();
    for (qsizetype i = 1; i < lines.size() && !table.eof(); ++i) {
        table.setPriceText(fileNumberToSystem(lines[i], fs), settings);
        table.post();
        table.next();
    }
    settings.LvlLimit = levelLimit;
    table.setLevelLimit(levelLimit);
    table.first();
}

LoadOutcome LoadPrices(CropTable& table, Settings& settings, const QString& dir) {
    const auto lines =
        readLines(QDir(dir).filePath(QLatin1String(kPricesFileName)), kLineFileLimits);
    if (!lines)
        return LoadOutcome::FileMissing;
    applyPriceLines(table, settings, *lines);
    return LoadOutcome::Done;
}

QStringList priceFileLines(CropTable& table, const Settings& settings) {
    CropTable::BatchUpdate batch(table);
    QStringList lines;
    QString head;
    for (int value : {settings.LvlLimit, settings.Poliv, settings.ResID1, settings.ResID2,
                      settings.ResID3, settings.ResProc1, settings.ResProc2, settings.ResProc3})
        head += QString::number(value) + QLatin1Char('|');
    lines.append(head);

    table.sort(CropField::fID, false);
    // Every crop of level 22 or less has its line, whatever the level filter shows.
    const FormatSettings& fs = table.formatSettings();
    for (int i = 0; i < table.rowCount(); ++i) {
        const CropRow& row = table.row(i);
        if (CropTable::passesLevel(row, kAllLevels))
            lines.append(systemNumberToFile(formatGeneral(row.fPrice.value_or(0.0), fs), fs));
    }
    return lines;
}

void SavePrices(CropTable& table, const Settings& settings, const QString& dir) {
    writeLines(QDir(dir).filePath(QLatin1String(kPricesFileName)), priceFileLines(table, settings));
}

} // namespace tillmark
