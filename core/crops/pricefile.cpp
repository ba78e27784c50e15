#include "crops/pricefile.h"

#include "base/convert.h"
#include "base/textfile.h"

#include <QDir>

namespace tillmark {

namespace {

constexpr int kAllLevels = 22;
constexpr qsizetype kRestWidth = 100;

// Restores LvlLimit and the filter when leaving, whatever way the walk ends.
class LevelLimitGuard {
public:
    LevelLimitGuard(CropTable& table, Settings& settings)
        : m_table(table), m_settings(settings), m_saved(settings.LvlLimit) {}
    ~LevelLimitGuard() {
        m_settings.LvlLimit = m_saved;
        m_table.refresh();
    }
    LevelLimitGuard(const LevelLimitGuard&) = delete;
    LevelLimitGuard& operator=(const LevelLimitGuard&) = delete;

private:
    CropTable& m_table;
    Settings& m_settings;
    int m_saved;
};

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

    settings.LvlLimit = kAllLevels;
    table.first();
    const FormatSettings& fs = table.formatSettings();
    for (qsizetype i = 1; i < lines.size() && !table.eof(); ++i) {
        table.setFieldText(CropField::fPrice, fileNumberToSystem(lines[i], fs));
        table.post();
        table.next();
    }
    settings.LvlLimit = levelLimit;
    table.refresh();
    table.first();
}

LoadOutcome LoadPrices(CropTable& table, Settings& settings, const QString& dir) {
    const auto lines = readLines(QDir(dir).filePath(QLatin1String(kPricesFileName)), kLineFileLimits);
    if (!lines)
        return LoadOutcome::FileMissing;
    applyPriceLines(table, settings, *lines);
    return LoadOutcome::Done;
}

QStringList priceFileLines(CropTable& table, Settings& settings) {
    CropTable::BatchUpdate batch(table);
    QStringList lines;
    QString head;
    for (int value : {settings.LvlLimit, settings.Poliv, settings.ResID1, settings.ResID2,
                      settings.ResID3, settings.ResProc1, settings.ResProc2, settings.ResProc3})
        head += QString::number(value) + QLatin1Char('|');
    lines.append(head);

    table.sort(CropField::fID, false);
    LevelLimitGuard guard(table, settings);
    settings.LvlLimit = kAllLevels;
    table.first();
    const FormatSettings& fs = table.formatSettings();
    while (!table.eof()) {
        lines.append(
            systemNumberToFile(formatGeneral(table.current().fPrice.value_or(0.0), fs), fs));
        table.next();
    }
    return lines;
}

void SavePrices(CropTable& table, Settings& settings, const QString& dir) {
    writeLines(QDir(dir).filePath(QLatin1String(kPricesFileName)), priceFileLines(table, settings));
}

} // namespace tillmark
