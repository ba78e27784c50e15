// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule page's chart widget: the bars plottable on a date axis, a keyboard-current bar,
// hover details, the context menu request, and the bars as items for a screen reader.
#pragma once

#include "umain/schedule/chartlib.h"

#include <QAccessible>
#include <functional>
#include <vector>

namespace tillmark {

class ScheduleBars;

/** The chart takes the focus (Tab, or a click); Left/Down and Right/Up move the current bar
 *  (Home and End to the first and the last), which is highlighted while the chart has the focus.
 *  The Menu key and Shift+F10 ask for the current bar's menu, a right click for the menu of the
 *  bar under the mouse. Its accessible interface lists the child widgets, then one item per
 *  bar named by its label, in the order drawn. */
class ScheduleChart final : public QCustomPlot {
    Q_OBJECT
public:
    explicit ScheduleChart(QWidget* parent = nullptr);
    ~ScheduleChart() override;

    ScheduleBars* bars() const { return m_bars; }

    /** The keyboard's bar, -1 for none. */
    int currentBar() const { return m_current; }
    void setCurrentBar(int index);
    /** To be called once new bars are in place: no current bar, new accessible items. */
    void barsReplaced();

    /** Text of bar i's hover tip. */
    void setToolTipSource(std::function<QString(int)> source) { m_toolTip = std::move(source); }

    /** The accessible item of bar i (owned by the accessibility cache). */
    QAccessibleInterface* accessibleBar(int index) const;
    /** The screen rectangle of bar i with its mark. */
    QRect barScreenRect(int index) const;

Q_SIGNALS:
    /** A menu is asked for bar (or -1: none under the mouse, or no bars) at a screen point. */
    void menuRequested(int bar, const QPoint& globalPos);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showHighlight();
    void requestKeyboardMenu();
    void forgetAccessibleBars();

    ScheduleBars* m_bars = nullptr;
    int m_current = -1;
    std::function<QString(int)> m_toolTip;
    mutable std::vector<QAccessible::Id> m_accessibleBars;
};

} // namespace tillmark
