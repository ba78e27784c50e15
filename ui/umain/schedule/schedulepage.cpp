#include "umain/schedule/schedulepage.h"

#include "common/errorguard.h"
#include "common/palettecolours.h"
#include "common/uifonts.h"
#include "crops/croptable.h"
#include "umain/schedule/chartlib.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace tillmark {

namespace {

QFont windowFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

// Redraws the chart when a calculation ends, also when an error ends it.
class ReplotAtEnd {
public:
    explicit ReplotAtEnd(QCustomPlot* chart) : m_chart(chart) {}
    ~ReplotAtEnd() { m_chart->replot(); }
    ReplotAtEnd(const ReplotAtEnd&) = delete;
    ReplotAtEnd& operator=(const ReplotAtEnd&) = delete;

private:
    QCustomPlot* m_chart;
};

/** The title, the date labels, the axis and the grid lines as designed (blue, black) on a light
 *  palette; readable on the window colour of a dark one. */
void applyAxisColours(QCustomPlot* chart, QCPTextElement* title, const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    title->setTextColor(readableColour(QColor(0, 0, 255), window, palette));
    const QColor ink = readableColour(QColor(0, 0, 0), window, palette);
    QCPAxis* bottom = chart->xAxis;
    bottom->setTickLabelColor(ink);
    bottom->setLabelColor(ink);
    bottom->setBasePen(QPen(ink, 0));
    bottom->setTickPen(QPen(ink, 0));
    bottom->setSubTickPen(QPen(ink, 0));
    bottom->grid()->setPen(QPen(ink, 0, Qt::SolidLine));
}

} // namespace

SchedulePage::SchedulePage(CropTable& table, const FormatSettings& fs, QWidget* parent)
    : QWidget(parent), m_table(table), m_fs(fs) {
    resize(kDesignWidth, kDesignHeight);

    m_chart = new QCustomPlot(this);
    m_chart->setObjectName(QStringLiteral("Chart"));
    m_chart->setAccessibleName(QStringLiteral("Время роста растений"));
    m_chart->setGeometry(0, 0, kDesignWidth, kDesignHeight);
    // No filled back wall: the page's own colour shows through.
    m_chart->setBackground(palette().window());
    m_chart->axisRect()->setBackground(Qt::NoBrush);

    m_chart->plotLayout()->insertRow(0);
    m_title = new QCPTextElement(m_chart, QStringLiteral("Время роста растений"), arial(13, true));
    m_title->setTextColor(QColor(0, 0, 255));
    m_title->setTextFlags(Qt::AlignRight | Qt::AlignVCenter);
    m_title->setMargins(QMargins(0, 6, 12, 2));
    m_chart->plotLayout()->addElement(0, 0, m_title);

    m_chart->legend->setVisible(false);
    QCPAxis* bottom = m_chart->xAxis;
    auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
    ticker->setDateTimeFormat(QStringLiteral("dd.MM"));
    bottom->setTicker(ticker);
    bottom->grid()->setPen(QPen(QColor(0, 0, 0), 0, Qt::SolidLine));
    bottom->grid()->setSubGridVisible(true);
    bottom->grid()->setSubGridPen(QPen(QColor(128, 128, 128), 0, Qt::SolidLine));
    bottom->grid()->setZeroLinePen(Qt::NoPen);
    m_chart->yAxis->setVisible(false);
    m_chart->yAxis->setTickLabels(false);
    m_chart->xAxis2->setVisible(false);
    m_chart->yAxis2->setVisible(false);
    applyAxisColours(m_chart, m_title, palette());

    m_chart->setInteractions(QCP::iRangeDrag);
    m_chart->axisRect()->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    m_chart->axisRect()->setRangeZoom(Qt::Orientations());

    m_dtTime = new QTimeEdit(m_chart);
    m_dtTime->setObjectName(QStringLiteral("dtTime"));
    m_dtTime->setAccessibleName(QStringLiteral("Время посадки"));
    m_dtTime->setDisplayFormat(m_fs.longTimeFormat);
    m_dtTime->setGeometry(32, 8, 81, 21);
    // The pickers are narrow: they keep the window's compact font whatever the page inherits.
    m_dtTime->setFont(windowFont());
    m_dtDate = new QDateEdit(m_chart);
    m_dtDate->setObjectName(QStringLiteral("dtDate"));
    m_dtDate->setAccessibleName(QStringLiteral("Дата посадки"));
    m_dtDate->setDisplayFormat(m_fs.shortDateFormat);
    m_dtDate->setCalendarPopup(true);
    m_dtDate->setGeometry(112, 8, 81, 21);
    m_dtDate->setFont(windowFont());
    m_btTime = new QPushButton(QIcon(QStringLiteral(":/orders/calc.png")),
                               QStringLiteral("&Расчет"), m_chart);
    m_btTime->setObjectName(QStringLiteral("btTime"));
    m_btTime->setIconSize(QSize(16, 16));
    m_btTime->setGeometry(202, 6, 75, 25);
    // The time picker lies under the date picker where they meet.
    m_dtDate->raise();
    setTabOrder(m_dtDate, m_dtTime);
    setTabOrder(m_dtTime, m_btTime);

    connect(m_btTime, &QPushButton::clicked, this, &SchedulePage::btTimeClick);
}

