// SPDX-License-Identifier: GPL-3.0-or-later
// The crop table mdMain: one row per catalogue crop, filtered by level, with a cursor and a sort.
#pragma once

#include "base/formatsettings.h"
#include "crops/settings.h"

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

namespace tillmark {

/** The fields of a crop row, in table order. */
enum class CropField { fID, fName, fPrice, fShPrice, fRenta, fTime, fField, fUroj, fLvl, fLvlName };

/** The field's name as messages write it ("fPrice"). */
QLatin1String cropFieldName(CropField field);

/** One crop. Every field may be empty: an empty number is std::nullopt, an empty text "". */
struct CropRow {
    std::optional<int> fID;
    QString fName; // at most 20 characters
    std::optional<double> fPrice;
    std::optional<double> fShPrice;
    std::optional<double> fRenta;
    QString fTime; // at most 20 characters: "hhh:mm"
    std::optional<int> fField;
    std::optional<int> fUroj;
    std::optional<int> fLvl;
    QString fLvlName; // at most 30 characters

    /** Creation order; ties of a sort keep it. */
    qint64 seq = 0;
};

/** The in-memory crop table. Rows form one ordered list; the filter mdMainFilterRecord
 *  (fLvl <= the table's level limit, an empty level counting as 0) decides which rows take part in
 *  navigation. The table keeps its own copy of the limit, given by setLevelLimit(); operations
 *  that compute (the price hook) take the settings as an argument, so the table never reads a
 *  settings record behind its owner's back.
 *
 *  Signals let a view follow the table; bulk walks (recalculation, loading, saving) should hold a
 *  BatchUpdate so that a view gets one reset at the end instead of a signal per step. */
class CropTable : public QObject {
    Q_OBJECT
public:
    explicit CropTable(FormatSettings fs, QObject* parent = nullptr);
    ~CropTable() override;

    const FormatSettings& formatSettings() const { return m_fs; }

    /** Filters at a new level limit (0 before the first call: nothing visible) and refreshes
     *  (see refresh()). */
    void setLevelLimit(int limit);

    /** All rows, visible and hidden, in list order. */
    int rowCount() const { return static_cast<int>(m_order.size()); }
    const CropRow& row(int index) const { return m_rows[storageOf(index)]; }

    /** A seam for tests: the level filter at the table's level limit. */
    bool mdMainFilterRecord(const CropRow& row) const { return passesLevel(row, m_levelLimit); }
    /** Whether a row's level (empty counts as 0) is at most `limit`. */
    static bool passesLevel(const CropRow& row, int limit) { return row.fLvl.value_or(0) <= limit; }

    /** List indices of the visible rows, as of the last first() or refresh(). */
    const std::vector<int>& visibleRows() const { return m_visible; }
    int visibleCount() const { return static_cast<int>(m_visible.size()); }

    /** A seam for tests: list index of the current row, -1 when there is none. */
    int currentIndex() const { return m_current; }
    /** Position of the current row among the visible rows, -1 when it is not visible. */
    int currentVisiblePosition() const;
    /** A seam for tests: whether there is a current row. */
    bool hasCurrent() const { return m_current >= 0; }
    const CropRow& current() const { return row(m_current); }

    /** Goes to the first visible row (re-evaluating the filter); sets eof when there is none. */
    void first();
    /** Goes to the next visible row; at the last one sets eof and stays. */
    void next();
    bool eof() const { return m_eof; }
    /** Makes the visible row at the given position current. */
    void moveToVisible(int position);
    /** Re-evaluates the filter; the current row stays current when still visible, otherwise the
     *  nearest visible row after it (or the last) becomes current. */
    void refresh();

    /** Appends a row with every field empty; it becomes the current row. */
    void append();
    /** Makes room for `rows` rows in all, so that appending that many moves none. */
    void reserve(qsizetype rows);

