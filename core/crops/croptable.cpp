// SPDX-License-Identifier: GPL-3.0-or-later
#include "crops/croptable.h"

#include "base/convert.h"
#include "crops/profit.h"

#include <QCollator>
#include <algorithm>
#include <numeric>

namespace tillmark {

namespace {

// Keeps the rows where they were created and expresses order, filter and cursor as indices over
// them. A visible position leads through m_visible to a list index, and that through m_order to
// the place in m_rows and m_levels. Sorting rewrites m_order, and filtering rewrites m_visible,
// which stays a snapshot until the next rebuild. Setters change fields silently; post() then
// announces the current row. Row, reset and cursor signals pass through the notify functions,
// which a BatchUpdate turns into flags. The widths below count UTF-16 units, and longer texts are
// cut without an error.
constexpr qsizetype kNameWidth = 20;
constexpr qsizetype kTimeWidth = 20;
constexpr qsizetype kLvlNameWidth = 30;

// Three-way comparison for sorting: an empty value comes before a filled one, and two empty values
// are equal, which lets the stable sort keep their order.
template <typename T> int compareOptional(const std::optional<T>& a, const std::optional<T>& b) {
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

} // namespace

// The names also go into the conversion calls as the field's label. There is no default case, so a
// compiler that checks enum switches can report a newly added field; the empty result covers
// values outside the enum.
QLatin1String cropFieldName(CropField field) {
    switch (field) {
    case CropField::fID:
        return QLatin1String("fID");
    case CropField::fName:
        return QLatin1String("fName");
    case CropField::fPrice:
        return QLatin1String("fPrice");
    case CropField::fShPrice:
        return QLatin1String("fShPrice");
    case CropField::fRenta:
        return QLatin1String("fRenta");
    case CropField::fTime:
        return QLatin1String("fTime");
    case CropField::fField:
        return QLatin1String("fField");
    case CropField::fUroj:
        return QLatin1String("fUroj");
    case CropField::fLvl:
        return QLatin1String("fLvl");
    case CropField::fLvlName:
        return QLatin1String("fLvlName");
    }
    return QLatin1String();
}

CropTable::CropTable(FormatSettings fs, QObject* parent) : QObject(parent), m_fs(std::move(fs)) {}

CropTable::~CropTable() = default;

void CropTable::setLevelLimit(int limit) {
    m_levelLimit = limit;
    refresh();
}

int CropTable::currentVisiblePosition() const {
    return m_currentPos;
}

// The reference points into m_rows, so it must not be held across an append(), which may move the
// rows.
CropRow& CropTable::cur() {
    Q_ASSERT(m_current >= 0);
    return m_rows[storageOf(m_current)];
}

// Walks the list in order, so m_visible comes out in ascending list indices. The binary searches
// in next(), refresh() and sort() depend on that.
void CropTable::rebuildVisible() {
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    const int n = rowCount();
    for (int i = 0; i < n; ++i)
        if (m_levels[storageOf(i)] <= m_levelLimit)
            m_visible.push_back(i);
}

// The position is stored even when the index is unchanged, because a rebuilt filter can shift the
// same row to another visible position. Listeners hear only of a changed index.
void CropTable::setCurrent(int index, int visiblePos) {
    const bool moved = index != m_current;
    m_current = index;
    m_currentPos = visiblePos;
    if (moved)
        notifyCurrent();
}

void CropTable::first() {
    // Sent before the filter is re-evaluated, so that an edit stored by a listener, even one to
    // the level, counts in the new visible set. A BatchUpdate does not hold this signal back.
    Q_EMIT aboutToMove();
    rebuildVisible();
    notifyReset();
    m_eof = m_visible.empty();
    if (m_visible.empty())
        setCurrent(-1, -1);
    else
        setCurrent(m_visible.front(), 0);
}

void CropTable::next() {
    if (m_visible.empty()) {
        m_eof = true;
        return;
    }
    Q_EMIT aboutToMove();
    const int pos = m_currentPos;
    // With visible rows 0, 2 and 5 and the cursor on hidden row 3, the search gives row 5 at
    // visible position 2.
    if (pos < 0) {
        // The current row is not among the visible ones (just appended): continue after it.
        const auto it = std::upper_bound(m_visible.begin(), m_visible.end(), m_current);
        if (it == m_visible.end()) {
            m_eof = true;
            return;
        }
        setCurrent(*it, static_cast<int>(it - m_visible.begin()));
        return;
    }
    // The cursor stays on the last row and only eof changes, so a loop over first(), eof() and
    // next() ends without losing the current row.
    if (pos + 1 >= visibleCount()) {
        m_eof = true;
        return;
    }
    m_eof = false;
    setCurrent(m_visible[static_cast<size_t>(pos + 1)], pos + 1);
}

void CropTable::moveToVisible(int position) {
    Q_ASSERT(position >= 0 && position < visibleCount());
    // Choosing the row that is already current sends no aboutToMove and leaves eof as it was.
    if (m_visible[static_cast<size_t>(position)] == m_current)
        return;
    Q_EMIT aboutToMove();
    m_eof = false;
    setCurrent(m_visible[static_cast<size_t>(position)], position);
}

void CropTable::refresh() {
    rebuildVisible();
    notifyReset();
    m_eof = false;
    if (m_visible.empty()) {
        setCurrent(-1, -1);
        return;
    }
    // With visible rows 1, 4 and 7, a cursor on 5 goes to 7 and one on 9 falls back to the last,
    // also 7. The lower bound of 0 makes a table without a current row start at its first visible
    // one.
    const auto it = std::lower_bound(m_visible.begin(), m_visible.end(), std::max(m_current, 0));
    if (it != m_visible.end())
        setCurrent(*it, static_cast<int>(it - m_visible.begin()));
    else
        setCurrent(m_visible.back(), visibleCount() - 1);
    // Sent even when the index is the same, since the row's visible position may have changed. If
    // the index did change, setCurrent() has already sent it once.
    notifyCurrent();
}

// m_order, m_rows and m_levels must grow together. The new row goes to the end of the list even
// after a sort, and its position is -1 because it joins m_visible only at the next rebuild.
void CropTable::append() {
    Q_EMIT aboutToMove();
    CropRow row;
    row.seq = m_nextSeq++;
    // Taken before the row is pushed, when the size of m_rows is still the index the new row will
    // get.
    m_order.push_back(static_cast<int>(m_rows.size()));
    m_rows.push_back(std::move(row));
    m_levels.push_back(0);
    m_eof = false;
    setCurrent(rowCount() - 1, -1);
}

void CropTable::reserve(qsizetype rows) {
    // A negative count would turn into a huge unsigned one, which the vectors refuse with an
    // exception.
    const auto room = static_cast<size_t>(std::max<qsizetype>(rows, 0));
    m_rows.reserve(room);
    m_order.reserve(room);
    m_levels.reserve(room);
}

void CropTable::assignFieldText(CropRow& r, CropField field, QStringView text,
                                const FormatSettings& fs) {
    // A price has to go through setPriceAt(), which runs the price hook; assigning it here would
    // leave the values computed from it untouched.
    Q_ASSERT(field != CropField::fPrice);
    const QLatin1String name = cropFieldName(field);
    // The conversion finishes before the assignment, so a text that raises an error leaves the
    // field with its former value.
    auto toInt = [&](std::optional<int>& target) {
        target = text.isEmpty() ? std::nullopt : std::optional<int>(strToIntField(text, name));
    };
    auto toDouble = [&](std::optional<double>& target) {
        target =
            text.isEmpty() ? std::nullopt : std::optional<double>(strToFloatField(text, name, fs));
    };
    switch (field) {
    case CropField::fID:
        toInt(r.fID);
        break;
    case CropField::fName:
        r.fName = text.left(kNameWidth).toString();
        break;
    case CropField::fPrice:
        toDouble(r.fPrice);
        break;
    case CropField::fShPrice:
        toDouble(r.fShPrice);
        break;
    case CropField::fRenta:
        toDouble(r.fRenta);
        break;
    case CropField::fTime:
        r.fTime = text.left(kTimeWidth).toString();
        break;
    case CropField::fField:
        toInt(r.fField);
        break;
    case CropField::fUroj:
        toInt(r.fUroj);
        break;
    case CropField::fLvl:
        toInt(r.fLvl);
        break;
    case CropField::fLvlName:
        r.fLvlName = text.left(kLvlNameWidth).toString();
        break;
    }
}

void CropTable::setFieldText(CropField field, QStringView text) {
    CropRow& r = cur();
    assignFieldText(r, field, text, m_fs);
    // The filter reads m_levels and not the row, so the copy must follow each change of fLvl. The
    // row's visibility changes at the next rebuild, not here.
    if (field == CropField::fLvl)
        m_levels[storageOf(m_current)] = r.fLvl.value_or(0);
}

void CropTable::setPriceText(QStringView text, const Settings& settings) {
    // The text is converted first: if that raises, neither the price nor the hook is touched.
    setPrice(text.isEmpty() ? std::nullopt
                            : std::optional<double>(
                                  strToFloatField(text, cropFieldName(CropField::fPrice), m_fs)),
             settings);
}

void CropTable::setPrice(std::optional<double> price, const Settings& settings) {
    Q_ASSERT(m_current >= 0);
    setPriceAt(m_current, price, settings);
}

void CropTable::setShopPrice(std::optional<double> price) {
    cur().fShPrice = price;
}

void CropTable::setRenta(std::optional<double> renta) {
    cur().fRenta = renta;
}

void CropTable::setPriceAt(int index, std::optional<double> price, const Settings& settings) {
    CropRow& r = m_rows[storageOf(index)];
    // Stored before the hook runs, because the hook receives the row itself and no separate price.
    r.fPrice = price;
    mdMainfPriceChange(r, settings, m_fs);
}

void CropTable::post() {
    if (m_current >= 0)
        notifyRow(m_current);
}

void CropTable::sort(CropField field, bool descending) {
    Q_EMIT aboutToMove();
    const int n = rowCount();
    // The list index loses its meaning once the order changes, so the current row is remembered by
    // its place in m_rows.
    const int currentRow = m_current >= 0 ? m_order[static_cast<size_t>(m_current)] : -1;
    // Rows by their index in m_rows, which is their creation order: a stable sort keeps ties in
    // it.
    std::vector<int> order(static_cast<size_t>(n));
    // Starts from creation order and not from the present one, so an earlier sort by another field
    // leaves no trace among ties.
    std::iota(order.begin(), order.end(), 0);

    auto byNumber = [&](auto member) {
        // The keys side by side, so that the sort does not walk the rows.
        std::vector<std::optional<double>> keys(static_cast<size_t>(n));
        for (size_t i = 0; i < keys.size(); ++i) {
            const auto& v = m_rows[i].*member;
            if (v)
                keys[i] = static_cast<double>(*v);
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return compareOptional(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]) < 0;
        });
    };
    auto byText = [&](QString CropRow::*member) {
        // Case significant; a text of characters the collation ignores still comes after the
        // empty one.
        QCollator collator(m_fs.locale);
        collator.setCaseSensitivity(Qt::CaseSensitive);
        // One collation key per row, made once, so the many comparisons of the sort need not
        // analyse the texts again.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(static_cast<size_t>(n));
        for (const CropRow& r : m_rows)
            keys.push_back(collator.sortKey(r.*member));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const bool aEmpty = (m_rows[static_cast<size_t>(a)].*member).isEmpty();
            const bool bEmpty = (m_rows[static_cast<size_t>(b)].*member).isEmpty();
            // Two empty texts give false both ways and so count as equal, as the sort requires of
            // its comparison.
            if (aEmpty || bEmpty)
                return aEmpty && !bEmpty;
            return keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]) < 0;
        });
    };
    switch (field) {
    case CropField::fID:
        byNumber(&CropRow::fID);
        break;
    case CropField::fName:
        byText(&CropRow::fName);
        break;
    case CropField::fPrice:
        byNumber(&CropRow::fPrice);
        break;
    case CropField::fShPrice:
        byNumber(&CropRow::fShPrice);
        break;
    case CropField::fRenta:
        byNumber(&CropRow::fRenta);
        break;
    case CropField::fTime:
        byText(&CropRow::fTime);
        break;
    case CropField::fField:
        byNumber(&CropRow::fField);
        break;
    case CropField::fUroj:
        byNumber(&CropRow::fUroj);
        break;
    case CropField::fLvl:
        byNumber(&CropRow::fLvl);
        break;
    case CropField::fLvlName:
        byText(&CropRow::fLvlName);
        break;
    }
    // Ties are reversed too. Creation rows 0, 1, 2 with the values 5, empty, 5 sort to 1, 0, 2
    // ascending and to 2, 0, 1 descending, which puts empty values last.
    if (descending)
        std::reverse(order.begin(), order.end());

    m_order = std::move(order);
    int newCurrent = -1;
    if (currentRow >= 0)
        newCurrent = static_cast<int>(std::find(m_order.begin(), m_order.end(), currentRow) -
                                      m_order.begin());
    rebuildVisible();
    const auto it = std::lower_bound(m_visible.begin(), m_visible.end(), newCurrent);
    // Set directly so that index and position both fit the new order before reset is sent.
    // currentChanged then follows even if the index happens to be equal.
    m_current = newCurrent;
    m_currentPos = (it != m_visible.end() && *it == newCurrent)
                       ? static_cast<int>(it - m_visible.begin())
                       : -1;
    notifyReset();
    notifyCurrent();
}

