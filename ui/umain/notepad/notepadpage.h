// SPDX-License-Identifier: GPL-3.0-or-later
// The notepad page "Блокнот": the pending reminders with their add / edit / delete commands on
// the left, the free-text memo on the right; also the box in which a fired reminder shows.
#pragma once

#include "common/pagecontext.h"
#include "reminders/reminderpresenter.h"

#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>

class QPlainTextEdit;
class QSplitter;
class QTableView;
class QToolButton;

namespace tillmark {

class DesktopNotifier;
class ReminderModel;
class Reminders;
class TfmNoteEdit;

/** The page TabSheet2. Its commands only run the reminder dialog and pass its values to the
 *  reminders; the grid shows the reminder table and moves its current row. As a presenter it
 *  shows a fired reminder's text in a modal information box over the page's window; whoever
 *  makes it the reminders' presenter need not undo that, as the page does when it goes.
 *
 *  Either the reminders or the page may be destroyed first. */
class NotepadPage final : public QWidget, public ReminderPresenter {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 704;
    static constexpr int kDesignHeight = 417;
    static constexpr int kToolBarHeight = 29;
    static constexpr int kGridWidth = 337;
    /** Display widths of the grid's fields, in widths of the digit zero. */
    static constexpr int kDateDisplayWidth = 18;
    static constexpr int kNoteDisplayWidth = 255;
    /** The window keys of the three commands, while the page is shown. */
    static constexpr QKeyCombination kAddKey{Qt::CTRL, Qt::Key_N};
    static constexpr QKeyCombination kEditKey{Qt::CTRL, Qt::Key_E};
    static constexpr QKeyCombination kDeleteKey{Qt::CTRL | Qt::SHIFT, Qt::Key_Delete};

    /** Of the context it uses the reminders, the formats (the due moments' text form in the
     *  grid), the notifier and the reminder dialog, which the commands ask for each time they
     *  run it; without one (also once it has been destroyed) they do nothing. The edit and
     *  delete buttons start enabled until the reminders first update them at start-up; a page
     *  made after that shows the state they last gave. */
    explicit NotepadPage(const PageContext& context, QWidget* parent = nullptr);
    ~NotepadPage() override;

    /** The memo's text with its lines separated by CR LF, exactly as the memo holds it: no line
     *  break added after the last line, a final line break kept. */
    QString memoText() const;
    /** Replaces the memo's text; CR LF, lone CR and lone LF each become one line break. */
    void setMemoText(const QString& text);

    /** Add command: presets the dialog from the reminders, runs it and hands its result over. */
    void btAddClick();
    /** Edit command on the current row: the reminder is identified before the dialog opens, so
     *  the result goes to it even when other reminders fire meanwhile. */
    void btEditClick();
    /** Delete command on the current row, without confirmation. */
    void btDeleteClick();
    /** Enables or disables the edit and delete buttons; the add button stays enabled. */
    void provbuttons(bool enabled);

    /** At most this many reminder boxes are open at once, each a nested event loop on the
     *  stack; the reminders that fire meanwhile wait for a box in firing order. */
    static constexpr int kMaxOpenReminderBoxes = 32;

    /** Tells the desktop at once (when there is a notifier), then shows a fired reminder's text
     *  in a modal information box and returns after OK, and its notification is withdrawn. While
     *  kMaxOpenReminderBoxes boxes are open, returns at once instead: the text waits and its
     *  box opens, in firing order, as soon as one of the open boxes closes. */
    void showReminder(const QString& text) override;

    /** The page's widgets and model; all but Memo are seams for tests, which drive the page
     *  through them. */
    QWidget* ToolBar2() const { return m_toolBar; }
    QToolButton* btAdd() const { return m_btAdd; }
    QToolButton* btEdit() const { return m_btEdit; }
    QToolButton* btDelete() const { return m_btDelete; }
    QTableView* dbgDzin() const { return m_dbgDzin; }
    QSplitter* Splitter1() const { return m_splitter; }
    QPlainTextEdit* Memo() const { return m_memo; }
    ReminderModel* dsDzin() const { return m_model; }

private:
    void buildToolBar();
    /** The reminder dialog for one command; null when there is none. */
    TfmNoteEdit* dialog() const;
    /** Opens the boxes of waiting reminders, one after the other, while there is room. */
    void showWaitingReminders();
    void showCurrentRow(int index);
    void gridCurrentRowChanged(int row);

    QPointer<Reminders> m_reminders;
    std::function<TfmNoteEdit*()> m_noteEdit;
    DesktopNotifier* m_notifier = nullptr;
    /** A fired reminder whose box has not opened yet, and its desktop notification. */
    struct WaitingReminder {
        QString text;
        quint64 notification = 0;
    };
    std::deque<WaitingReminder> m_waiting;
    int m_openBoxes = 0;
    ReminderModel* m_model = nullptr;
    QWidget* m_toolBar = nullptr;
    QToolButton* m_btAdd = nullptr;
    QToolButton* m_btEdit = nullptr;
    QToolButton* m_btDelete = nullptr;
    QTableView* m_dbgDzin = nullptr;
    QSplitter* m_splitter = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    /** Set while the grid is moved to the table's current row, so that it is not taken for a
     *  choice of the user. */
    bool m_showingCurrent = false;
};

} // namespace tillmark
