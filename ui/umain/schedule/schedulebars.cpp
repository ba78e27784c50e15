// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/schedule/schedulebars.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <algorithm>
#include <climits>
#include <cmath>

namespace tillmark {

namespace {

const QColor kMarkInk(0, 0, 0);
const QColor kMarkPaper(255, 255, 225);

// The covered columns of each pixel row, as a few runs per row: always a part of what the
// marks drawn so far (the later ones) cover, so a mark inside it is certainly hidden.
class Coverage {
public:
    Coverage(int top, int rows) : m_top(top), m_rows(static_cast<size_t>(rows)) {}

    bool covers(const QRect& r) const {
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (row(y).firstOpen(r.left(), r.right()) <= r.right())
                return false;
        return true;
    }
    /** The bounding rectangle of what r has outside the runs (null when nothing). */
    QRect uncovered(const QRect& r) const {
        int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const Row& runs = row(y);
            const int from = runs.firstOpen(r.left(), r.right());
            if (from > r.right())
                continue;
            left = std::min(left, from);
            right = std::max(right, runs.lastOpen(r.left(), r.right()));
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        return left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    }
    void add(const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            row(y).add(r.left(), r.right());
    }

private:
    static constexpr int kRuns = 6;
    struct Row {
        int left[kRuns];
        int right[kRuns];
        int count = 0;

        // The first column from a on that no run covers (b + 1 when none up to b).
        int firstOpen(int a, int b) const {
            for (bool moved = true; moved && a <= b;) {
                moved = false;
                for (int k = 0; k < count; ++k)
                    if (left[k] <= a && a <= right[k]) {
                        a = right[k] + 1;
                        moved = true;
                    }
            }
            return a;
        }
        // The last column down to a that no run covers.
        int lastOpen(int a, int b) const {
            for (bool moved = true; moved && b >= a;) {
                moved = false;
                for (int k = 0; k < count; ++k)
                    if (left[k] <= b && b <= right[k]) {
                        b = left[k] - 1;
                        moved = true;
                    }
            }
            return b;
        }
        void add(int a, int b) {
            // Runs that touch the new one join it.
            for (int k = 0; k < count;) {
                if (a <= right[k] + 1 && b >= left[k] - 1) {
                    a = std::min(a, left[k]);
                    b = std::max(b, right[k]);
                    --count;
                    left[k] = left[count];
                    right[k] = right[count];
                } else {
                    ++k;
                }
            }
            if (count < kRuns) {
                left[count] = a;
                right[count] = b;
                ++count;
                return;
            }
            // Full: the shortest run gives way, so what is kept stays wholly covered.
            int shortest = 0;
            for (int k = 1; k < count; ++k)
                if (right[k] - left[k] < right[shortest] - left[shortest])
                    shortest = k;
            if (b - a > right[shortest] - left[shortest]) {
                left[shortest] = a;
                right[shortest] = b;
            }
        }
    };
    const Row& row(int y) const { return m_rows[static_cast<size_t>(y - m_top)]; }
    Row& row(int y) { return m_rows[static_cast<size_t>(y - m_top)]; }

