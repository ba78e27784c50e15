// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the read-only crop catalogue "Data.kvt".
#pragma once

#include "base/textfile.h"
#include "crops/croptable.h"

#include <QString>

namespace tillmark {

enum class LoadOutcome { Done, FileMissing };

inline constexpr auto kCatalogueFileName = "Data.kvt";
inline constexpr auto kCatalogueMissingMessage =
    u"Не найден файл Data.kvt. Возможно вы не распаковали архив полностью!";

/** How much of "Data.kvt" and "Prices.old" is read at most: both hold short lines, so a huge
 *  file or an endless line is refused before it fills the memory. */
inline constexpr ReadLimits kLineFileLimits{qint64{256} << 20, qint64{64} << 10};

/** Appends one row per line of `dir`/Data.kvt (Windows-1251, nine fields each followed by "|"),
 *  with the views told once at the end. Returns FileMissing when the file cannot be opened;
 *  raises Error when a field does not convert, leaving the rows before that line and its own
 *  row as far as it got (current), and before appending anything when the file is larger than
 *  kLineFileLimits allows or holds many more lines than its size gives room for (a file of
 *  empty lines). */
LoadOutcome LoadCatalogue(CropTable& table, const QString& dir);

inline constexpr auto kCatalogueWithoutCropsMessage =
    u"В файле Data.kvt нет ни одного растения: он пуст или повреждён. Возможно вы не "
    u"распаковали архив полностью!";

/** Raises Error (kCatalogueWithoutCropsMessage) when no row of the loaded catalogue has a crop
 *  id: an empty or damaged file, on which the player's prices would have nothing to stand on
 *  and the next save would drop them. */
void requireCrops(const CropTable& table);

} // namespace tillmark
