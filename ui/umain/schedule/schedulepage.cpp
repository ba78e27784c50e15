// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/schedule/schedulepage.h"

#include "base/error.h"
#include "common/errorguard.h"
#include "common/palettecolours.h"
#include "common/placement.h"
#include "common/pngpictures.h"
#include "common/uifonts.h"
#include "crops/cropnames.h"
#include "crops/croptable.h"
#include "reminders/reminders.h"
#include "umain/schedule/chartlib.h"
#include "umain/schedule/schedulebars.h"
#include "umain/schedule/schedulechart.h"
#include "unoteedit/ripereminder.h"
#include "unoteedit/tfmnoteedit.h"

#include <QBuffer>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimeEdit>
#include <cmath>

namespace tillmark {

// The page has its own copy of the mark's line length; the build stops if the two drift apart.
static_assert(SchedulePage::kMarkLine == ScheduleBars::kMarkLine);

namespace {

constexpr int kPickerWidth = 81;

// The families are tried in order, so the first one installed is used. A size in pixels doesn't
// vary with the screen's resolution setting, which the pickers' fixed geometry relies on.
QFont windowFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

// Draws what a calculation made when it ends, also when an error ends it.
class AtEnd {
public:
    explicit AtEnd(std::function<void(bool)> finish) : m_finish(std::move(finish)) {}
    // Runs on a normal end and while an exception unwinds; m_completed tells the two apart. The
    // finish function must not let an exception out, since one leaving a destructor ends the
    // program.
    ~AtEnd() { m_finish(m_completed); }
    // A copy would run the finish function a second time.
    AtEnd(const AtEnd&) = delete;
    AtEnd& operator=(const AtEnd&) = delete;
    void completed() { m_completed = true; }

private:
    std::function<void(bool)> m_finish;
    bool m_completed = false;
};

QString askSaveFileName(QWidget* parent, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить как картинку"), suggested,
                                        QStringLiteral("Картинки PNG (*.png)"));
}

/** The title, the date labels, the axis and the grid lines in their own colours (blue, black) on a
 * light palette; readable on the window colour of a dark one. */
void applyAxisColours(QCustomPlot* chart, QCPTextElement* title, const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    title->setTextColor(readableColour(QColor(0, 0, 255), window, palette));
    const QColor ink = readableColour(QColor(0, 0, 0), window, palette);
    QCPAxis* bottom = chart->xAxis;
    bottom->setTickLabelColor(ink);
    bottom->setLabelColor(ink);
    // A pen of width 0 is cosmetic: it draws one pixel wide whatever the scaling.
    bottom->setBasePen(QPen(ink, 0));
    bottom->setTickPen(QPen(ink, 0));
    bottom->setSubTickPen(QPen(ink, 0));
    bottom->grid()->setPen(QPen(ink, 0, Qt::SolidLine));
}

} // namespace