int CropTable::findName(QStringView key, int from) const {
    auto matches = [&](int pos) {
        return QStringView(row(m_visible[static_cast<size_t>(pos)]).fName)
            .startsWith(key, Qt::CaseInsensitive);
    };
    // Keeps the cursor's row when several match: with "Салат" at position 0 and "Спаржа" at 3, the
    // key "с" from position 3 gives 3, and from -1 gives 0.
    if (from >= 0 && from < visibleCount() && matches(from))
        return from;
    for (int pos = 0; pos < visibleCount(); ++pos)
        if (matches(pos))
            return pos;
    return -1;
}

// Inside a batch the index is dropped: one changed row ends as a full reset.
void CropTable::notifyRow(int index) {
    if (m_batchDepth > 0)
        m_batchDirty = true;
    else
        Q_EMIT rowChanged(index);
}

void CropTable::notifyReset() {
    if (m_batchDepth > 0)
        m_batchDirty = true;
    else
        Q_EMIT reset();
}

void CropTable::notifyCurrent() {
    if (m_batchDepth > 0)
        m_batchMoved = true;
    else
        Q_EMIT currentChanged(m_current);
}

CropTable::BatchUpdate::BatchUpdate(CropTable& table) : m_table(table) {
    ++m_table.m_batchDepth;
}

CropTable::BatchUpdate::~BatchUpdate() {
    // An inner batch leaves the flags standing, and the outermost one reports for all of them.
    if (--m_table.m_batchDepth > 0)
        return;
    if (m_table.m_batchDirty) {
        // Cleared before the signal goes out, so a listener that opens its own batch does not
        // trigger the same reset again.
        m_table.m_batchDirty = false;
        Q_EMIT m_table.reset();
    }
    if (m_table.m_batchMoved) {
        m_table.m_batchMoved = false;
        // Reports where the cursor stands now, whatever steps it took in between, and after the
        // reset, so that a view has re-read its rows first.
        Q_EMIT m_table.currentChanged(m_table.m_current);
    }
}

} // namespace tillmark
