// SPDX-License-Identifier: GPL-3.0-or-later
// The notepad page: its layout, the buttons and their enabled state, the reminder grid (no
// header, no editing, the due moment's text form, the current row both ways), the commands
// driven through the real reminder dialog, reminders firing into boxes (also nested ones), and
// the memo's text through LoadNotes / SaveNotes.
#include "base/datetimetext.h"
#include "common/messagebox.h"
#include "common/soundeffectplayer.h"
#include "crops/croptable.h"
#include "reminderfakes.h"
#include "reminders/reminders.h"
#include "uitestsupport.h"
#include "umain/notepad/notepadpage.h"
#include "umain/notepad/remindermodel.h"
#include "unoteedit/tfmnoteedit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace tillmark;
using namespace tillmark::test;

namespace {

// Noon on a fixed day, so expected texts can be written out: 30 seconds ahead is 12:00:30 on the
// same date, 12 hours ahead is exactly midnight of 11.01.2030, and anything dated 09.01.2030 has
// already passed.
const QDateTime kStart(QDate(2030, 1, 10), QTime(12, 0));

/** A page over reminders on fake time, with the reminder dialog. */
struct Rig {
    // The page is built in the body, not the initializer list, because context() reads members
    // such as table and settings, which must all exist by then.
    Rig() : list(time.elapsed, time.driver), rem(fs, time.wall, sound, list), dialog(fs) {
        page = std::make_unique<NotepadPage>(context());
        // Without a presenter a reminder that fires has no page to show its box on, so this has to
        // come before a test lets time run.
        rem.setPresenter(page.get());
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            qWarning("the page was not exposed");
    }
    /** The page's context: the reminders on fake time, the dialog while it lives. */
    PageContext context() {
        // The dialog is handed over as a callback that reads a QPointer, so once the dialog is
        // destroyed the callback gives null instead of a dangling pointer.
        return PageContext{
            table, settings, time.wall, fs, rem, nullptr, [d = QPointer<TfmNoteEdit>(&dialog)] {
                return d.data();
            }};
    }
    QDateTime now() const { return time.wall.dateTime(); }
    /** Adds a reminder directly, without the dialog. */
    void add(int secondsAhead, const QString& text) {
        // The date and the time are both taken from the sum, so an offset that crosses midnight
        // moves the date too: 12 hours from the start is 11.01.2030 at 0:00:00.
        const QDateTime at = now().addSecs(secondsAhead);
        // A failed check here marks the test as failed but returns only from add; the calling test
        // goes on to its next line.
        QVERIFY(rem.addReminder(ReminderInput{at.date(), at.time(), text}));
    }
    // The texts come in the table's row order, so comparing the whole list checks the order of the
    // reminders as well as their content.
    QStringList notes() const {
        QStringList out;
        for (int i = 0; i < rem.mdDzin().rowCount(); ++i)
            out << rem.mdDzin().row(i).fNote;
        return out;
    }
    /** The rows the grid selects. */
    QList<int> selectedRows() const {
        QList<int> rows;
        // selectedRows() gives one index for each row whose cells are all selected, so a selected
        // row counts once, not once per column.
        for (const QModelIndex& i : page->dbgDzin()->selectionModel()->selectedRows())
            rows << i.row();
        return rows;
    }
    /** Clicks btAdd or btEdit and, inside the dialog's loop, runs act. */
    bool command(QToolButton* button, const std::function<void(TfmNoteEdit&)>& act) {
        // The click is passed as a callable because it does not return until the dialog's own loop
        // ends. So each act closes the dialog, by confirming or cancelling. The result is false
        // when the exchange did not run as planned, which is why callers check it.
        return withModal<TfmNoteEdit>(
            dialog, [&] { QTest::mouseClick(button, Qt::LeftButton); }, act);
    }

    // The order of the members matters. They are constructed from top to bottom and destroyed from
    // bottom to top, so the settings, the clock, the sound and the timer list exist before the
    // reminders that refer to them, and the page, declared last, goes first.
    FormatSettings fs = FormatSettings::russian();
    // Time stands still until a test calls advance, which takes milliseconds: a reminder added 10
    // seconds ahead fires during advance(10'000).
    FakeTime time{kStart};
    FakeSoundPlayer sound;
    TimerList list;
    Reminders rem;
    TfmNoteEdit dialog;
    CropTable table{fs};
    Settings settings;
    // Held by pointer so that a test can destroy the page while the reminders live on.
    std::unique_ptr<NotepadPage> page;
};

// Sets the due moment, replaces the text and confirms with Return in the note field. It serves
// adding and editing alike, and it does not check that the dialog accepted the input.
void fillAndConfirm(TfmNoteEdit& d, const QDateTime& due, const QString& text) {
    d.dtDate()->setDate(due.date());
    d.dtTime()->setTime(due.time());
    // When a reminder is edited the field already holds its text; typing without clearing would
    // join the new text to the old.
    d.edNote()->clear();
    d.edNote()->setFocus();
    typeText(d.edNote(), text);
    QTest::keyClick(d.edNote(), Qt::Key_Return);
}

// Both sides of a comparison need the same pixel format, because QImage treats images of different
// formats as unequal even when they look the same. The callers convert the picture files to this
// format too.
QImage iconImage(const QToolButton* b, QIcon::Mode mode) {
    return b->icon()
        .pixmap(QSize(16, 16), mode)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Finds an open message box by its text, or gives null. With boxes nested inside each other the
// text tells them apart, and the visibility check skips a box that is closed but not yet
// destroyed.
QMessageBox* openBox(const QString& text) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && box->isVisible() && box->text() == text)
            return box;
    }
    return nullptr;
}

} // namespace