// The page keeps the address of the context's reminders, so they must outlive it. The bars and the
// chart are set up before the first range is shown at the end.
SchedulePage::SchedulePage(const PageContext& context, QWidget* parent)
    : QWidget(parent), m_table(context.table), m_settings(context.settings), m_clock(context.clock),
      m_fs(context.fs), m_reminders(&context.reminders), m_noteEdit(context.noteEdit) {
    resize(kDesignWidth, kDesignHeight);

    m_chart = new ScheduleChart(this);
    m_chart->setObjectName(QStringLiteral("Chart"));
    m_chart->setAccessibleName(QStringLiteral("Время роста растений"));
    m_chart->setGeometry(0, 0, kDesignWidth, kDesignHeight);
    // No filled back wall: the page's own colour shows through.
    m_chart->setBackground(palette().window());
    m_chart->axisRect()->setBackground(Qt::NoBrush);

    // The plot's axis rectangle starts in row 0; the new row pushes it down to row 1 and leaves
    // row 0 for the title.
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
    // Hidden only: the vertical axis still places the bars, and finishCalculation sets its range.
    m_chart->yAxis->setVisible(false);
    m_chart->yAxis->setTickLabels(false);
    m_chart->xAxis2->setVisible(false);
    m_chart->yAxis2->setVisible(false);
    applyAxisColours(m_chart, m_title, palette());

    ScheduleBars* bars = m_chart->bars();
    bars->setWidth(kBarThickness);
    bars->setLabelFont(arial(11));
    bars->setHighlightColour(palette().color(QPalette::Highlight));
    m_chart->setToolTipSource([this](int bar) { return barToolTip(bar); });
    connect(m_chart, &ScheduleChart::menuRequested, this, &SchedulePage::showMenu);

    m_notice = new QCPItemText(m_chart);
    // Coordinates are shares of the plot area, so the notice stays in the middle however the axes
    // are dragged.
    m_notice->position->setType(QCPItemPosition::ptAxisRectRatio);
    m_notice->position->setCoords(0.5, 0.5);
    m_notice->setPositionAlignment(Qt::AlignCenter);
    m_notice->setTextAlignment(Qt::AlignCenter);
    m_notice->setFont(arial(12));
    m_notice->setPadding(QMargins(8, 6, 8, 6));
    m_notice->setSelectable(false);
    m_notice->setVisible(false);

    // Range drag is the only interaction turned on, so the wheel doesn't zoom.
    m_chart->setInteractions(QCP::iRangeDrag);
    m_chart->axisRect()->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    m_chart->axisRect()->setRangeZoom(Qt::Orientations());

    // The pickers and the button are the chart's children, not the page's; the chart's accessible
    // interface therefore lists them ahead of the bars.
    m_dtTime = new QTimeEdit(m_chart);
    m_dtTime->setObjectName(QStringLiteral("dtTime"));
    m_dtTime->setAccessibleName(QStringLiteral("Время посадки"));
    m_dtTime->setDisplayFormat(m_fs.longTimeFormat);
    // The pickers are narrow: they keep the window's compact font whatever the page inherits.
    m_dtTime->setFont(windowFont());
    m_dtDate = new QDateEdit(m_chart);
    m_dtDate->setObjectName(QStringLiteral("dtDate"));
    m_dtDate->setAccessibleName(QStringLiteral("Дата посадки"));
    m_dtDate->setDisplayFormat(m_fs.shortDateFormat);
    m_dtDate->setCalendarPopup(true);
    m_dtDate->setFont(windowFont());
    m_btTime = new QPushButton(pngIcon(QStringLiteral(":/orders/calc.png")),
                               QStringLiteral("&Расчет"), m_chart);
    m_btTime->setObjectName(QStringLiteral("btTime"));
    m_btTime->setIconSize(QSize(16, 16));
    // Designed 81 wide each; a picker whose text needs more grows, and what stands to its right
    // moves right by as much.
    m_dtTime->resize(kPickerWidth, 21);
    m_dtDate->resize(kPickerWidth, 21);
    const int timeWidth = pickerWidth(m_dtTime, kPickerWidth);
    const int dateWidth = pickerWidth(m_dtDate, kPickerWidth);
    // If the time picker needs 95 pixels, shift is 14 and the date picker moves from 112 to 126.
    // If the date picker then needs 90, the button moves by 14 + 9, from 202 to 225.
    const int shift = timeWidth - kPickerWidth;
    m_dtTime->setGeometry(32, 8, timeWidth, 21);
    m_dtDate->setGeometry(112 + shift, 8, dateWidth, 21);
    m_btTime->setGeometry(202 + shift + dateWidth - kPickerWidth, 6, 75, 25);
    // The time picker lies under the date picker where they meet.
    m_dtDate->raise();
    // The date comes before the time in the Tab order, although it stands to its right.
    setTabOrder(m_dtDate, m_dtTime);
    setTabOrder(m_dtTime, m_btTime);
    setTabOrder(m_btTime, m_chart);

    connect(m_btTime, &QPushButton::clicked, this, &SchedulePage::btTimeClick);
    showComingDays();
}

SchedulePage::~SchedulePage() = default;

void SchedulePage::initAtStartup() {
    // A start-up step, not a handler: the start-up sequence reports what it raises.
    showPlantingMoment(fromDateTimeValue(m_clock.now()));
    showComingDays();
}

// Before the first calculation the axis shows nine days from now. Once m_start is set, the range
// belongs to the calculation and is left alone.
void SchedulePage::showComingDays() {
    if (m_start)
        return;
    const double now = chartSeconds(m_clock.now());
    m_chart->xAxis->setRange(now, now + 9 * 86400.0);
}

void SchedulePage::showPlantingMoment(const QDateTime& at) {
    m_dtTime->setTime(at.time());
    m_dtDate->setDate(at.date());
}

void SchedulePage::setSaveFileAsker(SaveFileAsker asker) {
    m_askSaveFile = std::move(asker);
}

// Seconds since the epoch with milliseconds as the fraction, the unit in which the date ticker
// reads the axis.
double SchedulePage::chartSeconds(DateTimeValue value) {
    return static_cast<double>(fromDateTimeValue(value).toMSecsSinceEpoch()) / 1000.0;
}

