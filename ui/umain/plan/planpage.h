// SPDX-License-Identifier: GPL-3.0-or-later
// The page "Что посадить": for a player who comes back to the field every N hours, which of the
// visible crops earns most per square and day, when each would be ripe if planted now and at
// which visit it is taken, and a reminder for either moment from a row's menu.
#pragma once

#include "base/clock/localclock.h"
#include "base/formatsettings.h"
#include "common/pagecontext.h"
#include "crops/settings.h"

#include <QPointer>
#include <QTableView>
#include <QWidget>
#include <functional>

class QLabel;
class QMenu;
class QSpinBox;
class QTimer;

namespace tillmark {

class CropTable;
class PlanModel;
class Reminders;
class TfmNoteEdit;

/** The plan's grid: shows rows, never edits them. Whole rows are selected; Tab leaves it. Its
 *  menu comes with a right click on a row, the Menu key or Shift+F10 (for the current row). */
class PlanGrid final : public QTableView {
    Q_OBJECT
public:
    explicit PlanGrid(QWidget* parent = nullptr);
    /** Column widths that fit the titles and the texts, for the present font. */
    void applyMetrics();
    void keyboardSearch(const QString&) override {}

Q_SIGNALS:
    /** The menu is asked for at `globalPos`, for a row of the model (-1 beside the rows). */
    void menuRequested(int row, const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void requestKeyboardMenu();
};

/** The page TabSheet5. Reads the crop table, the settings and the clock of its context;
 *  works the plan out when it is shown and, while it is shown, whenever the visit interval, a
 *  price, the visible crops or the settings change, and for the moments every minute and when a
 *  row's menu opens. */
class PlanPage final : public QWidget {
    Q_OBJECT
public:
    /** How often the ready moments follow the clock while the page is shown. */
    static constexpr int kClockRefreshMs = 60'000;

    /** A row's reminder goes to the context's reminders, through its reminder dialog; without
     *  the dialog (or once either is destroyed) the menu's commands do nothing. */
    explicit PlanPage(const PageContext& context, QWidget* parent = nullptr);
    ~PlanPage() override;

    /** The settings were changed: the plan follows them. */
    void settingsChanged();

    /** Opens the menu of a row (-1: none, and no menu) at `globalPos`, after working the plan
     *  out from the present moment, so that its commands offer the moments the row shows. */
    void showMenu(int row, const QPoint& globalPos);
    /** "Напомнить, когда созреет" for a row: the reminder dialog preset with the ready moment
     *  the row shows and the text "Созрела: " with its name. */
    void remindWhenReady(int row);
    /** "Напомнить к сбору" for a row: the reminder dialog preset with the moment of the visit
     *  that takes the crop, as the row shows it, and the text "Собрать " with its name. */
    void remindAtHarvest(int row);

    /** The page's widgets and model: seams for tests, which drive the page through them. */
    QSpinBox* edHours() const { return m_edHours; }
    PlanGrid* dbgPlan() const { return m_grid; }
    PlanModel* dsPlan() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    /** Works the plan out now when the page is shown; a hidden one does at its next showing. */
    void planChanged();
    void recalculate();
    void describeGrid();
    /** The plan's row of a crop (list index in the table), -1 when it has none. */
    int rowOfCrop(int crop) const;
    void remindOf(int row, bool atVisit);

    const CropTable& m_table;
    QPointer<Reminders> m_reminders;
    std::function<TfmNoteEdit*()> m_noteEdit;
    PlanModel* m_model = nullptr;
    QLabel* m_label = nullptr;
    QSpinBox* m_edHours = nullptr;
    PlanGrid* m_grid = nullptr;
    QTimer* m_clockTimer = nullptr;
    /** The crop (list index in the table) of the grid's current row, kept over a new order. */
    int m_currentCrop = -1;
};

} // namespace tillmark