// The tests build their own objects, so what carries over from one to the next is the static state
// of MessageBox: whether boxes are answered automatically, the hook run while one is open and the
// list of shown texts. init and cleanup put that state back.
class TestNotepadPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With automatic answers a box does not wait for a click; its kind and text are recorded
    // instead, and takeShown hands them over in the form "information: text".
    void initTestCase() { MessageBox::setAutoAnswer(true); }
    // Drops texts a previous test left unread, for example the box of a reminder it let fire
    // without looking at it.
    void init() { MessageBox::takeShown(); }
    // QtTest calls this after a failed test too, so a test that turned automatic answers off and
    // then stopped early does not leave the next one waiting on a box.
    void cleanup() {
        MessageBox::setAutoAnswer(true);
        MessageBox::setWhileOpen(nullptr);
    }

    // --- layout and buttons ---

    void thePageIsLaidOutAsDesigned() {
        Rig rig;
        NotepadPage& page = *rig.page;
        QCOMPARE(page.objectName(), QStringLiteral("TabSheet2"));
        page.resize(704, 417);
        // The layout settles only when events are processed, hence the retrying comparison; once
        // it holds, the geometry below can be read directly.
        QTRY_COMPARE(page.ToolBar2()->height(), 29);
        // The buttons stand side by side without gaps: 8 + 23 = 31 and 31 + 23 = 54.
        QCOMPARE(page.btAdd()->geometry(), QRect(8, 2, 23, 22));
        QCOMPARE(page.btEdit()->geometry(), QRect(31, 2, 23, 22));
        QCOMPARE(page.btDelete()->geometry(), QRect(54, 2, 23, 22));
        QCOMPARE(page.dbgDzin()->width(), 337);
        QCOMPARE(page.dbgDzin()->x(), 0);
        QCOMPARE(page.Splitter1()->y(), 29);
        // QRect::right() is left + width - 1, so a memo flush with the edge of a page 704 wide
        // ends at 703.
        QCOMPARE(page.Memo()->geometry().right(), page.width() - 1);
        QVERIFY(page.Memo()->x() > page.dbgDzin()->geometry().right());

        // Widening the page widens the memo; the grid keeps its width.
        page.resize(904, 417);
        QTRY_COMPARE(page.Memo()->geometry().right(), 903);
        QCOMPARE(page.dbgDzin()->width(), 337);
        // Moving the splitter changes the grid's width.
        page.Splitter1()->setSizes({200, 701});
        QCOMPARE(page.dbgDzin()->width(), 200);
    }

    void theMemoWrapsAtItsEdgeWithoutScrollBarsInCourier() {
        Rig rig;
        QPlainTextEdit* memo = rig.page->Memo();
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // pixelSize() is -1 for a font set in points, so this also checks that the size is given
        // in pixels and does not depend on the screen's resolution.
        QCOMPARE(memo->font().pixelSize(), 11);
        QCOMPARE(memo->font().families().value(0), QStringLiteral("Courier"));
        // QFontInfo describes the font the system really picked. Where Courier is not installed,
        // the substitute must still be fixed pitch.
        QVERIFY(QFontInfo(memo->font()).fixedPitch());
        // A long line wraps instead of scrolling sideways.
        rig.page->setMemoText(QString(500, QLatin1Char('x')));
        // The 500 letters contain no blank, so wrapping at words alone would not be enough: the
        // line has to break inside the run to stay within the viewport.
        QTRY_VERIFY(memo->document()->documentLayout()->documentSize().width() <=
                    memo->viewport()->width());
        QVERIFY(memo->document()->firstBlock().layout()->lineCount() > 1);
    }

    void theButtonsShowTheirHintsAndPictures_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("key");
        QTest::newRow("add") << QStringLiteral("btAdd") << QStringLiteral("Добавить")
                             << QStringLiteral("add") << QStringLiteral("Ctrl+N");
        QTest::newRow("edit") << QStringLiteral("btEdit") << QStringLiteral("Изменить")
                              << QStringLiteral("edit") << QStringLiteral("Ctrl+E");
        QTest::newRow("delete") << QStringLiteral("btDelete") << QStringLiteral("Удалить")
                                << QStringLiteral("delete") << QStringLiteral("Ctrl+Shift+Del");
    }
    void theButtonsShowTheirHintsAndPictures() {
        QFETCH(QString, button);
        QFETCH(QString, hint);
        QFETCH(QString, picture);
        QFETCH(QString, key);
        Rig rig;
        // Found by object name, so the data rows can name the button as text.
        auto* b = rig.page->findChild<QToolButton*>(button);
        QVERIFY(b);
        // The hint names the command's key; a screen reader hears the hint as its name.
        QCOMPARE(b->toolTip(), QStringLiteral("%1 (%2)").arg(hint, key));
        QCOMPARE(b->accessibleName(), hint);
        QVERIFY(b->autoRaise());
        // One picture name stands for two resources: "add" gives add.png and add-disabled.png
        // under :/notepad.
        const QImage normal(QStringLiteral(":/notepad/%1.png").arg(picture));
        const QImage disabled(QStringLiteral(":/notepad/%1-disabled.png").arg(picture));
        QCOMPARE(normal.size(), QSize(16, 16));
        QCOMPARE(disabled.size(), QSize(16, 16));
        // If the two files were equal, the comparisons below could not tell which of them the icon
        // uses.
        QVERIFY(normal != disabled);
        QCOMPARE(iconImage(b, QIcon::Normal),
                 normal.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        // QIcon makes a greyed picture by itself when it has none for the disabled mode, so only a
        // pixel comparison shows that the file made for this mode is used.
        QCOMPARE(iconImage(b, QIcon::Disabled),
                 disabled.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    // The files are written out of order and one of them is already due. Loading must leave the
    // other three, sorted by due moment, in the table and in the grid alike.
    void aLoadedFolderFillsTheGridSortedWithOneRowSelected() {
        Rig rig;
        ProgramDir dir;
        dir.writeLines(QStringLiteral("notes/5.zmt"),
                       {QStringLiteral("12.01.2030 9:00:00"), QStringLiteral("пятый")});
        // A due line without a time means midnight, and the grid shows it again without a time.
        dir.writeLines(QStringLiteral("notes/2.zmt"),
                       {QStringLiteral("11.01.2030"), QStringLiteral("второй")});
        dir.writeLines(QStringLiteral("notes/8.zmt"),
                       {QStringLiteral("13.01.2030 18:30:00"), QStringLiteral("восьмой")});
        // Due the day before the fixed start, so this one must not reach the table.
        dir.writeLines(QStringLiteral("notes/1.zmt"),
                       {QStringLiteral("09.01.2030 9:00:00"), QStringLiteral("прошёл")});
        NotesLoad load;
        tillmark::LoadNotes(rig.rem, dir.path(), load);
        QCOMPARE(rig.notes(), (QStringList{QStringLiteral("второй"), QStringLiteral("пятый"),
                                           QStringLiteral("восьмой")}));
        const QAbstractItemModel* model = rig.page->dbgDzin()->model();
        QCOMPARE(model->rowCount(), 3);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(model->index(r, ReminderModel::NoteColumn).data().toString(), rig.notes()[r]);
        QCOMPARE(model->index(0, ReminderModel::DateColumn).data().toString(),
                 QStringLiteral("11.01.2030"));
        // Compares the selection with the table's own current index: exactly one row is selected,
        // whichever row the load made current.
        QCOMPARE(rig.selectedRows(), QList<int>{rig.rem.mdDzin().currentIndex()});
        QVERIFY(rig.page->btEdit()->isEnabled());
    }

    void theEditButtonsFollowTheReminderTable() {
        Rig rig;
        ProgramDir dir;
        // Enabled until the reminders first tell the buttons their state.
        QVERIFY(rig.page->btEdit()->isEnabled());
        NotesLoad load;
        // Loading a folder without reminders still reports the state to the buttons, and that is
        // what turns edit and delete off here.
        tillmark::LoadNotes(rig.rem, dir.path(), load);
        QVERIFY(rig.page->btAdd()->isEnabled());
        QVERIFY(!rig.page->btEdit()->isEnabled());
        QVERIFY(!rig.page->btDelete()->isEnabled());

        // A disabled button does nothing when clicked.
        QSignalSpy clicked(rig.page->btEdit(), &QToolButton::clicked);
        QTest::mouseClick(rig.page->btEdit(), Qt::LeftButton);
        QCOMPARE(clicked.count(), 0);

        // Adding a reminder through the dialog enables them.
        QVERIFY(rig.command(rig.page->btAdd(), [&](TfmNoteEdit& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Добавить новую заметку"));
            // The dialog proposes the current moment of the rig's clock, not the computer's, so it
            // can be compared exactly.
            QCOMPARE(d.date(), rig.now().date());
            QCOMPARE(d.time(), rig.now().time());
            QVERIFY(d.text().isEmpty());
            fillAndConfirm(d, rig.now().addSecs(30), QStringLiteral("Полить клубнику"));
        }));
        QCOMPARE(rig.notes(), QStringList{QStringLiteral("Полить клубнику")});
        // fDate is a DateTimeValue, so it is compared through its text form: 12:00:00 plus 30
        // seconds.
        QCOMPARE(dateTimeToText(rig.rem.mdDzin().row(0).fDate, rig.fs),
                 QStringLiteral("10.01.2030 12:00:30"));
        QVERIFY(rig.page->btEdit()->isEnabled());
        QVERIFY(rig.page->btDelete()->isEnabled());
        QVERIFY(rig.page->btAdd()->isEnabled());

        // Deleting the only one disables them again.
        QTest::mouseClick(rig.page->btDelete(), Qt::LeftButton);
        QVERIFY(rig.rem.mdDzin().isEmpty());
        QVERIFY(!rig.page->btEdit()->isEnabled());
        QVERIFY(!rig.page->btDelete()->isEnabled());
        QVERIFY(rig.page->btAdd()->isEnabled());
    }

    // The number picks the branch in the test: 0 presses Escape, 1 clicks BitBtn1, 2 closes the
    // window.
    void aCancelledAddAddsNothingAndUsesNoId_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("Escape") << 0;
        QTest::newRow("Отмена") << 1;
        QTest::newRow("the close box") << 2;
    }
    void aCancelledAddAddsNothingAndUsesNoId() {
        QFETCH(int, how);
        Rig rig;
        // One reminder is there beforehand, so the check afterwards also shows that cancelling
        // leaves existing rows alone.
        rig.add(60, QStringLiteral("уже есть"));
        // Read before and after the dialog. The two values can only be equal if reading the next
        // id does not use it up.
        const int nextId = rig.rem.NextNoteID();
        QVERIFY(rig.command(rig.page->btAdd(), [&](TfmNoteEdit& d) {
            // A moment ahead of now and a text make the input acceptable, so nothing but the
            // cancelling keeps it out of the table.
            d.dtTime()->setTime(rig.now().addSecs(30).time());
            d.edNote()->setFocus();
            typeText(d.edNote(), QStringLiteral("не нужно"));
            if (how == 0)
                QTest::keyClick(d.edNote(), Qt::Key_Escape);
            else if (how == 1)
                QTest::mouseClick(d.BitBtn1(), Qt::LeftButton);
            else
                d.close();
        }));
        QCOMPARE(rig.notes(), QStringList{QStringLiteral("уже есть")});
        QCOMPARE(rig.rem.NextNoteID(), nextId);
    }

    // The first confirmation must leave the dialog open with the typed text kept, so that
    // correcting the time alone is enough for the second one to succeed.
    void anAddForAMomentThatHasPassedIsRefusedAndCanBeFixed() {
        Rig rig;
        const int nextId = rig.rem.NextNoteID();
        const QDateTime due = rig.now().addSecs(90);
        QStringList shownWhileOpen;
        QVERIFY(rig.command(rig.page->btAdd(), [&](TfmNoteEdit& d) {
            // The dialog opens at now, which is not ahead of now.
            d.edNote()->setFocus();
            typeText(d.edNote(), QStringLiteral("Собрать клубнику"));
            // The due moment equals now here. That counts as passed, so a new reminder has to lie
            // strictly ahead.
            QTest::keyClick(d.edNote(), Qt::Key_Return);
            QVERIFY(d.isVisible());
            // Taken inside the dialog's loop, so it holds just the message of the refused attempt
            // and not anything shown after the second confirmation.
            shownWhileOpen = MessageBox::takeShown();
            QVERIFY(rig.rem.mdDzin().isEmpty());
            d.dtTime()->setTime(due.time());
            QTest::mouseClick(d.BitBtn2(), Qt::LeftButton);
        }));
        QCOMPARE(shownWhileOpen,
                 QStringList{QStringLiteral("information: Время напоминания уже прошло")});
        QCOMPARE(rig.notes(), QStringList{QStringLiteral("Собрать клубнику")});
        // The id read before the dialog goes to the accepted reminder, so the refused attempt used
        // none up.
        QCOMPARE(rig.rem.mdDzin().row(0).fid, nextId);
        QCOMPARE(fromDateTimeValue(rig.rem.mdDzin().row(0).fDate), due);
    }

    // --- the grid ---

    void theGridShowsNoHeaderAndTheDueMomentInTheFileForm() {
        Rig rig;
        rig.add(3600 * 12, QStringLiteral("в полночь")); // 11.01.2030 0:00:00
        // 5 * 60 + 7 = 307 seconds, which is 12:05:07. It is added second but due first, so it
        // must appear in row 0.
        rig.add(5 * 60 + 7, QStringLiteral("утром"));
        QTableView* grid = rig.page->dbgDzin();
        QVERIFY(grid->horizontalHeader()->isHidden());
        QVERIFY(grid->verticalHeader()->isHidden());
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->columnCount(), 2);
        const auto cell = [&](int row, int col) {
            return grid->model()->index(row, col).data().toString();
        };
        QCOMPARE(cell(0, 0), QStringLiteral("10.01.2030 12:05:07"));
        QCOMPARE(cell(0, 1), QStringLiteral("утром"));
        // Midnight is written as the date alone, as in the reminder files.
        QCOMPARE(cell(1, 0), QStringLiteral("11.01.2030"));
        QCOMPARE(cell(1, 1), QStringLiteral("в полночь"));
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(grid->showGrid());
    }

    // With a zero 6 pixels wide, for example, the columns would be 18 * 6 + 4 = 112 and 255 * 6 +
    // 4 = 1534 pixels wide.
    void theColumnsAreTheirFieldsDisplayWidthInZerosPlusFourPixels() {
        Rig rig;
        QTableView* grid = rig.page->dbgDzin();
        // Two sizes, set on a grid already shown: the widths must follow a later change of font
        // and not stay as they were when the page was built.
        for (int pixels : {11, 20}) {
            QFont font = grid->font();
            font.setPixelSize(pixels);
            grid->setFont(font);
            const int zero = QFontMetrics(grid->font()).horizontalAdvance(QLatin1Char('0'));
            QCOMPARE(grid->columnWidth(0), 18 * zero + 4);
            QCOMPARE(grid->columnWidth(1), 255 * zero + 4);
        }
        // The text column reaches far beyond the grid's edge: the grid scrolls sideways.
        rig.add(30, QStringLiteral("x"));
        // The scroll range is updated when the view lays itself out again, so the check is
        // retried.
        QTRY_VERIFY(grid->horizontalScrollBar()->maximum() > 0);
    }

    // Each row is a key that an item view might take as a command to edit, search or move. Keys
    // and modifiers are stored as int and cast back when the event is sent.
    void keysInTheGridChangeNothing_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Delete") << int(Qt::Key_Delete) << QString() << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Delete")
            << int(Qt::Key_Delete) << QString() << int(Qt::ControlModifier);
        QTest::newRow("Insert") << int(Qt::Key_Insert) << QString() << int(Qt::NoModifier);
        QTest::newRow("a Latin letter of the other row's text")
            << int(Qt::Key_B) << QStringLiteral("b") << int(Qt::NoModifier);
        // A letter may arrive without a key code of its own. The view's type-ahead search works
        // from the event's text, so the text is what matters in this row.
        QTest::newRow("a Cyrillic letter")
            << int(Qt::Key_unknown) << QStringLiteral("ж") << int(Qt::NoModifier);
        QTest::newRow("a digit") << int(Qt::Key_1) << QStringLiteral("1") << int(Qt::NoModifier);
        QTest::newRow("Enter") << int(Qt::Key_Return) << QString() << int(Qt::NoModifier);
        // F2 is the usual edit key of Qt's item views on most platforms; it must open no editor
        // here.
        QTest::newRow("F2") << int(Qt::Key_F2) << QString() << int(Qt::NoModifier);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << QString() << int(Qt::NoModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << QStringLiteral(" ") << int(Qt::NoModifier);
    }
    void keysInTheGridChangeNothing() {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        Rig rig;
        rig.add(30, QStringLiteral("alpha"));
        rig.add(60, QStringLiteral("beta"));
        QTableView* grid = rig.page->dbgDzin();
        // The first row, clicked in its text column: a type-ahead search there would jump to
        // "beta".
        const QRect cell = grid->visualRect(grid->model()->index(0, 1));
        // The text column is 255 zeros wide, so the middle of the cell lies far outside the
        // viewport and a click there would miss; 10 pixels from its left edge is visible.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          QPoint(cell.left() + 10, cell.center().y()));
        // Adding "beta" had made row 1 current, so index 0 shows that the click took effect.
        QCOMPARE(rig.rem.mdDzin().currentIndex(), 0);
        const QStringList before = rig.notes();
        const DateTimeValue due0 = rig.rem.mdDzin().row(0).fDate;
        grid->setFocus();
        // sendKeyEvent passes the text explicitly, which the Cyrillic row needs because its key
        // code carries no letter.
        QTest::sendKeyEvent(QTest::Click, grid, Qt::Key(key), text,
                            Qt::KeyboardModifiers(modifiers));
        QCOMPARE(rig.notes(), before);
        QCOMPARE(rig.rem.mdDzin().row(0).fDate, due0);
        QCOMPARE(rig.rem.mdDzin().currentIndex(), 0);
        QCOMPARE(rig.selectedRows(), QList<int>{0});
        // An open cell editor would show up as the widget of the current index or as a line edit
        // somewhere inside the grid; neither may exist.
        QVERIFY(!grid->indexWidget(grid->currentIndex()));
        QVERIFY(!grid->findChild<QLineEdit*>());
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable));
    }

    // The steps build on each other: rows 0, 1 and 2 are "a", "b" and "c", due after 30, 60 and 90
    // seconds, and each part starts from the current row the one before it left.
    void theGridAndTheTableShareTheCurrentRow() {
        Rig rig;
        rig.add(30, QStringLiteral("a"));
        rig.add(60, QStringLiteral("b"));
        rig.add(90, QStringLiteral("c"));
        QTableView* grid = rig.page->dbgDzin();
        // After an add, the new reminder is the current row, and the grid selects it.
        QCOMPARE(rig.rem.mdDzin().currentIndex(), 2);
        QCOMPARE(rig.selectedRows(), QList<int>{2});

        // The user's click and arrow keys set the table's current row.
        const QRect row0 = grid->visualRect(grid->model()->index(0, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row0.center());
        QCOMPARE(rig.rem.mdDzin().currentIndex(), 0);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(rig.rem.mdDzin().currentIndex(), 1);
        QCOMPARE(rig.selectedRows(), QList<int>{1});

        // Ctrl+click on the current row or a click below the rows keeps it selected.
        const QRect row1 = grid->visualRect(grid->model()->index(1, 0));
        // In a plain item view Ctrl+click takes a selected row out of the selection. Here that
        // would leave the table with a current row the grid does not show.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, row1.center());
        QCOMPARE(rig.selectedRows(), QList<int>{1});
        // Three pixels above the bottom of the viewport is empty space below the three rows, where
        // a click would normally clear the selection.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          QPoint(row1.center().x(), grid->viewport()->height() - 3));
        QCOMPARE(rig.selectedRows(), QList<int>{1});
        QCOMPARE(rig.rem.mdDzin().currentIndex(), 1);

        // The table moving its current row moves the grid.
        rig.rem.mdDzin().setCurrentIndex(2);
        QCOMPARE(rig.selectedRows(), QList<int>{2});

        // The delete command acts on the row the user selected; the row after it follows.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row1.center());
        QTest::mouseClick(rig.page->btDelete(), Qt::LeftButton);
        QCOMPARE(rig.notes(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        // With "b" gone, "c" moves up from row 2 to row 1, so the current index keeps its number
        // but now means the next reminder.
        QCOMPARE(rig.rem.mdDzin().currentIndex(), 1);
        QCOMPARE(rig.selectedRows(), QList<int>{1});

        // A reminder firing takes its row away; the grid keeps showing the table's current row.
        rig.time.advance(30'000);
        QCOMPARE(MessageBox::takeShown(), QStringList{QStringLiteral("information: a")});
        QCOMPARE(rig.notes(), QStringList{QStringLiteral("c")});
        QCOMPARE(rig.rem.mdDzin().currentIndex(), 0);
        QCOMPARE(rig.selectedRows(), QList<int>{0});
        // 30 + 60 seconds reaches the due moment of "c", the last reminder; its box text is left
        // for init to discard.
        rig.time.advance(60'000);
        QVERIFY(rig.rem.mdDzin().isEmpty());
        QVERIFY(rig.selectedRows().isEmpty());
        QVERIFY(!rig.page->btEdit()->isEnabled());
    }

    void tabGoesFromTheMemoToTheGrid() {
        Rig rig;
        rig.page->activateWindow();
        // Keyboard focus follows Tab only in an active window, so the test waits for activation
        // first.
        QVERIFY(QTest::qWaitForWindowActive(rig.page.get()));
        rig.page->Memo()->setFocus();
        QTest::keyClick(rig.page->Memo(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rig.page->dbgDzin());
        // The Tab key must move the focus and not type a tab character into the memo.
        QVERIFY(rig.page->Memo()->toPlainText().isEmpty());
        // The commands follow the grid they act on.
        rig.add(30, QStringLiteral("a"));
        QTest::keyClick(rig.page->dbgDzin(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rig.page->btAdd());
        QTest::keyClick(rig.page->btAdd(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rig.page->btEdit());
        QTest::keyClick(rig.page->btEdit(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rig.page->btDelete());
        // Space on the focused delete button runs its command.
        QTest::keyClick(rig.page->btDelete(), Qt::Key_Space);
        QVERIFY(rig.rem.mdDzin().isEmpty());
    }

    // The same sequence runs with the focus in the grid and in the memo, because a text field
    // could otherwise swallow a key such as Ctrl+Shift+Delete for its own editing.
    void theCommandsHaveWindowKeys_data() {
        QTest::addColumn<bool>("fromTheMemo");
        QTest::newRow("the focus in the grid") << false;
        QTest::newRow("the focus in the memo, which takes none of the keys") << true;
    }
    void theCommandsHaveWindowKeys() {
        QFETCH(bool, fromTheMemo);
        Rig rig;
        rig.page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.page.get()));
        QWidget* focus = fromTheMemo ? static_cast<QWidget*>(rig.page->Memo())
                                     : static_cast<QWidget*>(rig.page->dbgDzin());
        focus->setFocus();
        // The key goes to whichever widget has the focus at that moment, as a real key press
        // would, and so depends on the focus being right.
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        };

        QVERIFY(withModal<TfmNoteEdit>(
            rig.dialog, [&] { press(Qt::Key_N, Qt::ControlModifier); },
            [&](TfmNoteEdit& d) {
                QCOMPARE(d.windowTitle(), QStringLiteral("Добавить новую заметку"));
                fillAndConfirm(d, rig.now().addSecs(120), QStringLiteral("полить"));
            }));
        QCOMPARE(rig.notes(), QStringList{QStringLiteral("полить")});
        // The focus comes back where it was once the page is active again (a window manager
        // activates it when the dialog closes).
        const auto backToThePage = [&] {
            rig.page->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(rig.page.get()));
            QCOMPARE(QApplication::focusWidget(), focus);
        };
        backToThePage();

        QVERIFY(withModal<TfmNoteEdit>(
            rig.dialog, [&] { press(Qt::Key_E, Qt::ControlModifier); },
            [&](TfmNoteEdit& d) {
                QCOMPARE(d.text(), QStringLiteral("полить"));
                fillAndConfirm(d, rig.now().addSecs(180), QStringLiteral("собрать"));
            }));
        QCOMPARE(rig.notes(), QStringList{QStringLiteral("собрать")});
        backToThePage();

        // Delete asks nothing.
        press(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(rig.rem.mdDzin().isEmpty());
        QVERIFY(MessageBox::takeShown().isEmpty());
        QVERIFY(!rig.page->btEdit()->isEnabled());
        // With no reminder the edit key opens nothing, as its button is disabled.
        bool opened = false;
        QTimer::singleShot(0, &rig.dialog, [&] {
            opened = rig.dialog.isVisible();
            rig.dialog.reject();
        });
        press(Qt::Key_E, Qt::ControlModifier);
        // When no dialog opens, nothing has processed events yet; this wait lets the timer run
        // while the variables it refers to still exist.
        QTest::qWait(10);
        QVERIFY(!opened);
        // The memo is still empty, so none of the keys was typed into it.
        QVERIFY(rig.page->Memo()->toPlainText().isEmpty());
    }

    // --- the edit command ---

    void theEditDialogShowsTheReminder_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("a reminder with a text") << QStringLiteral("Собрать морковь");
        QTest::newRow("a reminder with an empty text gives an empty caption") << QString();
        QTest::newRow("leading and trailing blanks stay") << QStringLiteral("  пробелы ");
    }
    void theEditDialogShowsTheReminder() {
        QFETCH(QString, text);
        Rig rig;
        // 95 seconds is 1 minute 35, so the dialog must show 12:01:35.
        rig.add(95, text);
        // A start value other than the empty string, so in the row with an empty text a caption
        // that was never read is not mistaken for an empty one.
        QString caption = QStringLiteral("unset");
        QString shownText = QStringLiteral("unset");
        QDate date;
        QTime time;
        QVERIFY(rig.command(rig.page->btEdit(), [&](TfmNoteEdit& d) {
            caption = d.windowTitle();
            shownText = d.edNote()->text();
            date = d.dtDate()->date();
            time = d.dtTime()->time();
            QTest::keyClick(d.edNote(), Qt::Key_Escape);
        }));
        QCOMPARE(caption, text);
        QCOMPARE(shownText, text);
        QCOMPARE(date, QDate(2030, 1, 10));
        QCOMPARE(time, QTime(12, 1, 35));
        // Escape leaves the reminder as it was, including blanks at either end of its text.
        QCOMPARE(rig.notes(), QStringList{text});
    }

    void anEditThroughTheDialogChangesTheReminder() {
        Rig rig;
        rig.add(60, QStringLiteral("старый текст"));
        // Kept to tell a changed reminder from one that was removed and added again with a new
        // timer.
        const int handle = rig.rem.mdDzin().row(0).fHandle;
        QVERIFY(rig.command(rig.page->btEdit(), [&](TfmNoteEdit& d) {
            d.edNote()->selectAll();
            typeText(d.edNote(), QStringLiteral("новый текст"));
            QTest::mouseClick(d.BitBtn2(), Qt::LeftButton);
        }));
        QCOMPARE(rig.notes(), QStringList{QStringLiteral("новый текст")});
        // Only the text changed: the same timer.
        QCOMPARE(rig.rem.mdDzin().row(0).fHandle, handle);
        QCOMPARE(rig.page->dbgDzin()->model()->index(0, 1).data().toString(),
                 QStringLiteral("новый текст"));

        // A due moment in the past deletes it, without a box.
        QVERIFY(rig.command(rig.page->btEdit(), [&](TfmNoteEdit& d) {
            // 11:59:55 is still the same day, so setting the time alone is enough. Unlike an add,
            // which is refused for a passed moment, an edit to one removes the reminder.
            d.dtTime()->setTime(rig.now().addSecs(-5).time());
            QTest::keyClick(d.edNote(), Qt::Key_Return);
        }));
        QVERIFY(rig.rem.mdDzin().isEmpty());
        QVERIFY(MessageBox::takeShown().isEmpty());
        QVERIFY(!rig.page->btEdit()->isEnabled());
    }

    void theEditActsOnItsReminderEvenIfAnotherFiresMeanwhile_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void theEditActsOnItsReminderEvenIfAnotherFiresMeanwhile() {
        QFETCH(bool, confirm);
        Rig rig;
        rig.add(10, QStringLiteral("первый"));
        rig.add(60, QStringLiteral("второй"));
        rig.add(90, QStringLiteral("третий"));
        // Selects the middle reminder, so a row above it can disappear during the edit.
        rig.rem.mdDzin().setCurrentIndex(1);
        QVERIFY(rig.command(rig.page->btEdit(), [&](TfmNoteEdit& d) {
            // The first reminder fires while the dialog is open: rows move under the dialog.
            rig.time.advance(10'000);
            d.edNote()->selectAll();
            typeText(d.edNote(), QStringLiteral("изменён"));
            if (confirm)
                QTest::keyClick(d.edNote(), Qt::Key_Return);
            else
                QTest::keyClick(d.edNote(), Qt::Key_Escape);
        }));
        QCOMPARE(MessageBox::takeShown(), QStringList{QStringLiteral("information: первый")});
        const QString second = confirm ? QStringLiteral("изменён") : QStringLiteral("второй");
        QCOMPARE(rig.notes(), (QStringList{second, QStringLiteral("третий")}));
        // The confirmed reminder is current and selected at its new row 0, not at the row 1 where
        // the edit began.
        if (confirm) {
            QCOMPARE(rig.rem.mdDzin().currentIndex(), 0);
            QCOMPARE(rig.selectedRows(), QList<int>{0});
        }
    }

    void anEditWhoseReminderFiredMeanwhileTouchesNoOther() {
        Rig rig;
        rig.add(10, QStringLiteral("первый"));
        rig.add(60, QStringLiteral("второй"));
        rig.rem.mdDzin().setCurrentIndex(0);
        QVERIFY(rig.command(rig.page->btEdit(), [&](TfmNoteEdit& d) {
            // Here the edited reminder itself fires and leaves the table. "второй" moves into its
            // row 0, and confirming the dialog must neither change it nor bring the fired one
            // back.
            rig.time.advance(10'000);
            d.edNote()->selectAll();
            typeText(d.edNote(), QStringLiteral("изменён"));
            QTest::keyClick(d.edNote(), Qt::Key_Return);
        }));
        QCOMPARE(rig.notes(), QStringList{QStringLiteral("второй")});
        // One reminder is left, so editing stays possible.
        QVERIFY(rig.page->btEdit()->isEnabled());
    }

    // --- firing ---

    void aReminderAFewSecondsAheadFiresWithItsBoxOnRealTimers() {
        // Set up by hand instead of through Rig, because Rig runs on fake time: the same objects
        // in the same order, but with the system clock, default timers and the real sound player.
        const FormatSettings fs = FormatSettings::russian();
        SystemLocalClock clock;
        SoundEffectPlayer sound;
        QCOMPARE(sound.open(QStringLiteral(TILLMARK_SOURCE_DIR "/assets")), QString());
        TimerList list;
        Reminders rem(fs, clock, sound, list);
        TfmNoteEdit dialog(fs);
        CropTable table(fs);
        const Settings settings;
        // The page refers to the objects declared above it, the dialog included, and being
        // declared after them it is destroyed before them.
        NotepadPage page(
            PageContext{table, settings, clock, fs, rem, nullptr, [&] { return &dialog; }});
        rem.setPresenter(&page);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        ProgramDir dir;
        NotesLoad load;
        tillmark::LoadNotes(rem, dir.path(), load);
        QVERIFY(!page.btEdit()->isEnabled());

        QVERIFY(withModal<TfmNoteEdit>(
            dialog, [&] { QTest::mouseClick(page.btAdd(), Qt::LeftButton); },
            [&](TfmNoteEdit& d) {
                // Two seconds on the computer's clock: late enough to be ahead of now when the
                // dialog is confirmed, and short enough to wait for.
                fillAndConfirm(d, QDateTime::currentDateTime().addSecs(2),
                               QStringLiteral("Собрать морковь"));
            }));
        QCOMPARE(rem.mdDzin().rowCount(), 1);
        QVERIFY(page.btEdit()->isEnabled());
        QVERIFY(page.btDelete()->isEnabled());

        QStringList shown;
        // Each retry first moves the newly shown texts into the list, then tests it, so a text
        // taken by one poll is not lost to the next. It gives up after 15 seconds.
        QTRY_VERIFY_WITH_TIMEOUT((shown += MessageBox::takeShown(), !shown.isEmpty()), 15000);
        QCOMPARE(shown, QStringList{QStringLiteral("information: Собрать морковь")});
        QVERIFY(rem.mdDzin().isEmpty());
        QCOMPARE(page.dbgDzin()->model()->rowCount(), 0);
        QVERIFY(!page.btEdit()->isEnabled());
        QVERIFY(!page.btDelete()->isEnabled());
        QVERIFY(page.btAdd()->isEnabled());
    }

    // Two timers on real time act as the user inside the boxes' loops, while the reminders run on
    // fake time. The outer one waits for the first box and moves fake time on; the inner one waits
    // for the second box and closes it.
    void aReminderFiringInsideAnotherOnesBoxOpensOnTopOfIt() {
        Rig rig;
        rig.add(10, QStringLiteral("первый"));
        rig.add(11, QStringLiteral("второй"));
        // The boxes must really open and wait here; cleanup turns automatic answers back on.
        MessageBox::setAutoAnswer(false);

        QStringList events;
        bool rowGoneBeforeBox = false;
        bool secondOnTop = false;
        bool firstStillOpenUnderIt = false;
        QTimer inner;
        inner.setInterval(20);
        connect(&inner, &QTimer::timeout, this, [&] {
            QMessageBox* second = openBox(QStringLiteral("второй"));
            if (!second)
                return;
            // Stopped before the click, which closes the box, so the handler runs its checks once.
            inner.stop();
            secondOnTop = QApplication::activeModalWidget() == second;
            firstStillOpenUnderIt = openBox(QStringLiteral("первый")) != nullptr;
            events << QStringLiteral("close второй");
            // Ends the second box's loop, which lets the advance(1000) that opened it return.
            second->button(QMessageBox::Ok)->click();
        });
        QTimer outer;
        outer.setInterval(20);
        int stage = 0;
        connect(&outer, &QTimer::timeout, this, [&] {
            QMessageBox* first = openBox(QStringLiteral("первый"));
            if (!first)
                return;
            if (stage == 0) {
                // Moved on before advance is called, because that call does not return until the
                // second box is closed; a timeout in between must not start this step again.
                stage = 1;
                // The first reminder has to leave the table before its box opens, so only "второй"
                // may be listed at this moment.
                rowGoneBeforeBox = rig.notes() == QStringList{QStringLiteral("второй")};
                // A second passes while the first box is open: the second reminder fires.
                inner.start();
                // Runs inside the advance(10'000) below, from within the first box: 10 + 1 seconds
                // is when the second reminder is due.
                rig.time.advance(1000);
                events << QStringLiteral("second returned");
            } else if (stage == 1 && !openBox(QStringLiteral("второй"))) {
                // Reached only once the second box is gone; closing the first one lets the outer
                // advance return.
                stage = 2;
                outer.stop();
                events << QStringLiteral("close первый");
                first->button(QMessageBox::Ok)->click();
            }
        });
        outer.start();
        // Returns after both boxes are closed, so the flags and events below are complete.
        rig.time.advance(10'000);
        outer.stop();
        inner.stop();

        QVERIFY(rowGoneBeforeBox);
        QVERIFY(secondOnTop);
        QVERIFY(firstStillOpenUnderIt);
        // The boxes close in the reverse order of opening: the inner one first, then its advance
        // returns, then the outer one closes.
        QCOMPARE(events,
                 (QStringList{QStringLiteral("close второй"), QStringLiteral("second returned"),
                              QStringLiteral("close первый")}));
        // One sound for each reminder that fired, the nested one included.
        QCOMPARE(rig.sound.plays, 2);
        QVERIFY(rig.rem.mdDzin().isEmpty());
        QVERIFY(!rig.page->btEdit()->isEnabled());
    }

    void aGonePageShowsNoBoxesAndGoneRemindersLeaveAnEmptyGrid() {
        Rig rig;
        rig.add(10, QStringLiteral("без страницы"));
        // The page goes while it is still set as the presenter. The reminder must then fire
        // without a box and still leave the table.
        rig.page.reset();
        rig.time.advance(10'000);
        QVERIFY(MessageBox::takeShown().isEmpty());
        QVERIFY(rig.rem.mdDzin().isEmpty());

        // The other way round: the reminders end first, the page stays usable.
        auto rem = std::make_unique<Reminders>(rig.fs, rig.time.wall, rig.sound, rig.list);
        // The dialog callback is left empty, so opening the dialog is not possible from this page.
        NotepadPage page(
            PageContext{rig.table, rig.settings, rig.time.wall, rig.fs, *rem, nullptr, {}});
        const QDateTime at = rig.now().addSecs(30);
        rem->addReminder(ReminderInput{at.date(), at.time(), QStringLiteral("x")});
        QCOMPARE(page.dbgDzin()->model()->rowCount(), 1);
        rem.reset();
        // The grid must not keep rows of a table that no longer exists.
        QCOMPARE(page.dbgDzin()->model()->rowCount(), 0);
        // Called directly, past the buttons and their enabled state, so the handlers themselves
        // have to cope with the reminders being gone.
        page.btDeleteClick();
        page.btEditClick();
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // --- the memo ---

    void theMemoTextRoundTripsThroughItsAccessors_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two lines")
            << QStringLiteral("Первая строка\r\nвторая") << QStringLiteral("Первая строка\nвторая");
        QTest::newRow("ending in a line break")
            << QStringLiteral("Полить\r\nсобрать\r\n") << QStringLiteral("Полить\nсобрать\n");
        QTest::newRow("blank lines inside and at the end")
            << QStringLiteral("a\r\n\r\n\r\nb\r\n\r\n") << QStringLiteral("a\n\n\nb\n\n");
        // One break gives two empty lines, which must not be taken for an empty memo.
        QTest::newRow("only a line break") << QStringLiteral("\r\n") << QStringLiteral("\n");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("no-break space, tab and trailing blanks")
            << QStringLiteral("цена\u00A0100\tруб.  \r\n  отступ")
            << QStringLiteral("цена\u00A0100\tруб.  \n  отступ");
    }
    void theMemoTextRoundTripsThroughItsAccessors() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Rig rig;
        rig.page->setMemoText(text);
        // toPlainText() would turn the no-break space into an ordinary one, so the raw text is
        // read and only its paragraph separators are replaced.
        QCOMPARE(rig.page->Memo()->document()->toRawText().replace(QChar::ParagraphSeparator,
                                                                   QLatin1Char('\n')),
                 shown);
        QCOMPARE(rig.page->memoText(), text);
    }

    void lineBreaksOfAnyKindBecomeLinesOfTheMemo() {
        Rig rig;
        rig.page->setMemoText(QStringLiteral("a\nb\rc\r\nd"));
        // Three breaks make four lines; counting CR LF as two breaks would give five.
        QCOMPARE(rig.page->Memo()->blockCount(), 4);
        QCOMPARE(rig.page->memoText(), QStringLiteral("a\r\nb\r\nc\r\nd"));
    }

    void typedLinesComeOutWithCrLf() {
        Rig rig;
        QPlainTextEdit* memo = rig.page->Memo();
        memo->setFocus();
        typeText(memo, QStringLiteral("ab"));
        QTest::keyClick(memo, Qt::Key_Return);
        typeText(memo, QStringLiteral("вг"));
        // In a plain text edit Shift+Return inserts a line separator inside the same paragraph and
        // not a new paragraph. The memo's text must still have CR LF there.
        QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
        typeText(memo, QStringLiteral("д"));
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(rig.page->memoText(), QStringLiteral("ab\r\nвг\r\nд\r\n"));
    }

    // "stored" is the file's text before loading and "saved" the text after saving. They differ in
    // one row, where lone line feeds come back as CR LF.
    void theMemoSurvivesLoadNotesAndSaveNotes_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("saved");
        QTest::newRow("lines ending in a line break")
            << QStringLiteral("Купить семена\r\nПолить грядку\r\n")
            << QStringLiteral("Купить семена\r\nПолить грядку\r\n");
        QTest::newRow("no line break after the last line")
            << QStringLiteral("раз\r\n\r\nдва") << QStringLiteral("раз\r\n\r\nдва");
        QTest::newRow("lone line feeds from another editor")
            << QStringLiteral("a\nb\n") << QStringLiteral("a\r\nb\r\n");
        QTest::newRow("no-break space and tab")
            << QStringLiteral("1\u00A0000\tруб.") << QStringLiteral("1\u00A0000\tруб.");
        QTest::newRow("an empty memo") << QString() << QString();
    }
    void theMemoSurvivesLoadNotesAndSaveNotes() {
        QFETCH(QString, stored);
        QFETCH(QString, saved);
        Rig rig;
        ProgramDir dir;
        // The memo's file holds Windows-1251 bytes, so the test writes and compares encoded bytes;
        // the no-break space exists in that encoding and can survive.
        writeFile(dir.file(QStringLiteral("notes/note.not")), cp1251(stored));
        NotesLoad load;
        tillmark::LoadNotes(rig.rem, dir.path(), load);
        QVERIFY(!load.memoUnreadable);
        rig.page->setMemoText(load.memo);
        // The line count is checked between load and save, so breaks lost on the way into the memo
        // are noticed there and not only in the file.
        QCOMPARE(rig.page->Memo()->toPlainText().count(QLatin1Char('\n')),
                 saved.count(QLatin1String("\r\n")));
        QVERIFY(tillmark::SaveNotes(rig.rem, dir.path(), rig.page->memoText()));
        QCOMPARE(dir.read(QStringLiteral("notes/note.not")), cp1251(saved));

        // And loaded again, the memo is the same.
        Rig again;
        NotesLoad second;
        tillmark::LoadNotes(again.rem, dir.path(), second);
        again.page->setMemoText(second.memo);
        // What was saved must load unchanged: "a\nb\n" became "a\r\nb\r\n" the first time and
        // stays so.
        QCOMPARE(again.page->memoText(), saved);
    }
};

// Supplies main() with a QApplication, which widgets need. The class is defined in a .cpp file, so
// its moc output has to be included below it.
QTEST_MAIN(TestNotepadPage)
#include "tst_notepadpage.moc"
