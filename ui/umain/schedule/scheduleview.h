// What the main window asks of its schedule page "Время роста". The page and its chart live in a
// library of their own beside the executable, so that the chart library and the printing support
// it brings load when the page is first built, not with the program.
#pragma once

#include "base/clock/localclock.h"
#include "base/formatsettings.h"
#include "crops/settings.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

namespace tillmark {

class CropTable;
class Reminders;
class TfmNoteEdit;

class ScheduleView : public QWidget {
public:
    using QWidget::QWidget;

    /** Start-up step: both pickers show the current date and time, the date axis the coming
     *  days. */
    virtual void initAtStartup() = 0;
    /** The reminders and the dialog that a bar's reminder is added through. */
    virtual void setReminders(Reminders* reminders) = 0;
    virtual void setNoteEditDialog(TfmNoteEdit* dialog) = 0;
    /** The pickers show `at` (what the start-up step set, for a page built later). */
    virtual void showPlantingMoment(const QDateTime& at) = 0;
};

/** Makes the page; the table, the settings and the clock must outlive it. */
using SchedulePageMaker = ScheduleView* (*)(CropTable& table, const Settings& settings,
                                            const LocalClock& clock, const FormatSettings& fs,
                                            QWidget* parent);

/** Called by the schedule library as it is loaded (also when a program links it). */
void registerSchedulePageMaker(SchedulePageMaker maker);

/** The file name of the schedule library, without the platform's prefix and suffix. */
inline QString scheduleLibraryName() {
    return QStringLiteral("tillmark-schedule");
}

/** The page maker, loading the schedule library from `folder` the first time it is asked for
 *  (unless it is in the program already). Null when the library cannot be loaded, with the
 *  reason in `error`. */
SchedulePageMaker schedulePageMaker(const QString& folder, QString& error);

} // namespace tillmark
