// The schedule page "Время роста": a date-time bar chart of when the long-growing crops would be
// ready if planted at the picked moment.
#pragma once

#include "base/clock/localclock.h"
#include "base/formatsettings.h"
#include "crops/settings.h"
#include "orders/schedule.h"

#include <QWidget>

class QCPBars;
class QCPTextElement;
class QCustomPlot;
class QDateEdit;
class QPushButton;
class QTimeEdit;

namespace tillmark {

class CropTable;

/** The page TabSheet4: the chart fills the page, the pickers and the button sit over its top left
 *  corner. The schedule is the core's (CalcSchedule); the page draws its bars as they are made.
 *  Until the first calculation the chart holds no bars and its axes range by themselves; from
 *  then on every calculation sets the date axis to the new window.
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

    /** settings: read by each calculation (research and watering); clock: "now" for the
     *  pickers at start-up. */
    SchedulePage(CropTable& table, const Settings& settings, const LocalClock& clock,
                 const FormatSettings& fs, QWidget* parent = nullptr);
    ~SchedulePage() override;

    /** Start-up step: both pickers show the current date and time. */
    void initAtStartup();

    /** "Расчет": removes every bar, sets the date axis to the window of the picked moment and
     *  adds each bar as the schedule makes it. An error stops it with the bars made so far shown,
     *  reported in the default error box. */
    void btTimeClick();

    QCustomPlot* Chart() const { return m_chart; }
    QDateEdit* dtDate() const { return m_dtDate; }
    QTimeEdit* dtTime() const { return m_dtTime; }
    QPushButton* btTime() const { return m_btTime; }
    QCPTextElement* chartTitle() const { return m_title; }

    /** The bars now drawn, lowest first. */
    QList<QCPBars*> bars() const;
    /** The bars of the last calculation as the schedule made them. */
    const std::vector<ScheduleBar>& shownBars() const { return m_shown; }

    /** Seconds since the Unix epoch of a date-time value: the chart's key unit. */
    static double chartSeconds(DateTimeValue value);

Q_SIGNALS:
    /** A calculation has been drawn (also one that an error stopped). */
    void calculated();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void addBar(const ScheduleBar& bar, double base);

    CropTable& m_table;
    const Settings& m_settings;
    const LocalClock& m_clock;
    FormatSettings m_fs;
    std::vector<ScheduleBar> m_shown;

    QCustomPlot* m_chart = nullptr;
    QCPTextElement* m_title = nullptr;
    QDateEdit* m_dtDate = nullptr;
    QTimeEdit* m_dtTime = nullptr;
    QPushButton* m_btTime = nullptr;
};

} // namespace tillmark