    /** Field assignment from text to the current row, with the conversion rules and messages of
     *  the table: integers must be decimal, decimals read with the system separator, texts are cut
     *  to their width, empty text empties the field. Not for fPrice: see setPriceText. */
    void setFieldText(CropField field, QStringView text);
    /** fPrice from text, with the same rules, then the price hook as setPrice. */
    void setPriceText(QStringView text, const Settings& settings);
    /** Assigns fPrice of the current row (nullopt empties it) and runs the price hook
     *  mdMainfPriceChange with `settings`. The price stays assigned also when the hook raises an
     *  error, and fRenta then keeps its value. */
    void setPrice(std::optional<double> price, const Settings& settings);
    /** Assigns fShPrice of the current row; nothing else reads it. */
    void setShopPrice(std::optional<double> price);
    /** Assigns fRenta of the current row, as the catalogue gives it. */
    void setRenta(std::optional<double> renta);
    /** setPrice for the row at list index `index`, without moving the cursor. */
    void setPriceAt(int index, std::optional<double> price, const Settings& settings);

    /** Stores the current row (tells views that it changed). */
    void post();
    /** Tells views that the cursor may leave its row (aboutToMove), so that a pending edit is
     *  stored before the rows are read, as a locate would. */
    void announceMove() { Q_EMIT aboutToMove(); }

    /** Reorders every row, visible and hidden, by one field: texts by the locale's collation
     *  with case significant, numbers numerically, empty first, ties in creation order;
     *  descending is the exact reverse of ascending. The current row stays the same row. */
    void sort(CropField field, bool descending);

    /** The locate by fName, without moving the cursor: the position among the visible rows of
     *  the row found for `key` when the cursor stands at visible position `from` (-1: on no
     *  visible row). A row matches when its name, cut to the key's length, equals the key
     *  without regard to case; an empty key matches every row. The row at `from` is tried
     *  first, then the visible rows in order. -1 when none matches. */
    int findName(QStringView key, int from) const;

    /** While alive, row and cursor signals are held back and one reset() plus currentChanged()
     *  follow at the end. Nests. */
    class BatchUpdate {
    public:
        explicit BatchUpdate(CropTable& table);
        ~BatchUpdate();
        BatchUpdate(const BatchUpdate&) = delete;
        BatchUpdate& operator=(const BatchUpdate&) = delete;

    private:
        CropTable& m_table;
    };

Q_SIGNALS:
    /** The set or order of visible rows changed. */
    void reset();
    /** A row's fields changed (list index). */
    void rowChanged(int index);
    /** The cursor moved (list index or -1). */
    void currentChanged(int index);
    /** Emitted before the cursor leaves its row, so that a view can store a pending edit. */
    void aboutToMove();

private:
    size_t storageOf(int index) const {
        return static_cast<size_t>(m_order[static_cast<size_t>(index)]);
    }
    CropRow& cur();
    /** The conversion of a text to a field (all but fPrice): empty text empties it, integers
     *  decimal, decimals in the system's separator, texts cut to their width. */
    static void assignFieldText(CropRow& row, CropField field, QStringView text,
                                const FormatSettings& fs);
    void rebuildVisible();
    void setCurrent(int index, int visiblePos);
    void notifyRow(int index);
    void notifyReset();
    void notifyCurrent();

    FormatSettings m_fs;
    int m_levelLimit = 0;
    /** The rows in creation order (index = seq): a sort moves only m_order. */
    std::vector<CropRow> m_rows;
    /** List index -> index into m_rows. */
    std::vector<int> m_order;
    /** fLvl of each row (empty as 0), by index into m_rows: the filter walks it in list order. */
    std::vector<int> m_levels;
    std::vector<int> m_visible;
    int m_current = -1;
    int m_currentPos = -1;
    bool m_eof = true;
    qint64 m_nextSeq = 0;
    int m_batchDepth = 0;
    bool m_batchDirty = false;
    bool m_batchMoved = false;
};

} // namespace tillmark
