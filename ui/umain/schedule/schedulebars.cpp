// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/schedule/schedulebars.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace tillmark {

namespace {

// Draws the bars of a QCustomPlot chart, each with a labelled box at its end, and tells which bar
// lies under a pixel. add() stores a bar with the measured width of its label; barRect(),
// markLine() and markBox() turn it into whole-pixel shapes through the axes as they stand. draw()
// and barAt() share these shapes, so a hit agrees with the picture. Bars are known by their place
// in the order of adding.
const QColor kMarkInk(0, 0, 0);
const QColor kMarkPaper(255, 255, 225);

} // namespace

ScheduleBars::ScheduleBars(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPAbstractPlottable(keyAxis, valueAxis) {
    // With stNone, selectTest() finds nothing for callers that ask for selectable objects only;
    // the others still get the bar.
    setSelectable(QCP::stNone);
    setLabelFont(QFont());
}

ScheduleBars::~ScheduleBars() = default;

void ScheduleBars::setLabelFont(const QFont& font) {
    m_font = font;
    // Thousands of labels in one picture: their scripts read without the typographic shaping
    // (kerning, ligatures) that would be worked out for every one.
    m_font.setStyleStrategy(QFont::PreferNoShaping);
    const QFontMetricsF fm(m_font);
    // The text height rounded up, the padding above and below, and one pixel of frame on either
    // side: 14.2 gives 15 + 2 * kPadY + 2.
    m_boxHeight = static_cast<int>(std::ceil(fm.height())) + 2 * kPadY + 2;
    m_ascent = static_cast<int>(std::ceil(fm.ascent()));
    // Stored widths belong to the former font, so the labels already added are measured again.
    for (Bar& b : m_bars)
        b.textWidth = measure(b.label);
}

int ScheduleBars::measure(const QString& label) const {
    return static_cast<int>(std::ceil(QFontMetricsF(m_font).horizontalAdvance(label)));
}

void ScheduleBars::clear() {
    m_bars.clear();
    // The highlight is an index and would fall on an unrelated bar once the list is filled again.
    m_highlight = -1;
}

void ScheduleBars::add(double key, double end, const QColor& colour, const QString& label) {
    m_bars.push_back(Bar{key, end, colour, label, measure(label)});
}

QPoint ScheduleBars::endPoint(int i) const {
    // The index is not checked here or in the other shape methods; it must lie between 0 and
    // count() - 1.
    const Bar& b = m_bars[static_cast<size_t>(i)];
    return coordsToPixels(b.key, b.end).toPoint();
}

QRect ScheduleBars::barRect(int i) const {
    const Bar& b = m_bars[static_cast<size_t>(i)];
    const QPointF a = coordsToPixels(b.key - m_width / 2, m_base);
    const QPointF z = coordsToPixels(b.key + m_width / 2, b.end);
    // Taking the lesser and the greater edge keeps the rectangle upright on a reversed axis or for
    // an end below the base. Edges at 10.4 and 20.6 become 10 and 21; as QRect includes its corner
    // points, the right one is then 20.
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
    // The box is centred on the bar's end: with a height of 17 and the end at row 100 it starts at
    // 92 and reaches 108.
    return QRect(p.x() + kMarkLine, p.y() - m_boxHeight / 2,
                 m_bars[static_cast<size_t>(i)].textWidth + 2 * kPadX + 2, m_boxHeight);
}

int ScheduleBars::barAt(const QPointF& pixel) const {
    // Rounding down names the pixel that holds the point: -0.3 becomes -1, where a plain cast
    // would give 0.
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
    // The caller learns which bar was hit from the index in details, which may be null.
    if (details)
        details->setValue(i);
    return 0;
}

QCPRange ScheduleBars::getKeyRange(bool& foundRange, QCP::SignDomain) const {
    foundRange = !m_bars.empty();
    if (!foundRange)
        return QCPRange();
    // Starting from the first key rather than an empty range keeps 0 out. Half a width is then
    // added on both sides so that the outer bars fit whole: keys 1 to 5 at width 0.8 give 0.6 to
    // 5.4.
    QCPRange range(m_bars.front().key, m_bars.front().key);
    for (const Bar& b : m_bars)
        range.expand(b.key);
    return QCPRange(range.lower - m_width / 2, range.upper + m_width / 2);
}

QCPRange ScheduleBars::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
    foundRange = !m_bars.empty();
    // The base belongs to the range, so an axis fitted to it shows the bars from their foot.
    QCPRange range(m_base, m_base);
    for (const Bar& b : m_bars)
        range.expand(b.end);
    return range;
}

void ScheduleBars::draw(QCPPainter* painter) {
    const QRect plot = clipRect();
    const int n = count();
    // Whole pixels: the frames and lines fall on the pixels the hit tests name.
    painter->setAntialiasing(false);
    for (int i = 0; i < n; ++i) {
        const QRect bar = barRect(i);
        if (!bar.intersects(plot))
            continue;
        // The frame, then the inside over it.
        const Bar& b = m_bars[static_cast<size_t>(i)];
        painter->fillRect(bar, b.colour.darker(140));
        // A bar two rows high has no inside left and shows in the darker frame colour alone.
        painter->fillRect(bar.adjusted(1, 1, -1, -1), b.colour);
    }
    painter->setFont(m_font);
    painter->setPen(QPen(kMarkInk, 0));
    painter->setBrush(kMarkPaper);
    for (int i = 0; i < n; ++i) {
        const QLine line = markLine(i);
        const QRect box = markBox(i);
        // Line and box are tested together, since a mark can reach into the plot while its bar
        // lies outside.
        if (!box.united(QRect(line.p1(), line.p2())).intersects(plot))
            continue;
        painter->drawLine(line);
        // A one-pixel outline covers one column and row more than the size given, hence the
        // smaller rectangle.
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        // drawText() takes the baseline, so the ascent is added to the top of the text.
        painter->drawText(QPoint(box.left() + 1 + kPadX, box.top() + 1 + kPadY + m_ascent),
                          m_bars[static_cast<size_t>(i)].label);
    }
    // The bounds are tested because barRect() and markBox() index the list unchecked.
    if (m_highlight >= 0 && m_highlight < n) {
        painter->setPen(QPen(m_highlightColour, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect((barRect(m_highlight) | markBox(m_highlight)).adjusted(-2, -2, 1, 1));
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
