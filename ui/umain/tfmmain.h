// SPDX-License-Identifier: GPL-3.0-or-later
// TfmMain: the program's main window. Toolbar with the settings button and the watering/research
// strip, the page control with its five pages, the link strip; owns the settings record, the crop
// table mdMain, the crop pictures ilMain and the crop grid's sort state. Runs the start-up load on
// its first activation and the close sequence when it closes.
#pragma once

#include "base/clock/localclock.h"
#include "base/formatsettings.h"
#include "base/programfolder.h"
#include "common/croppictures.h"
#include "common/desktopnotifier.h"
#include "common/pagecontext.h"
#include "common/soundeffectplayer.h"
#include "crops/croptable.h"
#include "crops/settings.h"
#include "reminders/notesstore.h"
#include "reminders/reminderpresenter.h"
#include "reminders/reminders.h"
#include "reminders/timerlist.h"
#include "umain/closesequence.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;
class QTabWidget;
class QToolButton;

namespace tillmark {

class Autosave;
class CropGrid;
class LinkStrip;
class NotepadPage;
class OrderPage;
class PlanPage;
class SchedulePage;
class TfmNoteEdit;
class TfmPref;

/** The reminders' presenter from start to end: a fired reminder shows in the notepad page's box,
 *  the page being built for it when not yet. */
class TfmMain : public QMainWindow, private ReminderPresenter {
    Q_OBJECT
public:
    /** Where the run stands: the close writes files only after a completed load. */
    enum class StartupState {
        Created, ///< not yet activated; nothing read
        Loading, ///< the start-up load is running
        Running, ///< the load completed
        Failed,  ///< a step of the load failed; nothing will be written
        Closed,  ///< the close sequence ran (or the run ended without it)
    };
    Q_ENUM(StartupState)

    /** Page indices of PageControl1, in the order of the tabs. */
    enum Page { CropPage = 0, NotepadPage = 1, PlanPage = 2, OrderPage = 3, SchedulePage = 4 };
    static constexpr int kPageCount = 5;
    /** Crop rows from which a title click's sort shows the busy pointer: a sort by a text then
     *  takes half a frame or more (8 ms at 20,000 rows, 40 ms at 100,000 on a desktop machine). */
    static constexpr int kBusySortRows = 20000;

    /** folders: where the program's files lie (a single folder for all of them converts);
     *  fs: number and date formats. */
    explicit TfmMain(ProgramFolders folders, FormatSettings fs = FormatSettings::fromSystem(),
                     QWidget* parent = nullptr);
    ~TfmMain() override;

    /** Makes the settings dialog that btPrefClick runs; called once, at the first click. */
    void setPrefDialog(std::function<TfmPref*()> make) { m_makePref = std::move(make); }
    /** Makes the reminder dialog that the pages' reminder commands run; called once, when the
     *  first of them needs it. */
    void setNoteEditDialog(std::function<TfmNoteEdit*()> make) { m_makeNoteEdit = std::move(make); }

    /** Why the window could not be created (the sound file "Beep.wav" does not open); empty when
     *  it was. The program then shows it and ends before reading anything. */
    const QString& creationError() const { return m_creationError; }

    const FormatSettings& formatSettings() const { return m_fs; }
    Settings& settings() { return m_settings; }
    CropTable& mdMain() { return m_mdMain; }
    const CropPictures& ilMain() const { return m_ilMain; }
    StartupState startupState() const { return m_state; }
    bool SortDesc() const { return m_sortDesc; }
    int SortCol() const { return m_sortCol; }

    QTabWidget* PageControl1() const { return m_pageControl; }
    /** The five pages, in order: "Данные", "Блокнот", "Что посадить", "Покупки симов", "Время
     *  роста". The crop page is built with the window; the others when first shown or asked for
     *  here (which builds them), and then show what the start-up has given them so far. */
    QWidget* page(Page p);
    CropGrid* dbgMain() const { return m_dbgMain; }
    tillmark::NotepadPage* notepad();
    tillmark::PlanPage* planPage();
    tillmark::OrderPage* orderPage();
    tillmark::SchedulePage* schedulePage();
    Reminders& reminders() { return m_reminders; }

    /** Refreshes the toolbar strip (watering bonus, research pictures and percents) from the
     *  settings. */
    void PanelRefresh();
    /** Recomputes the profitability of every visible crop. */
    void RecalcRefresh();
    /** Runs the settings dialog and applies what it returns. */
    void btPrefClick();
    /** Sorts the crop table for a title click at a grid position (0 = leftmost) whose column
     *  shows `field`; that title then shows the direction just sorted in. */
    void dbgMainTitleBtnClick(int position, CropField field);
    /** The about box: version, licence, libraries, program directory (F1, or a click on the
     *  version label). */
    void showAbout();

