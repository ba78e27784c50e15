// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/schedule/schedulechart.h"

#include "common/menukey.h"
#include "umain/schedule/schedulebars.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QToolTip>
#include <QWindow>
#include <algorithm>

namespace tillmark {

namespace {

// One bar as a screen reader sees it: a list item named by the bar's label.
class BarAccessible final : public QAccessibleInterface {
public:
    BarAccessible(ScheduleChart* chart, int index) : m_chart(chart), m_index(index) {}

    // The QPointer turns null when the chart is destroyed, and the count check catches an item
    // whose index no longer has a bar, so an item that a screen reader still holds answers as
    // invalid instead of reading past the list.
    bool isValid() const override { return m_chart && m_index < m_chart->bars()->count(); }
    // With no QObject behind it, an item is known to the accessibility cache by its id alone,
    // which is why the chart keeps the ids and deletes the items itself.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_chart ? m_chart->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return m_chart ? QAccessible::queryAccessibleInterface(m_chart.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name)
            return QString();
        return m_chart->bars()->label(m_index);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return isValid() ? m_chart->barScreenRect(m_index) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        // Selected follows the current bar wherever the focus is; focused also needs the chart
        // itself to have the focus.
        const bool current = m_chart->currentBar() == m_index;
        s.focused = current && m_chart->hasFocus();
        s.selected = current;
        // Dragging the axes can move a bar out of the plot area. Only the bar's own rectangle
        // counts here, not its label box; both rectangles are in the chart's pixels.
        if (!m_chart->isVisible() ||
            !m_chart->bars()->barRect(m_index).intersects(m_chart->axisRect()->rect()))
            s.offscreen = true;
        return s;
    }

    int index() const { return m_index; }

private:
    QPointer<ScheduleChart> m_chart;
    int m_index;
};

// The chart: its child widgets (the pickers and the button) first, then the bars.
class ChartAccessible final : public QAccessibleWidget {
public:
    explicit ChartAccessible(ScheduleChart* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

    int childCount() const override {
        return QAccessibleWidget::childCount() + chart()->bars()->count();
    }
    // Indexes below the widget count belong to the base class and the rest are shifted down to bar
    // indexes: with 3 child widgets and 5 bars, child 2 is a widget, child 3 is bar 0 and child 7
    // is bar 4. childCount and indexOfChild must keep to the same split.
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        return chart()->accessibleBar(index - widgets);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (const auto* bar = dynamic_cast<const BarAccessible*>(child))
            return bar->isValid() ? QAccessibleWidget::childCount() + bar->index() : -1;
        return QAccessibleWidget::indexOfChild(child);
    }
    // The child widgets stand in front of the bars, so they are asked first. The point comes in
    // screen coordinates, while barAt takes the chart's own.
    QAccessibleInterface* childAt(int x, int y) const override {
        if (QAccessibleInterface* w = QAccessibleWidget::childAt(x, y))
            return w;
        const int bar = chart()->bars()->barAt(chart()->mapFromGlobal(QPoint(x, y)));
        return bar >= 0 ? chart()->accessibleBar(bar) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        if (chart()->hasFocus() && chart()->currentBar() >= 0)
            return chart()->accessibleBar(chart()->currentBar());
        return QAccessibleWidget::focusChild();
    }

private:
    ScheduleChart* chart() const { return static_cast<ScheduleChart*>(widget()); }
};

// Qt calls a factory with class names, so both the name and the object's type are checked; null
// lets Qt go on to its other factories.
QAccessibleInterface* chartAccessibleFactory(const QString& key, QObject* object) {
    if (key == QLatin1String(ScheduleChart::staticMetaObject.className()))
        if (auto* chart = qobject_cast<ScheduleChart*>(object))
            return new ChartAccessible(chart);
    return nullptr;
}

} // namespace

ScheduleChart::ScheduleChart(QWidget* parent) : QCustomPlot(parent) {
    // The static's initialiser runs once per process, so further charts don't install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(chartAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setFocusPolicy(Qt::StrongFocus);
    // Must come before the bars are made: a plottable joins the legend as it registers with the
    // plot.
    setAutoAddPlottableToLegend(false);
    // The vertical axis is given as the key axis and the horizontal one as the value axis, which
    // makes the bars lie flat. The plot owns the plottable from here on.
    m_bars = new ScheduleBars(yAxis, xAxis);
}

ScheduleChart::~ScheduleChart() {
    forgetAccessibleBars();
}

// An id of 0 marks a bar nobody has asked about. Deleting an id also deletes its interface, so
// pointers obtained from accessibleBar must not be used after this.
void ScheduleChart::forgetAccessibleBars() {
    for (QAccessible::Id id : m_accessibleBars)
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    m_accessibleBars.clear();
}

