// SPDX-License-Identifier: GPL-3.0-or-later
// The settings-and-prices file "Prices.old": the settings line, then one price per crop.
#pragma once

#include "crops/catalogue.h"
#include "crops/croptable.h"
#include "crops/settings.h"

#include <QString>
#include <QStringList>

namespace tillmark {

inline constexpr auto kPricesFileName = "Prices.old";
inline constexpr auto kPricesMissingMessage =
    u"Не найден файл Prices.old. Возможно вы не распаковали архив полностью!";

/** Reads `dir`/Prices.old: the settings line into `settings`, then the prices onto the rows of
 *  level 22 or less in list order, each assignment computing the row's profitability; the lines
 *  after the last such row are not read. Ends with the table filtered at the stored level limit
 *  and its first row current. Returns FileMissing when it cannot be opened; raises Error on a
 *  value that does not convert or an error of the profitability, with the rows of level 22 or
 *  less showing and the failing row current, and before reading anything when the file is
 *  larger than kLineFileLimits allows. */
LoadOutcome LoadPrices(CropTable& table, Settings& settings, const QString& dir);

/** The lines SavePrices writes: the settings line, then, in the order of a sort by fID (an empty
 *  id first, equal ids in creation order), the price of every row of level 22 or less, whatever
 *  the level filter shows. Moves nothing in the table. */
QStringList priceFileLines(const CropTable& table, const Settings& settings);

/** Writes `dir`/Prices.old as SavePrices does, unless it holds those bytes already (and deletes the
 * temporary files that saves of it cut short left beside it, "Prices.old." and six letters), but
 * leaves the table's order, cursor and views alone (a price being typed into the grid stays open):
 * the write of a change while the player works. Raises Error with the system's reason. */
void writePriceFile(const CropTable& table, const Settings& settings, const QString& dir);

/** Writes `dir`/Prices.old whole through a temporary file, so a failed write leaves the previous
 *  file intact; a file that holds those bytes already is not written. Raises Error with the
 * system's reason. The table stays sorted by fID. */
void SavePrices(CropTable& table, const Settings& settings, const QString& dir);

} // namespace tillmark
