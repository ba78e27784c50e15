// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule chart's one plottable: every bar with its mark (a 5-pixel line and a label box),
// drawn in the order added; each bar's rectangle and mark reachable by index.
#pragma once

#include "umain/schedule/chartlib.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <vector>

namespace tillmark {

/** Horizontal bars on a vertical key axis (the positions) and a horizontal value axis (time).
 *  Every bar runs from the common base value to its own end, in its own colour; beside its end
 *  a line of kMarkLine pixels leads to a box with its label. Bars are drawn first, then the
 *  marks, each in the order added, so a later mark covers an earlier one where they overlap;
 *  what lies wholly outside the plot area is not drawn. Geometry is in the chart's pixels and
 *  follows the axes as they stand (after a replot). */
class ScheduleBars final : public QCPAbstractPlottable {
    Q_OBJECT
public:
    static constexpr int kMarkLine = 5;
    /** Space between a label's text and its box, in pixels (left/right, top/bottom). */
    static constexpr int kPadX = 3;
    static constexpr int kPadY = 1;

    ScheduleBars(QCPAxis* keyAxis, QCPAxis* valueAxis);
    ~ScheduleBars() override;

    /** Bar thickness as a share of the distance between neighbouring keys (the getter: a seam
     *  for tests). */
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    /** A seam for tests: where every bar starts on the value axis. */
    double baseValue() const { return m_base; }
    void setBaseValue(double base) { m_base = base; }
    void setLabelFont(const QFont& font);

    void clear();
    /** Appends a bar at key running to end (both in axis coordinates). */
    void add(double key, double end, const QColor& colour, const QString& label);
    int count() const { return static_cast<int>(m_bars.size()); }
    /** A seam for tests: bar i's key, end and colour. */
    double key(int i) const { return m_bars[static_cast<size_t>(i)].key; }
    double end(int i) const { return m_bars[static_cast<size_t>(i)].end; }
    QColor colour(int i) const { return m_bars[static_cast<size_t>(i)].colour; }
    QString label(int i) const { return m_bars[static_cast<size_t>(i)].label; }

    /** The pixels bar i fills (at least one row high). */
    QRect barRect(int i) const;
    /** The line from bar i's end to its box. */
    QLine markLine(int i) const;
    /** The pixels of bar i's label box, its frame included. */
    QRect markBox(int i) const;
    /** The bar whose bar or mark is drawn topmost at a pixel, or -1. */
    int barAt(const QPointF& pixel) const;

    /** The bar drawn with a highlight (the keyboard's current bar), or -1 for none. */
    int highlighted() const { return m_highlight; }
    void setHighlighted(int i) { m_highlight = i; }
    void setHighlightColour(const QColor& colour) { m_highlightColour = colour; }

    double selectTest(const QPointF& pos, bool onlySelectable,
                      QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange,
                         QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    struct Bar {
        double key = 0;
        double end = 0;
        QColor colour;
        QString label;
        /** The label's text width in pixels, measured once: the boxes' hit tests need it too. */
        int textWidth = 0;
    };
    int measure(const QString& label) const;
    QPoint endPoint(int i) const;

    std::vector<Bar> m_bars;
    double m_width = 0.85;
    double m_base = 0;
    QFont m_font;
    int m_boxHeight = 0;
    int m_ascent = 0;

    int m_highlight = -1;
    QColor m_highlightColour = QColor(0, 120, 215);
};

} // namespace tillmark