// Items are made on first request and found by id afterwards, so bars cost nothing here until a
// screen reader asks. An index outside the bars gives null.
QAccessibleInterface* ScheduleChart::accessibleBar(int index) const {
    if (index < 0 || index >= m_bars->count())
        return nullptr;
    if (m_accessibleBars.size() < static_cast<size_t>(m_bars->count()))
        m_accessibleBars.resize(static_cast<size_t>(m_bars->count()), 0);
    QAccessible::Id& id = m_accessibleBars[static_cast<size_t>(index)];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(
            new BarAccessible(const_cast<ScheduleChart*>(this), index));
    return QAccessible::accessibleInterface(id);
}

QRect ScheduleChart::barScreenRect(int index) const {
    const QRect local = m_bars->barRect(index) | m_bars->markBox(index);
    return QRect(mapToGlobal(local.topLeft()), local.size());
}

// Resets m_current directly, because setCurrentBar would clamp -1 to bar 0. The old items go
// before the reorder event, so a reader that answers it by asking again gets new ones. Nothing is
// redrawn here: the caller replots.
void ScheduleChart::barsReplaced() {
    m_current = -1;
    m_bars->setHighlighted(-1);
    forgetAccessibleBars();
    if (QAccessible::isActive()) {
        QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
}

// Out-of-range indexes stop at the ends: with 5 bars, 5 becomes 4 and -1 becomes 0, so the arrow
// keys can step without checking. An unchanged bar returns early and sends no second focus event.
void ScheduleChart::setCurrentBar(int index) {
    const int n = m_bars->count();
    const int next = n == 0 ? -1 : std::clamp(index, 0, n - 1);
    if (next == m_current)
        return;
    m_current = next;
    showHighlight();
    if (m_current >= 0 && hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent focus(accessibleBar(m_current), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

// The highlight is derived from the focus and m_current, so this is called whenever either
// changes. The queued replot merges several requests into one drawing.
void ScheduleChart::showHighlight() {
    const int shown = hasFocus() ? m_current : -1;
    if (m_bars->highlighted() == shown)
        return;
    m_bars->setHighlighted(shown);
    replot(rpQueuedReplot);
}

bool ScheduleChart::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int bar = m_bars->barAt(help->pos());
        if (bar >= 0 && m_toolTip) {
            // The tip stays up while the mouse is within this rectangle, which spans the bar and
            // its label box.
            const QRect local = m_bars->barRect(bar) | m_bars->markBox(bar);
            QToolTip::showText(help->globalPos(), m_toolTip(bar), this, local);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QCustomPlot::event(event);
}

void ScheduleChart::keyPressEvent(QKeyEvent* event) {
    // Tested before the modifiers, since Shift+F10 carries one, and before the bar count, since
    // the menu also opens on an empty chart.
    if (opensContextMenu(event)) {
        requestKeyboardMenu();
        event->accept();
        return;
    }
    // The keypad flag is let through so that keypad arrows work; a key with any other modifier
    // goes to the base class.
    if (m_bars->count() == 0 || event->modifiers() & ~Qt::KeypadModifier) {
        QCustomPlot::keyPressEvent(event);
        return;
    }
    // With no current bar, either direction starts at bar 0.
    const int from = m_current < 0 ? -1 : m_current;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
        setCurrentBar(from < 0 ? 0 : from + 1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        setCurrentBar(from < 0 ? 0 : from - 1);
        break;
    case Qt::Key_Home:
        setCurrentBar(0);
        break;
    case Qt::Key_End:
        setCurrentBar(m_bars->count() - 1);
        break;
    default:
        QCustomPlot::keyPressEvent(event);
        return;
    }
    event->accept();
}

// The menu opens on the current bar's label box, or in the middle of the chart when there is no
// current bar.
void ScheduleChart::requestKeyboardMenu() {
    QPoint at = rect().center();
    if (m_current >= 0)
        at = m_bars->markBox(m_current).center();
    Q_EMIT menuRequested(m_current, mapToGlobal(at));
}

void ScheduleChart::contextMenuEvent(QContextMenuEvent* event) {
    // Where the platform also turns the Menu key into this event, the key press has already
    // opened the menu.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        if (!QApplication::activePopupWidget())
            requestKeyboardMenu();
        event->accept();
        return;
    }
    Q_EMIT menuRequested(m_bars->barAt(event->pos()), event->globalPos());
    event->accept();
}

void ScheduleChart::focusInEvent(QFocusEvent* event) {
    QCustomPlot::focusInEvent(event);
    // Arriving by the keyboard starts on the first bar; a click leaves the choice to the keys.
    if (m_current < 0 && event->reason() != Qt::MouseFocusReason && m_bars->count() > 0)
        setCurrentBar(0);
    // Needed even after setCurrentBar: when the chart already had a current bar, this call alone
    // brings its highlight back.
    showHighlight();
}

// m_current is kept, so the same bar is current when the focus returns.
void ScheduleChart::focusOutEvent(QFocusEvent* event) {
    QCustomPlot::focusOutEvent(event);
    showHighlight();
}

} // namespace tillmark