    int m_top;
    std::vector<Row> m_rows;
};

} // namespace

ScheduleBars::ScheduleBars(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPAbstractPlottable(keyAxis, valueAxis) {
    setSelectable(QCP::stNone);
    setLabelFont(QFont());
}

ScheduleBars::~ScheduleBars() = default;

void ScheduleBars::setLabelFont(const QFont& font) {
    m_font = font;
    // Without kerning a text is as wide as the sum of its characters.
    m_font.setKerning(false);
    const QFontMetricsF fm(m_font);
    m_boxHeight = static_cast<int>(std::ceil(fm.height())) + 2 * kPadY + 2;
    m_ascent = static_cast<int>(std::ceil(fm.ascent()));
    m_rawFont = QRawFont::fromFont(m_font);
    m_advances.assign(0x10000, -1);
    m_glyphs.assign(0x10000, 0);
    m_inkLeft.assign(0x10000, 0);
    m_inkRight.assign(0x10000, 0);
    std::fill(m_textWidths.begin(), m_textWidths.end(), -1);
}

void ScheduleBars::clear() {
    m_bars.clear();
    m_textWidths.clear();
    m_highlight = -1;
}

void ScheduleBars::add(double key, double end, const QColor& colour, const QString& label) {
    m_bars.push_back(Bar{key, end, colour, label});
    m_textWidths.push_back(-1);
}

bool ScheduleBars::glyphFor(QChar c, quint32& glyph, qreal& advance) const {
    const char16_t u = c.unicode();
    if (m_advances[u] < 0) {
        // A character the font lacks, or one that combines with its neighbours, needs the
        // text layout; -2 marks it so.
        m_advances[u] = -2;
        if (m_rawFont.isValid() && !c.isSurrogate() && !c.isMark() &&
            m_rawFont.supportsCharacter(c)) {
            const QList<quint32> glyphs = m_rawFont.glyphIndexesForString(QString(c));
            if (glyphs.size() == 1 && glyphs.front() != 0) {
                const QList<QPointF> advances = m_rawFont.advancesForGlyphIndexes(glyphs);
                const QRectF ink = m_rawFont.boundingRect(glyphs.front());
                m_glyphs[u] = glyphs.front();
                m_advances[u] = advances.front().x();
                m_inkLeft[u] = static_cast<float>(ink.left());
                m_inkRight[u] = static_cast<float>(ink.right());
            }
        }
    }
    glyph = m_glyphs[u];
    advance = m_advances[u];
    return advance >= 0;
}

bool ScheduleBars::layoutText(const QString& text, QList<quint32>* glyphs, QList<qreal>* offsets,
                              qreal* width) const {
    qreal x = 0;
    quint32 glyph = 0;
    qreal advance = 0;
    if (glyphs) {
        glyphs->clear();
        glyphs->reserve(text.size());
    }
    if (offsets) {
        offsets->clear();
        offsets->reserve(text.size());
    }
    for (const QChar c : text) {
        if (!glyphFor(c, glyph, advance))
            return false;
        if (glyphs)
            glyphs->push_back(glyph);
        if (offsets)
            offsets->push_back(x);
        x += advance;
    }
    if (width)
        *width = x;
    return true;
}

int ScheduleBars::textWidth(int i) const {
    int& cached = m_textWidths[static_cast<size_t>(i)];
    if (cached >= 0)
        return cached;
    const QString& text = m_bars[static_cast<size_t>(i)].label;
    qreal width = 0;
    if (!layoutText(text, nullptr, nullptr, &width))
        width = QFontMetricsF(m_font).horizontalAdvance(text);
    cached = static_cast<int>(std::ceil(width));
    return cached;
}

QPoint ScheduleBars::textOrigin(const QRect& box) const {
    return QPoint(box.left() + 1 + kPadX, box.top() + 1 + kPadY + m_ascent);
}

QRect ScheduleBars::inkColumns(QChar c, qreal x, const QRect& rows) const {
    const char16_t u = c.unicode();
    return QRect(QPoint(static_cast<int>(std::floor(x + m_inkLeft[u])) - 1, rows.top()),
                 QPoint(static_cast<int>(std::ceil(x + m_inkRight[u])) + 1, rows.bottom()));
}

void ScheduleBars::paintText(QPainter* painter, int i, const char* glyphShown) const {
    const QString& text = m_bars[static_cast<size_t>(i)].label;
    const QPoint origin = textOrigin(markBox(i));
    QList<quint32> glyphs;
    QList<qreal> offsets;
    if (!layoutText(text, &glyphs, &offsets, nullptr)) {
        painter->setFont(m_font);
        painter->drawText(origin, text);
        return;
    }
    // Each character's glyph and advance come from the cache: no shaping for every label.
    QList<quint32> shown;
    QList<QPointF> positions;
    shown.reserve(glyphs.size());
    positions.reserve(glyphs.size());
    for (int g = 0; g < glyphs.size(); ++g) {
        if (glyphShown && !glyphShown[g])
            continue;
        shown.push_back(glyphs[g]);
        positions.push_back(QPointF(offsets[g], 0));
    }
    if (shown.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(m_rawFont);
    run.setGlyphIndexes(shown);
    run.setPositions(positions);
    painter->drawGlyphRun(origin, run);
}

void ScheduleBars::paintBar(QPainter* painter, int i) const {
    const Bar& b = m_bars[static_cast<size_t>(i)];
    painter->setPen(QPen(b.colour.darker(140), 0));
    painter->setBrush(b.colour);
    painter->drawRect(barRect(i).adjusted(0, 0, -1, -1));
}

void ScheduleBars::paintMark(QPainter* painter, int i) const {
    const QRect box = markBox(i);
    painter->setPen(QPen(kMarkInk, 0));
    painter->setBrush(kMarkPaper);
    painter->drawLine(markLine(i));
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    paintText(painter, i, nullptr);
}

void ScheduleBars::paintMarkPart(QPainter* painter, int i, const QRect& visible, bool withText,
                                 const char* glyphShown) const {
    const QRect box = markBox(i);
    painter->setPen(QPen(kMarkInk, 0));
    painter->drawLine(markLine(i));
    // The box as its frame and its paper, each only where it can be seen.
    painter->fillRect(box.adjusted(1, 1, -1, -1) & visible, kMarkPaper);
    painter->fillRect(QRect(box.left(), box.top(), box.width(), 1) & visible, kMarkInk);
    painter->fillRect(QRect(box.left(), box.bottom(), box.width(), 1) & visible, kMarkInk);
    painter->fillRect(QRect(box.left(), box.top(), 1, box.height()) & visible, kMarkInk);
    painter->fillRect(QRect(box.right(), box.top(), 1, box.height()) & visible, kMarkInk);
    if (withText)
        paintText(painter, i, glyphShown);
}

QPoint ScheduleBars::endPoint(int i) const {
    const Bar& b = m_bars[static_cast<size_t>(i)];
    return coordsToPixels(b.key, b.end).toPoint();
}

QRect ScheduleBars::barRect(int i) const {
    const Bar& b = m_bars[static_cast<size_t>(i)];
    const QPointF a = coordsToPixels(b.key - m_width / 2, m_base);
    const QPointF z = coordsToPixels(b.key + m_width / 2, b.end);
    const int left = static_cast<int>(std::lround(std::min(a.x(), z.x())));
    const int right = static_cast<int>(std::lround(std::max(a.x(), z.x())));
    const int top = static_cast<int>(std::lround(std::min(a.y(), z.y())));
    const int bottom = static_cast<int>(std::lround(std::max(a.y(), z.y())));
    // However many bars share the height, each stays at least one row high.
    return QRect(QPoint(left, top), QPoint(std::max(left, right - 1), std::max(top, bottom - 1)));
}

QLine ScheduleBars::markLine(int i) const {
    const QPoint p = endPoint(i);
    return QLine(p, p + QPoint(kMarkLine, 0));
}

QRect ScheduleBars::markBox(int i) const {
    const QPoint p = endPoint(i);
    return QRect(p.x() + kMarkLine, p.y() - m_boxHeight / 2, textWidth(i) + 2 * kPadX + 2,
                 m_boxHeight);
}

int ScheduleBars::barAt(const QPointF& pixel) const {
    const QPoint pt(static_cast<int>(std::floor(pixel.x())),
                    static_cast<int>(std::floor(pixel.y())));
    if (!clipRect().contains(pt))
        return -1;
    // The marks lie over every bar, and a later one over an earlier one.
    for (int i = count() - 1; i >= 0; --i) {
        const QLine l = markLine(i);
        if (markBox(i).contains(pt) || (pt.y() == l.y1() && pt.x() >= l.x1() && pt.x() <= l.x2()))
            return i;
    }
    for (int i = count() - 1; i >= 0; --i)
        if (barRect(i).contains(pt))
            return i;
    return -1;
}

double ScheduleBars::selectTest(const QPointF& pos, bool onlySelectable, QVariant* details) const {
    if (onlySelectable && selectable() == QCP::stNone)
        return -1;
    const int i = barAt(pos);
    if (i < 0)
        return -1;
    if (details)
        details->setValue(i);
    return 0;
}

QCPRange ScheduleBars::getKeyRange(bool& foundRange, QCP::SignDomain) const {
    foundRange = !m_bars.empty();
    if (!foundRange)
        return QCPRange();
    QCPRange range(m_bars.front().key, m_bars.front().key);
    for (const Bar& b : m_bars)
        range.expand(b.key);
    return QCPRange(range.lower - m_width / 2, range.upper + m_width / 2);
}

QCPRange ScheduleBars::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
    foundRange = !m_bars.empty();
    QCPRange range(m_base, m_base);
    for (const Bar& b : m_bars)
        range.expand(b.end);
    return range;
}

void ScheduleBars::draw(QCPPainter* painter) {
    m_drawnBars = 0;
    m_drawnMarks = 0;
    // What the layer lets this plottable paint: the plot area as its painter clips it.
    const QRect clip = painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect() &
                                                    clipRect().adjusted(0, -1, 0, 1)
                                              : clipRect();
    const int n = count();
    if (clip.isEmpty())
        return;
    std::vector<char> showBar(static_cast<size_t>(n), 0);
    std::vector<char> showMark(static_cast<size_t>(n), 0);

    // From the last drawn back: a bar is hidden when, on every row it fills, a later bar from
    // the same base reaches at least as far.
    const int baseX = static_cast<int>(std::lround(coordsToPixels(0, m_base).x()));
    std::vector<int> reach(static_cast<size_t>(clip.height()), INT_MIN);
    for (int i = n - 1; i >= 0; --i) {
        const QRect full = barRect(i);
        const QRect r = full & clip;
        if (r.isEmpty())
            continue;
        bool hidden = full.left() == baseX;
        for (int y = r.top(); hidden && y <= r.bottom(); ++y)
            hidden = reach[static_cast<size_t>(y - clip.top())] >= r.right();
        if (hidden)
            continue;
        showBar[static_cast<size_t>(i)] = 1;
        if (full.left() == baseX)
            for (int y = r.top(); y <= r.bottom(); ++y) {
                int& far = reach[static_cast<size_t>(y - clip.top())];
                far = std::max(far, r.right());
            }
    }
    // Of each mark only what later label boxes leave uncovered is painted: its box within the
    // bounding rectangle of the uncovered part, its line unless covered, and the glyphs whose
    // ink (with a pixel around it for smoothing) is not covered.
    Coverage covered(clip.top(), clip.height());
    std::vector<QRect> seen(static_cast<size_t>(n));
    // The glyphs to draw of each shown mark, as a run in one list: from glyphStart[i] on (none
    // when kNoText, the whole text laid out when kWholeText).
    constexpr int kNoText = -1;
    constexpr int kWholeText = -2;
    std::vector<int> glyphStart(static_cast<size_t>(n), kNoText);
    std::vector<char> glyphShown;
    QList<quint32> glyphs;
    QList<qreal> offsets;
    for (int i = n - 1; i >= 0; --i) {
        const QRect full = markBox(i);
        const QRect box = full & clip;
        const QLine l = markLine(i);
        const QRect line = QRect(QPoint(l.x1(), l.y1()), QPoint(l.x2(), l.y1())) & clip;
        const QRect part = box.isEmpty() ? QRect() : covered.uncovered(box);
        const bool lineSeen = !line.isEmpty() && !covered.covers(line);
        if (part.isNull() && !lineSeen)
            continue;
        showMark[static_cast<size_t>(i)] = 1;
        seen[static_cast<size_t>(i)] = part;
        const QRect inner = full.adjusted(1, 1, -1, -1) & part;
        const QString& text = m_bars[static_cast<size_t>(i)].label;
        if (inner.isEmpty()) {
            // Nothing of the text can show.
        } else if (!layoutText(text, &glyphs, &offsets, nullptr)) {
            glyphStart[static_cast<size_t>(i)] = kWholeText;
        } else {
            glyphStart[static_cast<size_t>(i)] = static_cast<int>(glyphShown.size());
            const qreal origin = textOrigin(full).x();
            for (int g = 0; g < glyphs.size(); ++g) {
                const QRect ink = inkColumns(text[g], origin + offsets[g], inner) & inner;
                glyphShown.push_back(!ink.isEmpty() && !covered.covers(ink));
            }
        }
        if (!box.isEmpty())
            covered.add(box);
    }

    // Whole pixels, so that what the culling assumed is what is painted.
    painter->setAntialiasing(false);
    auto* plain = static_cast<QPainter*>(painter);
    for (int i = 0; i < n; ++i) {
        if (!showBar[static_cast<size_t>(i)])
            continue;
        paintBar(plain, i);
        ++m_drawnBars;
    }
    for (int i = 0; i < n; ++i) {
        if (!showMark[static_cast<size_t>(i)])
            continue;
        const QRect& part = seen[static_cast<size_t>(i)];
        const int start = glyphStart[static_cast<size_t>(i)];
        paintMarkPart(plain, i, part, start != kNoText,
                      start >= 0 ? glyphShown.data() + start : nullptr);
        ++m_drawnMarks;
    }
    if (m_highlight >= 0 && m_highlight < n) {
        plain->setPen(QPen(m_highlightColour, 2));
        plain->setBrush(Qt::NoBrush);
        plain->drawRect((barRect(m_highlight) | markBox(m_highlight)).adjusted(-2, -2, 1, 1));
    }
}

void ScheduleBars::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
    if (m_bars.empty())
        return;
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_bars.front().colour);
    painter->drawRect(rect);
}

} // namespace tillmark