// The value counts days, so 48 units make a day. For 45000.26, halfHours is 2160012.48: the bucket
// is 2160012, which starts at 6:00, and the remaining 0.48 of 1800 seconds adds 864, giving
// 6:14:24. Rounding down with floor keeps the remainder from 0 up to 1 for negative values too.
double SchedulePage::ChartSeconds::operator()(DateTimeValue value) {
    // The local time's offset from UTC changes only on a whole or half hour, so one conversion
    // per half hour of local time serves every moment in it.
    const long double halfHours = static_cast<long double>(value) * 48.0L;
    const auto bucket = static_cast<long long>(std::floor(halfHours));
    auto it = m_bucketStarts.find(bucket);
    if (it == m_bucketStarts.end()) {
        const double start = static_cast<double>(static_cast<long double>(bucket) / 48.0L);
        it = m_bucketStarts.insert(bucket, chartSeconds(start));
    }
    // Whole milliseconds, as chartSeconds gives them.
    const long double ms = std::round(
        (static_cast<long double>(*it) + (halfHours - static_cast<long double>(bucket)) * 1800.0L) *
        1000.0L);
    return static_cast<double>(ms / 1000.0L);
}

void SchedulePage::btTimeClick() {
    guarded(this, [&] {
        // Declared first inside the guarded function, so an error later in it still runs
        // finishCalculation, which draws the bars added so far.
        AtEnd atEnd([this](bool completed) { finishCalculation(completed); });
        ScheduleBars* bars = m_chart->bars();
        // The chart's bars and m_shown are emptied together, before anything that may throw, so an
        // early error can't leave old bars beside a new list.
        bars->clear();
        m_shown.clear();
        const DateTimeValue start = scheduleStart(m_dtDate->date(), m_dtTime->time(), m_fs);
        // Set only once the pickers' values have given a start. From then on showComingDays does
        // nothing and suggestedImagePath uses this moment.
        m_start = start;
        const ScheduleWindow window = scheduleWindow(start);
        const double base = chartSeconds(window.minimum);
        // The bars start where the axis range starts, so at first each grows from the left edge of
        // the plot area.
        bars->setBaseValue(base);
        m_chart->xAxis->setRange(base, chartSeconds(window.maximum));
        // Lives for one calculation, so the offsets it remembers are not carried into the next.
        ChartSeconds toChart;
        // Each bar goes into the chart and into m_shown in the same step. The index the chart
        // hands back for tips and menus is used directly in m_shown, so the two must keep the same
        // order and length.
        CalcSchedule(m_table, start, m_settings, [&](const ScheduleBar& bar) {
            bars->add(bar.position, toChart(bar.ready),
                      QColor(bar.colour.r, bar.colour.g, bar.colour.b), bar.label);
            m_shown.push_back(bar);
        });
        // Must stay the last step: finishCalculation takes an empty list for a real result only
        // when this has been reached.
        atEnd.completed();
    });
    // Sent after the guarded part has ended, when finishCalculation has already redrawn the chart.
    Q_EMIT calculated();
}

// Three bars give a range of -0.5 to 2.5, which holds positions 0, 1 and 2 with half a step to
// spare at either end. With no bars the old range stays, since the formula would give an empty
// one.
void SchedulePage::finishCalculation(bool completed) {
    // The positions axis keeps every bar in view, as an automatic axis would.
    if (!m_shown.empty())
        m_chart->yAxis->setRange(-0.5, static_cast<double>(m_shown.size()) - 0.5);
    // After an error the list may be empty merely because the calculation stopped, so no notice is
    // shown then.
    const bool empty = completed && m_shown.empty();
    if (empty) {
        // At the game's last level there is no level to raise: only the watering and research
        // settings decide then.
        const bool highestLevel = m_settings.LvlLimit >= levelNames().size();
        m_notice->setText(
            highestLevel
                ? QStringLiteral("Ни одно из показанных растений не растёт дольше 48 часов при "
                                 "этих настройках: графику нечего показать.")
                : QStringLiteral("Ни одно растение до уровня %1 не растёт дольше 48 часов: графику "
                                 "нечего показать.\nЧтобы увидеть больше растений, поднимите "
                                 "уровень кнопкой «Настройки».")
                      .arg(m_settings.LvlLimit));
        // On the page's own colours, over the grid lines.
        m_notice->setColor(palette().color(QPalette::WindowText));
        m_notice->setBrush(palette().color(QPalette::Window));
    }
    // Set in both cases, so a notice from an earlier calculation disappears. The same text becomes
    // the chart's accessible description, as a screen reader finds no bars to read.
    m_notice->setVisible(empty);
    m_chart->setAccessibleDescription(empty ? m_notice->text() : QString());
    // Before the replot, so that the one drawing already shows the new bars without the old
    // highlight.
    m_chart->barsReplaced();
    m_chart->replot();
}

// The item keeps its last text while hidden, so visibility decides what is returned.
QString SchedulePage::emptyNotice() const {
    return m_notice->visible() ? m_notice->text() : QString();
}

// Both the hover tip and the reminder take their moment from here, so they agree to the second.
QDateTime SchedulePage::readyMoment(DateTimeValue ready) {
    return fromDateTimeValue(upToWholeSecond(ready));
}

