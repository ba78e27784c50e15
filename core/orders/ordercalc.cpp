// SPDX-License-Identifier: GPL-3.0-or-later
#include "orders/ordercalc.h"

#include "base/convert.h"
#include "base/error.h"
#include "crops/profit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tillmark {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the points and the percentage need the 80-bit extended format");

namespace {

const QString kOfferMark = QStringLiteral("Сумма:");
constexpr qsizetype kAmountWindow = 12;

// The extended value nearest to 0.002 (slightly below it): the points scale.
constexpr long double kPointsScale = 0.002L;
constexpr long double kInt64Limit = 9223372036854775808.0L; // 2^63

// The part of a line that is read, with positions as in the code page: a character outside it
// that takes two UTF-16 units (an emoji) is one position there, the one "?" it becomes.
QString readPart(const QString& line) {
    const qsizetype n = line.size();
    qsizetype i = 0;
    // Looks for the first surrogate within the limit. A line without one is simply cut, and only
    // the others pay for the copy made character by character below.
    while (i < n && i < kOrderLineLimit && !line[i].isSurrogate())
        ++i;
    if (i == n || i == kOrderLineLimit)
        return line.left(kOrderLineLimit);
    QString part = line.left(i);
    for (; i < n && part.size() < kOrderLineLimit; ++i) {
        const QChar c = line[i];
        // A full pair becomes one "?", so "5" followed by an emoji and "x" reads as "5?x". A lone
        // surrogate is copied unchanged and also takes one position. The limit counts the
        // positions written, not the units read.
        if (c.isHighSurrogate() && i + 1 < n && line[i + 1].isLowSurrogate()) {
            part += QLatin1Char('?');
            ++i;
        } else {
            part += c;
        }
    }
    return part;
}

// The amount text: up to just before the first blank among the first 12 characters, empty when
// there is no blank there or the blank comes first.
QStringView amountText(QStringView from) {
    const QStringView window = from.left(kAmountWindow);
    const qsizetype blank = window.indexOf(QLatin1Char(' '));
    return blank > 0 ? window.left(blank) : QStringView();
}

// Dots are dropped as digit grouping before the conversion, so "1.250" reads as 1250.
std::optional<double> convertAmount(QStringView text, const FormatSettings& fs) {
    QString t = text.toString();
    t.remove(QLatin1Char('.'));
    const auto v = parseFloat(fileNumberToSystem(std::move(t), fs), fs.decimalSeparator);
    if (!v)
        return std::nullopt;
    // A number can be finite in the extended format and still become infinite as a double; such an
    // amount counts as not converted.
    const double d = static_cast<double>(*v);
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

// Rounds to the nearest whole number, ties to even; nothing when it does not fit 64 bits.
std::optional<qint64> roundToInt64(long double v) {
    const long double r = std::nearbyintl(v);
    // The test is written as a negation so that NaN, which fails every comparison, is turned away
    // too before the cast.
    if (!(std::fabs(r) < kInt64Limit))
        return std::nullopt;
    return static_cast<qint64>(r);
}

// The check is made after narrowing because the sums are stored as double: 1e400 is finite in the
// extended format but not here.
bool finite(long double v) {
    return std::isfinite(static_cast<double>(v));
}

// A priced line, with what its points need.
struct LineOutcome {
    OrderRow row;
    double u = 0;
    int area = 0;
};

// Nothing when the line fails. `position` (among the visible rows) is where the table's locate
// would have left its cursor: the search starts there and moves it to the crop found.
std::optional<LineOutcome> readLine(const CropTable& table, int& position, QStringView line,
                                    const FormatSettings& fs) {
    const qsizetype x = line.indexOf(QLatin1Char('x')); // 0-based: position p - 1
    if (x < 0)
        return std::nullopt;
    const auto count = parseInt(line.left(x));
    if (!count)
        return std::nullopt;
    // The character right after the "x" is passed over whatever it is.
    const QStringView key = x + 2 < line.size() ? line.mid(x + 2, 3) : QStringView();
    const int found = table.findName(key, position);
    if (found < 0)
        return std::nullopt;
    position = found;
    const CropRow& crop = table.row(table.visibleRows()[static_cast<size_t>(found)]);
    const QStringView time(crop.fTime);
    const auto hours = parseFloat(growTimeHours(time), fs.decimalSeparator);
    const auto minutes = parseFloat(growTimeMinutes(time), fs.decimalSeparator);
    if (!hours || !minutes)
        return std::nullopt;

    LineOutcome out;
    out.row.name = crop.fName;
    out.row.count = *count;
    out.row.price = crop.fPrice.value_or(0.0);
    out.row.rowSum = static_cast<double>(static_cast<long double>(*count) * out.row.price);
    out.u = static_cast<double>(*hours * 6.0L + *minutes / 10.0L);
    out.area = crop.fField.value_or(0);
    return out;
}

// Equal sums, including two zeros, give "0 %", and an offer of 0 against a larger total gives "100
// %" without a sign. A non-zero offer against a total of 0 has no share to compute and ends in a
// failure, with verdictFormed left unset.
void formVerdict(OrderResult& r, double offer, const FormatSettings& fs) {
    const double v = offer;
    const double s = r.money;
    if (v == s) {
        r.verdictText = QStringLiteral("0 %");
        r.verdictColour = colours::clWindowText;
    } else if (v < s && v == 0) {
        r.verdictText = QStringLiteral("100 %");
        r.verdictColour = colours::amber;
    } else {
        // Either way the offer is compared as a share of the money total.
        if (s == 0) {
            r.failure = divisionByZeroMessage();
            return;
        }
        const bool above = v > s;
        // Against a total of 100, an offer of 120 gives "+ 20 %" and an offer of 85 gives "- 15
        // %".
        const auto p = above ? roundToInt64((static_cast<long double>(v) / s - 1.0L) * 100.0L)
                             : roundToInt64((static_cast<long double>(s) - v) / s * 100.0L);
        if (!p) {
            r.failure = invalidOperationMessage();
            return;
        }
        r.verdictText = (above ? QStringLiteral("+ ") : QStringLiteral("- ")) +
                        formatGeneral(static_cast<double>(*p), fs) + QStringLiteral(" %");
        // The threshold is applied to the rounded percentage: a shortfall of 10.4 percent rounds
        // to 10 and stays amber, while 11 is red.
        r.verdictColour = above ? colours::clGreen : (*p > 10 ? colours::clRed : colours::amber);
    }
    r.verdictFormed = true;
    r.sumText = formatGeneral(r.money, fs) + QStringLiteral(" сТ.");
}

} // namespace

// The last amount that converts wins, and a later one that does not convert leaves the earlier
// amount in place. The seen flag is set by the mark alone, so a caller can tell a missing offer
// from an unreadable one.
OfferScan ScanOffer(const QStringList& lines, const FormatSettings& fs) {
    OfferScan scan;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString part = readPart(lines[i]);
        const QStringView line(part);
        // Declared outside the branch because amount may be a view into it, and it must live until
        // convertAmount has read it.
        QString next;
        QStringView amount;
        if (line.startsWith(kOfferMark)) {
            // The mark takes six characters and the one after it is passed over, so "Сумма: 1.250
            // сТ" leaves "1.250 сТ" and the amount "1.250".
            amount = amountText(line.size() > 7 ? line.mid(7) : QStringView());
        } else if (line.size() > kOfferMark.size() &&
                   line.mid(line.size() - 1 - kOfferMark.size(), kOfferMark.size()) == kOfferMark) {
            // Here the mark ends one character before the end of the line, so the amount is looked
            // for at the start of the next line. On the last line there is none, and the amount
            // stays empty. The next line is still examined in its own turn.
            if (i + 1 < lines.size())
                next = readPart(lines[i + 1]);
            amount = amountText(next);
        } else {
            continue;
        }
        scan.seen = true;
        if (const auto v = convertAmount(amount, fs))
            scan.amount = v;
    }
    return scan;
}

