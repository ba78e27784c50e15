// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule page "Время роста": a date-time bar chart of when the long-growing crops would be
// ready if planted at the picked moment.
#pragma once

#include "base/clock/localclock.h"
#include "base/formatsettings.h"
#include "common/pagecontext.h"
#include "crops/settings.h"
#include "orders/schedule.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QCPItemText;
class QCPTextElement;
class QDateEdit;
class QPushButton;
class QTimeEdit;

namespace tillmark {

class CropTable;
class Reminders;
class ScheduleBars;
class ScheduleChart;
class TfmNoteEdit;

/** The page TabSheet4: the chart fills the page, the pickers and the button sit over its top left
 *  corner. The schedule is the core's (CalcSchedule); the page collects its bars as they are
 *  made and draws them when it ends. Until the first calculation the chart holds no bars and its
 *  date axis shows the coming nine days from now; from then on every calculation sets the date
 *  axis to the new window. A calculation that charts nothing says so in the plot area.
 *
 *  The chart's menu (a right click, or the Menu key / Shift+F10 on the keyboard's bar) offers a
 *  reminder for the moment a bar's crop is ready (through the reminder dialog, as the add
 *  command does) and saving the chart as a PNG picture.
 *
 *  The crop table, the settings and the clock are its owner's and must outlive the page. */
class SchedulePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 704;
    static constexpr int kDesignHeight = 417;
    /** Thickness of a bar, as a share of the distance between positions. */
    static constexpr double kBarThickness = 0.85;
    /** Length of the line from a bar's end to its mark, in pixels. */
    static constexpr int kMarkLine = 5;

    /** Of the context: the settings, read by each calculation (research and watering); the
     *  clock, "now" for the pickers at start-up; the reminders and the reminder dialog that
     *  "Напомнить, когда созреет" adds through (without the dialog, or once either is
     *  destroyed, the menu item does nothing). */
    explicit SchedulePage(const PageContext& context, QWidget* parent = nullptr);
    ~SchedulePage() override;

    /** Start-up step: both pickers show the current date and time, the date axis the coming
     *  days. */
    void initAtStartup();

    /** The pickers show `at` (what the start-up step set, for a page built later). */
    void showPlantingMoment(const QDateTime& at);

    /** Asks for the file a picture is saved to, given a suggested path; empty: cancelled. */
    using SaveFileAsker = std::function<QString(QWidget* parent, const QString& suggested)>;
    /** A seam for tests: replaces the file dialog; null restores it. */
    void setSaveFileAsker(SaveFileAsker asker);

    /** "Напомнить, когда созреет" for bar i: the dialog preset with the bar's ready moment
     *  rounded up to whole seconds and "Созрела: " and the crop's name; OK adds the reminder. */
    void remindWhenReady(int bar);
    /** "Сохранить как картинку…": the chart as drawn, at its size, to a PNG file the user
     *  picks; the suggested name carries the planting date (yyyy-MM-dd). */
    void saveImage();
    /** The path suggested for the picture. */
    QString suggestedImagePath() const;
    /** The bar's hover text: the crop, its effective growth time and its ready moment. */
    QString barToolTip(int bar) const;
    /** A seam for tests: the text shown in the plot area when the last calculation charted
     *  nothing; empty otherwise. */
    QString emptyNotice() const;
    /** A bar's ready moment rounded up to whole seconds, so a reminder never fires early. */
    static QDateTime readyMoment(DateTimeValue ready);

    /** "Расчет": removes every bar, sets the date axis to the window of the picked moment and
     *  adds each bar as the schedule makes it. An error stops it with the bars made so far shown,
     *  reported in the default error box. */
    void btTimeClick();

    /** The page's widgets: seams for tests, which drive the page through them. */
    ScheduleChart* Chart() const { return m_chart; }
    QDateEdit* dtDate() const { return m_dtDate; }
    QTimeEdit* dtTime() const { return m_dtTime; }
    QPushButton* btTime() const { return m_btTime; }
    QCPTextElement* chartTitle() const { return m_title; }

    /** A seam for tests: the bars of the last calculation as the schedule made them. */
    const std::vector<ScheduleBar>& shownBars() const { return m_shown; }

    /** Seconds since the Unix epoch of a date-time value: the chart's key unit. */
    static double chartSeconds(DateTimeValue value);
    /** chartSeconds for many values, converting each half hour of local time once. */
    class ChartSeconds {
    public:
        double operator()(DateTimeValue value);

    private:
        QHash<long long, double> m_bucketStarts;
    };

Q_SIGNALS:
    /** A seam for tests: a calculation has been drawn (also one that an error stopped). */
    void calculated();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void finishCalculation(bool completed);
    void showComingDays();
    void showMenu(int bar, const QPoint& globalPos);

    CropTable& m_table;
    const Settings& m_settings;
    const LocalClock& m_clock;
    FormatSettings m_fs;
    std::vector<ScheduleBar> m_shown;
    /** The planting moment of the last calculation (none before the first). */
    std::optional<DateTimeValue> m_start;
    QPointer<Reminders> m_reminders;
    std::function<TfmNoteEdit*()> m_noteEdit;
    SaveFileAsker m_askSaveFile;

    ScheduleChart* m_chart = nullptr;
    QCPTextElement* m_title = nullptr;
    QCPItemText* m_notice = nullptr;
    QDateEdit* m_dtDate = nullptr;
    QTimeEdit* m_dtTime = nullptr;
    QPushButton* m_btTime = nullptr;
};

} // namespace tillmark