SchedulePage::~SchedulePage() = default;

void SchedulePage::setClock(const LocalClock* clock) {
    m_clock = clock ? clock : &m_systemClock;
}

void SchedulePage::initAtStartup() {
    // A start-up step, not a handler: the start-up sequence reports what it raises.
    const QDateTime now = fromDateTimeValue(m_clock->now());
    m_dtTime->setTime(now.time());
    m_dtDate->setDate(now.date());
}

double SchedulePage::chartSeconds(DateTimeValue value) {
    return static_cast<double>(fromDateTimeValue(value).toMSecsSinceEpoch()) / 1000.0;
}

QList<QCPBars*> SchedulePage::bars() const {
    QList<QCPBars*> out;
    for (int i = 0; i < m_chart->plottableCount(); ++i)
        if (auto* b = qobject_cast<QCPBars*>(m_chart->plottable(i)))
            out << b;
    return out;
}

void SchedulePage::btTimeClick() {
    guarded(this, [&] {
        ReplotAtEnd replot(m_chart);
        m_chart->clearItems();
        m_chart->clearPlottables();
        m_shown.clear();
        const DateTimeValue start = scheduleStart(m_dtDate->date(), m_dtTime->time(), m_fs);
        const ScheduleWindow window = scheduleWindow(start);
        const double base = chartSeconds(window.minimum);
        m_chart->xAxis->setRange(base, chartSeconds(window.maximum));
        CalcSchedule(m_table, start, [&](const ScheduleBar& bar) { addBar(bar, base); });
    });
    Q_EMIT calculated();
}

void SchedulePage::addBar(const ScheduleBar& bar, double base) {
    const double ready = chartSeconds(bar.ready);
    const QColor colour(bar.colour.r, bar.colour.g, bar.colour.b);

    auto* bars = new QCPBars(m_chart->yAxis, m_chart->xAxis);
    bars->setWidthType(QCPBars::wtPlotCoords);
    bars->setWidth(kBarThickness);
    bars->setBaseValue(base);
    bars->setPen(QPen(colour.darker(140), 0));
    bars->setBrush(colour);
    // A bar's value counts from its base.
    bars->addData(bar.position, ready - base);
    bars->setSelectable(QCP::stNone);

    // The mark: a 5-pixel line from the bar's end, then the label's box.
    auto* line = new QCPItemLine(m_chart);
    line->start->setAxes(m_chart->xAxis, m_chart->yAxis);
    line->start->setCoords(ready, bar.position);
    line->end->setType(QCPItemPosition::ptAbsolute);
    line->end->setParentAnchor(line->start);
    line->end->setCoords(kMarkLine, 0);
    line->setPen(QPen(QColor(0, 0, 0), 0));
    line->setSelectable(false);

    auto* text = new QCPItemText(m_chart);
    text->position->setType(QCPItemPosition::ptAbsolute);
    text->position->setParentAnchor(line->end);
    text->position->setCoords(0, 0);
    text->setPositionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    text->setText(bar.label);
    text->setFont(arial(11));
    text->setColor(QColor(0, 0, 0));
    text->setPen(QPen(QColor(0, 0, 0), 0));
    text->setBrush(QColor(255, 255, 225));
    text->setPadding(QMargins(3, 1, 3, 1));
    text->setSelectable(false);

    m_shown.push_back(bar);
    // The positions axis keeps every bar in view, as an automatic axis would.
    m_chart->yAxis->setRange(-0.5, static_cast<double>(m_shown.size()) - 0.5);
}

void SchedulePage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Inside a page control the page takes that control's colours.
    if (event->type() == QEvent::PaletteChange) {
        m_chart->setBackground(palette().window());
        applyAxisColours(m_chart, m_title, palette());
    }
}

void SchedulePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_chart->setGeometry(rect());
}

} // namespace tillmark
