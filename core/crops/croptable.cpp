#include "crops/croptable.h"

#include "base/convert.h"
#include "crops/profit.h"

#include <QCollator>
#include <algorithm>
#include <numeric>

namespace tillmark {

namespace {

constexpr qsizetype kNameWidth = 20;
constexpr qsizetype kTimeWidth = 20;
constexpr qsizetype kLvlNameWidth = 30;

template <typename T> int compareOptional(const std::optional<T>& a, const std::optional<T>& b) {
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

} // namespace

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

void CropTable::setLevelLimit(int limit) {
    m_levelLimit = limit;
    refresh();
}

int CropTable::currentVisiblePosition() const {
    return m_currentPos;
}

CropRow& CropTable::cur() {
    Q_ASSERT(m_current >= 0);
    return m_rows[static_cast<size_t>(m_current)];
}

void CropTable::rebuildVisible() {
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    for (int i = 0; i < rowCount(); ++i)
        if (mdMainFilterRecord(m_rows[static_cast<size_t>(i)]))
            m_visible.push_back(i);
}

void CropTable::setCurrent(int index, int visiblePos) {
    const bool moved = index != m_current;
    m_current = index;
    m_currentPos = visiblePos;
    if (moved)
        notifyCurrent();
}

void CropTable::first() {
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
    if (pos + 1 >= visibleCount()) {
        m_eof = true;
        return;
    }
    m_eof = false;
    setCurrent(m_visible[static_cast<size_t>(pos + 1)], pos + 1);
}

void CropTable::moveToVisible(int position) {
    Q_ASSERT(position >= 0 && position < visibleCount());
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
    const auto it = std::lower_bound(m_visible.begin(), m_visible.end(), std::max(m_current, 0));
    if (it != m_visible.end())
        setCurrent(*it, static_cast<int>(it - m_visible.begin()));
    else
        setCurrent(m_visible.back(), visibleCount() - 1);
    notifyCurrent();
}

void CropTable::append() {
    Q_EMIT aboutToMove();
    CropRow row;
    row.seq = m_nextSeq++;
    m_rows.push_back(std::move(row));
    m_rankValid = {};
    m_eof = false;
    setCurrent(rowCount() - 1, -1);
}

void CropTable::setFieldText(CropField field, QStringView text) {
    Q_ASSERT(field != CropField::fPrice);
    CropRow& r = cur();
    const QLatin1String name = cropFieldName(field);
    auto toInt = [&](std::optional<int>& target) {
        target = text.isEmpty() ? std::nullopt : std::optional<int>(strToIntField(text, name));
    };
    auto toDouble = [&]() -> std::optional<double> {
        if (text.isEmpty())
            return std::nullopt;
        return strToFloatField(text, name, m_fs);
    };
    switch (field) {
    case CropField::fID:
        toInt(r.fID);
        break;
    case CropField::fName:
        r.fName = text.left(kNameWidth).toString();
        r.foldedName = r.fName.toCaseFolded();
        m_rankValid[0] = false;
        break;
    case CropField::fPrice:
        r.fPrice = toDouble();
        break;
    case CropField::fShPrice:
        r.fShPrice = toDouble();
        break;
    case CropField::fRenta:
        r.fRenta = toDouble();
        break;
    case CropField::fTime:
        r.fTime = text.left(kTimeWidth).toString();
        m_rankValid[1] = false;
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
        m_rankValid[2] = false;
        break;
    }
}

void CropTable::setPriceText(QStringView text, const Settings& settings) {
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

void CropTable::setPriceAt(int index, std::optional<double> price, const Settings& settings) {
    CropRow& r = m_rows[static_cast<size_t>(index)];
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
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);

    auto bySeq = [this](int a, int b) {
        return m_rows[static_cast<size_t>(a)].seq < m_rows[static_cast<size_t>(b)].seq;
    };
    auto byNumber = [&](auto member) {
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const int c = compareOptional(m_rows[static_cast<size_t>(a)].*member,
                                          m_rows[static_cast<size_t>(b)].*member);
            return c != 0 ? c < 0 : bySeq(a, b);
        });
    };
    auto byText = [&](QString CropRow::*member, size_t slot) {
        if (!m_rankValid[slot]) {
            // Collation keys are costly; the texts do not change after loading, so their order
            // is worked out once and kept as a rank per row.
            QCollator collator(m_fs.locale);
            collator.setCaseSensitivity(Qt::CaseSensitive);
            std::vector<QCollatorSortKey> keys;
            keys.reserve(static_cast<size_t>(n));
            for (const CropRow& r : m_rows)
                keys.push_back(collator.sortKey(r.*member));
            auto compare = [&](int a, int b) {
                const QString& ta = m_rows[static_cast<size_t>(a)].*member;
                const QString& tb = m_rows[static_cast<size_t>(b)].*member;
                if (ta.isEmpty() || tb.isEmpty())
                    return ta.isEmpty() ? (tb.isEmpty() ? 0 : -1) : 1;
                return keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]);
            };
            std::vector<int> byKey(static_cast<size_t>(n));
            std::iota(byKey.begin(), byKey.end(), 0);
            std::sort(byKey.begin(), byKey.end(), [&](int a, int b) { return compare(a, b) < 0; });
            int rank = 0;
            for (size_t i = 0; i < byKey.size(); ++i) {
                if (i > 0 && compare(byKey[i - 1], byKey[i]) != 0)
                    ++rank;
                m_rows[static_cast<size_t>(byKey[i])].textRank[slot] = rank;
            }
            m_rankValid[slot] = true;
        }
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const int ra = m_rows[static_cast<size_t>(a)].textRank[slot];
            const int rb = m_rows[static_cast<size_t>(b)].textRank[slot];
            return ra != rb ? ra < rb : bySeq(a, b);
        });
    };
    switch (field) {
    case CropField::fID:
        byNumber(&CropRow::fID);
        break;
    case CropField::fName:
        byText(&CropRow::fName, 0);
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
        byText(&CropRow::fTime, 1);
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
        byText(&CropRow::fLvlName, 2);
        break;
    }
    if (descending)
        std::reverse(order.begin(), order.end());

    std::vector<CropRow> sorted;
    sorted.reserve(static_cast<size_t>(n));
    int newCurrent = -1;
    for (int i = 0; i < n; ++i) {
        const int from = order[static_cast<size_t>(i)];
        if (from == m_current)
            newCurrent = i;
        sorted.push_back(std::move(m_rows[static_cast<size_t>(from)]));
    }
    m_rows = std::move(sorted);
    rebuildVisible();
    const auto it = std::lower_bound(m_visible.begin(), m_visible.end(), newCurrent);
    m_current = newCurrent;
    m_currentPos = (it != m_visible.end() && *it == newCurrent)
                       ? static_cast<int>(it - m_visible.begin())
                       : -1;
    notifyReset();
    notifyCurrent();
}

bool CropTable::locateName(const QString& key) {
    Q_EMIT aboutToMove();
    if (m_visible.empty())
        return false;
    const QString folded = key.toCaseFolded();
    auto matches = [&](const CropRow& r) {
        return QStringView(r.foldedName).left(folded.size()) == folded;
    };
    if (m_currentPos >= 0 && matches(cur()))
        return true;
    for (int pos = 0; pos < visibleCount(); ++pos) {
        const int index = m_visible[static_cast<size_t>(pos)];
        if (matches(m_rows[static_cast<size_t>(index)])) {
            m_eof = false;
            setCurrent(index, pos);
            return true;
        }
    }
    return false;
}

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
    if (--m_table.m_batchDepth > 0)
        return;
    if (m_table.m_batchDirty) {
        m_table.m_batchDirty = false;
        Q_EMIT m_table.reset();
    }
    if (m_table.m_batchMoved) {
        m_table.m_batchMoved = false;
        Q_EMIT m_table.currentChanged(m_table.m_current);
    }
}

} // namespace tillmark