    /** The close sequence (see CloseSequence) without closing the window, after a completed
     *  load; nothing to write otherwise. True when the run may end. */
    bool FormClose();
    /** A stop signal (SIGTERM, SIGINT, SIGHUP), see CloseSequence::stopRequested. True when the
     *  program may end now: the close succeeded, or nothing was to be saved. */
    bool stopRequested() { return m_close.stopRequested(); }
    /** Writes what the close writes, without closing (the session's commit-data request; see
     *  CloseSequence::writeBack). True when written or when nothing is to be written. After a
     *  rescue copy the run writes nothing more. */
    bool writeBack(bool interactive = true);
    /** For a quit that does not come through the close box: runs the close sequence unless a
     *  close already did. */
    void saveOnQuit();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    // Start-up and close steps that other pages contribute; each is called at its position in
    // the fixed order and may raise Error, which stops the sequence.

    /** Start-up step 6: the order page's result header. */
    virtual void startupOrderPage();
    /** Start-up step 7: the schedule page's pickers. */
    virtual void startupSchedulePage();
    /** Start-up step 8: the memo and the reminders (NextNoteID, timers, provbuttons). */
    virtual void LoadNotes();
    /** Close step 2: the reminder files and the memo. */
    virtual void SaveNotes();

private:
    void FormActivate();
    void buildToolBar(QWidget* bar);
    /** Ctrl+Tab / Ctrl+PageDown and back between the pages; F6 / Shift+F6 between the toolbar,
     *  the current page and the link strip. */
    void buildKeyboardCommands();
    void switchPage(int step);
    void moveFocusArea(int step);
    void fitIntoScreen();
    void onTitleClicked(int logicalIndex);
    void endProgram();
    /** The reminder dialog, made at the first call; null when no maker was given. */
    TfmNoteEdit* fmNoteEdit();
    /** What a page is made with. */
    PageContext pageContext();
    /** Builds a page's content unless it exists, and gives it what the start-up has done. */
    void buildPage(Page p);
    /** After a switch to a page just built: the focus into it, where the switch would have put
     *  it had the page been there. */
    void focusIntoBuiltPage(Page p);
    /** Puts a page's content into its tab, in a scroll area. */
    void fillPage(Page p, QWidget* content);
    /** The memo's text, from the notepad page or, before it is built, as it was read. */
    QString memoText() const;

    void showReminder(const QString& text) override;
    /** What the close writes: SavePrices of the crop table (the crop grid's titles then show
     *  the crop-id order it leaves the rows in, whether or not the write succeeded), SaveNotes,
     *  the notes of a rescue copy; an abandoned close sets the autosave's wait again. */
    CloseSequence::Hooks closeHooks();
    /** After a completed load: the reminders it dropped as due, in one box and one desktop
     *  notification, which is withdrawn when the box closes; nothing when there were none. Their
     *  drop is a change of the notes, so the autosave removes their files as the box shows. */
    void showMissedReminders();
    /** After a completed load: every change of a price, the settings, a reminder or the memo is
     *  written a few seconds later (see Autosave), while the run may write. */
    void connectAutosave();
    /** Connects the memo of a built notepad page to the autosave, once both exist. */
    void autosaveMemo();

    // Where each of the program's files lives; `files` is the folder of those it writes.
    ProgramFolders m_folders;
    FormatSettings m_fs;
    Settings m_settings;
    CropTable m_mdMain;
    CropPictures m_ilMain;
    bool m_sortDesc = false;
    int m_sortCol = 0;
    StartupState m_state = StartupState::Created;
    bool m_shownOnce = false;
    bool m_refitWithFrame = false;
    Autosave* m_autosave = nullptr;
    TfmPref* m_fmPref = nullptr;
    std::function<TfmPref*()> m_makePref;
    TfmNoteEdit* m_fmNoteEdit = nullptr;
    std::function<TfmNoteEdit*()> m_makeNoteEdit;
    QString m_creationError;

    // Reminders: the clock, the sound and the timer list outlive the reminder table that uses
    // them (members die in reverse order).
    SystemLocalClock m_clock;
    SoundEffectPlayer m_sound;
    DesktopNotifier m_notifier;
    TimerList m_tlTimers;
    Reminders m_reminders;

    // What the start-up gave the pages that were not built yet.
    bool m_orderPageStarted = false;
    std::optional<DateTimeValue> m_scheduleStart;
    QString m_memo;
    // The reminders the load dropped as due, until the window has told of them.
    std::vector<MissedReminder> m_missed;
    CloseSequence m_close{m_folders.files, closeHooks(), m_clock, this};

    QWidget* m_toolBar = nullptr;
    LinkStrip* m_linkStrip = nullptr;
    std::array<QScrollArea*, kPageCount> m_pageScrolls{};
    QToolButton* m_btPref = nullptr;
    QLabel* m_lbPoliv = nullptr;
    std::array<QLabel*, 3> m_imR{};
    std::array<QLabel*, 3> m_lbR{};
    QTabWidget* m_pageControl = nullptr;
    std::array<QWidget*, kPageCount> m_pages{};
    CropGrid* m_dbgMain = nullptr;
    tillmark::NotepadPage* m_notepad = nullptr;
    tillmark::PlanPage* m_planPage = nullptr;
    tillmark::OrderPage* m_orderPage = nullptr;
    tillmark::SchedulePage* m_schedulePage = nullptr;
};

} // namespace tillmark
