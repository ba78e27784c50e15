#include "umain/schedule/schedulebars.h"

#include <QFontMetricsF>
#include <algorithm>
#include <climits>
#include <cmath>

namespace tillmark {

namespace {

const QColor kMarkInk(0, 0, 0);
const QColor kMarkPaper(255, 255, 225);

// The covered columns of each pixel row, as one run per row: always a part of what the marks
// drawn so far (the later ones) cover, so a mark inside it is certainly hidden.
class Coverage {
public:
    Coverage(int top, int rows) : m_top(top), m_left(rows, INT_MAX), m_right(rows, INT_MIN) {}

    bool covers(const QRect& r) const {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const size_t row = static_cast<size_t>(y - m_top);
            if (m_left[row] > r.left() || m_right[row] < r.right())
                return false;
        }
        return true;
    }
    void add(const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const size_t row = static_cast<size_t>(y - m_top);
            int& left = m_left[row];
            int& right = m_right[row];
            if (left > right || (r.left() <= right + 1 && r.right() >= left - 1)) {
                left = std::min(left, r.left());
                right = std::max(right, r.right());
            } else if (r.width() > right - left + 1) {
                // Two separate runs: keep the longer one, so the run stays wholly covered.
                left = r.left();
                right = r.right();
            }
        }
    }

private:
    int m_top;
    std::vector<int> m_left;
    std::vector<int> m_right;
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
    m_advances.assign(0x10000, -1);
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

qreal ScheduleBars::charAdvance(char16_t c) const {
    qreal& advance = m_advances[c];
    if (advance < 0)
        advance = QFontMetricsF(m_font).horizontalAdvance(QChar(c));
    return advance;
}

int ScheduleBars::textWidth(int i) const {
    int& cached = m_textWidths[static_cast<size_t>(i)];
    if (cached >= 0)
        return cached;
    const QString& text = m_bars[static_cast<size_t>(i)].label;
    qreal width = 0;
    bool simple = true;
    for (const QChar c : text) {
        if (c.isSurrogate() || c.isMark()) {
            simple = false;
            break;
        }
        width += charAdvance(c.unicode());
    }
    // Characters that combine are measured as the whole text.
    if (!simple)
        width = QFontMetricsF(m_font).horizontalAdvance(text);
    cached = static_cast<int>(std::ceil(width));
    return cached;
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
    const QRect clip = clipRect();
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
    // A mark is hidden when later label boxes cover both its line and its box.
    Coverage covered(clip.top(), clip.height());
    for (int i = n - 1; i >= 0; --i) {
        const QRect box = markBox(i) & clip;
        const QLine l = markLine(i);
        const QRect line = QRect(QPoint(l.x1(), l.y1()), QPoint(l.x2(), l.y1())) & clip;
        if ((box.isEmpty() || covered.covers(box)) && (line.isEmpty() || covered.covers(line)))
            continue;
        showMark[static_cast<size_t>(i)] = 1;
        if (!box.isEmpty())
            covered.add(box);
    }

    // Whole pixels, so that what the culling assumed is what is painted.
    painter->setAntialiasing(false);
    auto* plain = static_cast<QPainter*>(painter);
    for (int i = 0; i < n; ++i) {
        if (!showBar[static_cast<size_t>(i)])
            continue;
        const Bar& b = m_bars[static_cast<size_t>(i)];
        plain->setPen(QPen(b.colour.darker(140), 0));
        plain->setBrush(b.colour);
        plain->drawRect(barRect(i).adjusted(0, 0, -1, -1));
        ++m_drawnBars;
    }
    plain->setFont(m_font);
    for (int i = 0; i < n; ++i) {
        if (!showMark[static_cast<size_t>(i)])
            continue;
        const QRect box = markBox(i);
        plain->setPen(QPen(kMarkInk, 0));
        plain->setBrush(kMarkPaper);
        plain->drawLine(markLine(i));
        plain->drawRect(box.adjusted(0, 0, -1, -1));
        plain->drawText(QPoint(box.left() + 1 + kPadX, box.top() + 1 + kPadY + m_ascent),
                        m_bars[static_cast<size_t>(i)].label);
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