OrderResult CalcOrder(CropTable& table, const QStringList& lines, double offer) {
    // A price still being typed in the crop grid is stored before the rows are read.
    table.announceMove();
    const FormatSettings& fs = table.formatSettings();
    // The lines are located without moving the cursor, which moves once at the end, so that the
    // crop grid follows one move rather than one a line.
    const int startPosition = table.currentVisiblePosition();
    int position = startPosition;
    OrderResult r;
    double moneySum = 0;
    double pointsSum = 0;
    int lastPricedPosition = -1;
    for (const QString& l : lines) {
        const QString part = readPart(l);
        const auto line = readLine(table, position, part, fs);
        if (!line)
            continue;
        const long double money = static_cast<long double>(moneySum) + line->row.rowSum;
        const long double points = static_cast<long double>(pointsSum) +
                                   static_cast<long double>(line->area) *
                                       (static_cast<long double>(line->row.count) * line->u);
        if (!finite(line->row.rowSum) || !finite(money) || !finite(points)) {
            // A sum beyond the double range: what was priced so far is delivered, the totals
            // are not.
            r.totalsFormed = false;
            r.failure = QStringLiteral("Floating point overflow");
            break;
        }
        moneySum = static_cast<double>(money);
        pointsSum = static_cast<double>(points);
        r.rows.push_back(line->row);
        lastPricedPosition = position;
    }
    // A located crop whose growth time failed moved the search too; the cursor goes to the crop
    // of the last priced line (or stays where it was).
    const int target = lastPricedPosition >= 0 ? lastPricedPosition : startPosition;
    if (target >= 0 && target != table.currentVisiblePosition())
        table.moveToVisible(target);
    if (!r.totalsFormed)
        return r;

    const auto points = roundToInt64(static_cast<long double>(pointsSum) * kPointsScale);
    if (!points) {
        r.totalsFormed = false;
        r.failure = invalidOperationMessage();
        return r;
    }
    r.points = *points;
    r.money = moneySum;
    formVerdict(r, offer, fs);
    return r;
}

