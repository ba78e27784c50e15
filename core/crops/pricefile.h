// The settings-and-prices file "Prices.old": the settings line, then one price per crop.
#pragma once

#include "crops/catalogue.h"
#include "crops/croptable.h"
#include "crops/settings.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <optional>
#include <vector>

namespace tillmark {

inline constexpr auto kPricesFileName = "Prices.old";
inline constexpr auto kPricesMissingMessage =
    u"Не найден файл Prices.old. Возможно вы не распаковали архив полностью!";

/** Reads `dir`/Prices.old: the settings line into `settings`, then the prices onto the rows of
 *  level 22 or less in list order, each assignment computing the row's profitability. Ends with
 *  the table filtered at the stored level limit and its first row current. Returns FileMissing
 *  when it cannot be opened; raises Error on a value that does not convert or an error of the
 *  profitability. */
LoadOutcome LoadPrices(CropTable& table, Settings& settings, const QString& dir);

/** The lines of a price file converted, before the table they go to is at hand: the settings
 *  line as it stands, then each price (nothing for an empty line) up to the first line that
 *  does not convert, whose error is raised when the row it would go to is reached. */
struct PriceLines {
    QString settingsLine;
    std::vector<std::optional<double>> prices;
    /** The error of the line after the last in `prices`, when that one did not convert. */
    std::exception_ptr badPrice;
};

/** Reads `dir`/Prices.old and converts its lines; nothing when it cannot be opened. Raises Error
 *  when the file is too large or has a line too long. */
std::optional<PriceLines> readPriceLines(const QString& dir, const FormatSettings& fs);
/** Applies converted lines to a table of the same format settings (see LoadPrices). */
void applyConvertedPrices(CropTable& table, Settings& settings, const PriceLines& lines);
/** LoadPrices with the file already read by readPriceLines (nothing: it could not be opened). */
LoadOutcome LoadPrices(CropTable& table, Settings& settings,
                       const std::optional<PriceLines>& lines);

/** Applies the lines of a price file (see LoadPrices). */
void applyPriceLines(CropTable& table, Settings& settings, const QStringList& lines);
/** applyPriceLines for the lines of a decoded price file, taken as they stand in it. */
void applyPriceText(CropTable& table, Settings& settings, QStringView text);

/** The lines SavePrices writes: the settings line, then, with the table sorted by fID, the price
 *  of every row of level 22 or less, whatever the level filter shows. */
QStringList priceFileLines(CropTable& table, const Settings& settings);

/** Writes `dir`/Prices.old whole through a temporary file, so a failed write leaves the previous
 *  file intact. Raises Error with the system's reason. The table stays sorted by fID. */
void SavePrices(CropTable& table, const Settings& settings, const QString& dir);

} // namespace tillmark
