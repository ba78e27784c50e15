// SPDX-License-Identifier: GPL-3.0-or-later
// Catalogue lines loaded row by row through the crop table's own operations, as a data-aware
// table is filled by hand: how tests, benchmarks and fuzz targets set up their tables, and the
// reference that the program's LoadCatalogue is compared with. Header only, so that benchmarks
// and fuzz targets, built without the test support library, take it as it is.
#pragma once

#include "base/barfield.h"
#include "base/convert.h"
#include "base/textfile.h"
#include "crops/croptable.h"

#include <QString>
#include <array>

namespace tillmark {

/** Appends a row for one catalogue line (nine fields, each the text before the first "|" of
 *  what remains, cut to 255 characters) and assigns its fields in order through the table's
 *  text assignments, numbers with a comma read as the system's separator; then posts the row.
 *  A field that does not convert raises its Error, leaving the row as far as it got. */
inline void loadCatalogueLine(CropTable& table, const QString& line) {
    std::array<QStringView, 9> fields;
    QStringView rest = line;
    for (QStringView& field : fields)
        field = takeBarField(rest, 255);
    const FormatSettings& fs = table.formatSettings();
    // The price hook computes nothing while fTime is still empty.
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

/** loadCatalogueLine for each line of a decoded catalogue text (split as splitLines splits it),
 *  with the views told once at the end; stops at the first line that raises. */
inline void loadCatalogueText(CropTable& table, const QString& text) {
    CropTable::BatchUpdate batch(table);
    for (const QString& line : splitLines(text))
        loadCatalogueLine(table, line);
}

} // namespace tillmark