QString SchedulePage::barToolTip(int bar) const {
    if (bar < 0 || bar >= static_cast<int>(m_shown.size()))
        return QString();
    const ScheduleBar& b = m_shown[static_cast<size_t>(bar)];
    // Rounded to whole minutes before the split, so the minutes never read 60: 49.999 hours make
    // 2999.94 minutes, rounded to 3000 and shown as 50 hours 00 minutes.
    const long long minutes = std::llround(b.hours * 60.0);
    return QStringLiteral("%1\nВремя роста: %2 ч %3 мин\nСозреет: %4")
        .arg(b.name)
        .arg(minutes / 60)
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .arg(readyMoment(b.ready).toString(QStringLiteral("dd.MM.yyyy H:mm:ss")));
}

// popup returns at once, so the menu lives on the heap and deletes itself on closing, and the
// action keeps its own copy of the bar's index. For -1 only the picture item is offered.
void SchedulePage::showMenu(int bar, const QPoint& globalPos) {
    auto* menu = new QMenu(m_chart);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* first = nullptr;
    if (bar >= 0 && bar < static_cast<int>(m_shown.size())) {
        first = menu->addAction(QStringLiteral("Напомнить, когда созреет"));
        // The menu has closed when its action triggers, so the dialog may run from here.
        connect(first, &QAction::triggered, this, [this, bar] { remindWhenReady(bar); });
        menu->addSeparator();
    }
    QAction* save = menu->addAction(QStringLiteral("Сохранить как картинку…"));
    connect(save, &QAction::triggered, this, &SchedulePage::saveImage);
    menu->popup(globalPos, first ? first : save);
    // Marks the first item as active, so a menu opened from the keyboard can be confirmed at once.
    menu->setActiveAction(first ? first : save);
}

void SchedulePage::remindWhenReady(int bar) {
    guarded(window(), [&] {
        // The index is checked again because it was taken when the menu opened, and the list may
        // have been replaced since. A page without reminders or a note editor does nothing.
        if (!m_reminders || !m_noteEdit || bar < 0 || bar >= static_cast<int>(m_shown.size()))
            return;
        const ScheduleBar& b = m_shown[static_cast<size_t>(bar)];
        remindWhenRipe(m_reminders, m_noteEdit(), readyMoment(b.ready), b.name);
    });
}

// Takes the date of the calculation on show, because the picker may have been changed since; the
// picker serves only before the first calculation. Without a pictures folder the home folder is
// suggested.
QString SchedulePage::suggestedImagePath() const {
    const QDate date = m_start ? fromDateTimeValue(*m_start).date() : m_dtDate->date();
    QString dir = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    return QDir(dir).filePath(
        QStringLiteral("Время роста %1.png").arg(date.toString(QStringLiteral("yyyy-MM-dd"))));
}

void SchedulePage::saveImage() {
    guarded(window(), [&] {
        QString path = m_askSaveFile ? m_askSaveFile(this, suggestedImagePath())
                                     : askSaveFileName(this, suggestedImagePath());
        if (path.isEmpty())
            return;
        // A name typed without an ending gets .png; any other ending is kept, and the contents are
        // PNG all the same.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".png");
        // The picture shows the chart, not where the keyboard stands in it.
        ScheduleBars* bars = m_chart->bars();
        const int highlighted = bars->highlighted();
        // toPixmap draws the chart as it stands at the call, so the highlight is taken off just
        // for that and put back at once.
        bars->setHighlighted(-1);
        const QPixmap picture = m_chart->toPixmap();
        bars->setHighlighted(highlighted);
        m_chart->replot(QCustomPlot::rpQueuedReplot);
        // The picture is encoded in memory first, so an encoding error is reported before the
        // target file is opened.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, "PNG"))
            throw Error(QStringLiteral("Не удалось сохранить картинку «%1».").arg(path));
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // save leaves an existing picture as it was. Comparing the written size also catches a
        // short write.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.flush()) {
            // Read before cancelWriting, so the message gives the reason the write failed.
            const QString reason = file.errorString();
            file.cancelWriting();
            throw Error(QStringLiteral("Не удалось сохранить картинку «%1»: %2").arg(path, reason));
        }
        // The replacement itself can still fail after every byte was written, so commit is checked
        // separately.
        if (!file.commit())
            throw Error(QStringLiteral("Не удалось сохранить картинку «%1»: %2")
                            .arg(path, file.errorString()));
    });
}

void SchedulePage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Inside a page control the page takes that control's colours.
    if (event->type() == QEvent::PaletteChange) {
        // The chart holds its own copies of the brush and the colours, so a new palette reaches it
        // only when they are set again.
        m_chart->setBackground(palette().window());
        applyAxisColours(m_chart, m_title, palette());
    }
}

void SchedulePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout is used: the chart is stretched over the whole page, while the pickers and the
    // button keep the places set in the constructor.
    m_chart->setGeometry(rect());
}

} // namespace tillmark
