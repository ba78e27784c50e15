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

/** Appends one row per line of `dir`/Data.kvt (Windows-1251, nine fields each followed by "|").
 *  Returns FileMissing when the file cannot be opened; raises Error when a field does not
 *  convert, leaving the rows read so far, and before reading anything when the file is larger
 *  than kLineFileLimits allows. */
LoadOutcome LoadCatalogue(CropTable& table, const QString& dir);

/** LoadCatalogue of the file's bytes, once read: the lines are cut into up to `parts` runs of
 *  whole lines, each read on a thread of its own (the first on this one), with the rows, values
 *  and messages of one reader going through them in turn. When a line fails, the rows before it
 *  and its own row as far as it got stay, and its error is raised; later lines read meanwhile
 *  are dropped. */
void loadCatalogueBytes(CropTable& table, QByteArrayView bytes, int parts);

/** Appends one row per line of a decoded catalogue text, as loadCatalogueLine for each line
 *  would (the same rows, values and messages; a line that fails leaves the rows before it and
 *  its own row as far as it got), but in one pass with the table's signals once at the end. */
void loadCatalogueText(CropTable& table, QStringView text);

/** Cuts and assigns one catalogue line to a freshly appended row. */
void loadCatalogueLine(CropTable& table, const QString& line);

} // namespace tillmark