std::array<QString, 4> orderResultHeader() {
    return {QStringLiteral("Растение"), QStringLiteral("Кол-во"), QStringLiteral("Цена"),
            QStringLiteral("Сумма")};
}

int orderResultRowCount(const OrderResult& result) {
    // Three crops with totals take six rows: 0 to 2 for the crops, 3 empty, 4 for the points and 5
    // for the money.
    return static_cast<int>(result.rows.size()) + 1 + (result.totalsFormed ? 2 : 0);
}

QString orderResultCell(const OrderResult& result, int row, int column, const FormatSettings& fs) {
    const int cropRows = static_cast<int>(result.rows.size());
    if (row < 0 || column < 0 || column > 3 || row >= orderResultRowCount(result))
        return QString();
    if (row <= cropRows) {
        if (row == cropRows)
            return QString(); // the empty row below the crops
        const OrderRow& r = result.rows[static_cast<size_t>(row)];
        switch (column) {
        case 0:
            return r.name;
        case 1:
            return QString::number(r.count);
        case 2:
            return formatGeneral(r.price, fs);
        default:
            return formatGeneral(r.rowSum, fs);
        }
    }
    // Rows below the empty one exist only when the totals are formed, because the bound checked
    // above counts them only then.
    const bool pointsRow = row == cropRows + 1;
    if (column == 0)
        return pointsRow ? QStringLiteral("Итого, очков:") : QStringLiteral("Итого, сТ:");
    if (column == 3)
        return pointsRow ? QString::number(result.points) : formatGeneral(result.money, fs);
    return QString();
}

} // namespace tillmark
