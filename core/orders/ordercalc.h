// SPDX-License-Identifier: GPL-3.0-or-later
// The customer order calculator: prices a pasted shopping list against the crop table and grades
// the customer's offered sum.
#pragma once

#include "base/colour.h"
#include "base/formatsettings.h"
#include "crops/croptable.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace tillmark {

/** Characters of an order line that are read; the rest of a longer line is ignored. */
inline constexpr qsizetype kOrderLineLimit = 4096;

/** Where the offer stands in an order text. */
struct OfferScan {
    /** True when at least one line is an offer line ("Сумма:" at its start, or "Сумма:" and one
     *  more character at its end). */
    bool seen = false;
    /** The amount of the last offer line whose amount converts. */
    std::optional<double> amount;
};

/** Looks for the offered sum. An offer line's amount is the text before the first blank among
 *  the 12 characters from its position 8 (or, for a line that ends with "Сумма:" and one more
 *  character, among the first 12 of the next line); points are removed as digit groups, and with
 *  a point as the decimal separator commas become points. An amount that does not convert (or
 *  that does not fit a double) is no amount, but its line still counts as seen. */
OfferScan ScanOffer(const QStringList& lines, const FormatSettings& fs);

/** One priced line of the order. */
struct OrderRow {
    QString name; // fName of the crop found
    int count = 0;
    double price = 0; // fPrice, an empty price as 0
    double rowSum = 0;

    friend bool operator==(const OrderRow&, const OrderRow&) = default;
};

/** The outcome of one CalcOrder. CalcOrder never raises: an arithmetic error is delivered in
 *  `failure`, after the rows (and, when formed, the totals), and the caller raises it once it has
 *  shown what was delivered. */
struct OrderResult {
    std::vector<OrderRow> rows;
    qint64 points = 0;
    double money = 0;
    /** False only when an overflow stopped the reading: points and money are then not shown. */
    bool totalsFormed = true;
    /** False when no percentage exists (money 0 with an offer other than 0) or an overflow
     *  stopped the calculation; verdictText, verdictColour and sumText are then empty. */
    bool verdictFormed = false;
    QString verdictText; // "+ 22 %", "0 %", "100 %", "- 18 %"
    Rgb verdictColour;   // clGreen, clWindowText, amber or clRed
    QString sumText;     // "122,5 сТ."
    /** The message of the error that ended the calculation, empty when none did:
     *  "Floating point division by zero", "Floating point overflow" or
     *  "Invalid floating point operation". */
    QString failure;
};

/** Prices the order: for each line, the count before the first Latin "x" (a 32-bit integer, blanks
 *  before it and a sign allowed, nothing after it), the crop located by the three characters from
 *  the second after the "x", the growth time's hours (characters 1-3) and minutes (5-6) as numbers.
 *  A line that fails any of these adds nothing. Points are the sum of area x count x (minutes / 10)
 *  times 0.002, rounded to even. Reads the table's visible rows and its format settings, and
 *  leaves the cursor on the crop of the last priced line (the former row when none was priced).
 *  Each line is read up to kOrderLineLimit characters. */
OrderResult CalcOrder(CropTable& table, const QStringList& lines, double offer);

/** Rows of the result grid below its header: one per OrderRow, then one empty row (the only crop
 *  row when there is none), then, when the totals are formed, the points row and the money row.
 *  Three priced lines thus fill seven grid rows with the header, none fill four. */
int orderResultRowCount(const OrderResult& result);
/** The text of a cell of those rows (row from 0, column 0-3): the crop's name, the count in
 *  decimal, the price and the row sum in the general number format; "Итого, очков:" with the
 *  points and "Итого, сТ:" with the money in column 3. */
QString orderResultCell(const OrderResult& result, int row, int column, const FormatSettings& fs);

/** The grid's header row. */
std::array<QString, 4> orderResultHeader();

} // namespace tillmark
