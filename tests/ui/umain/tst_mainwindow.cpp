// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and its crop page: layout and captions, the toolbar strip, the link strip, and
// the crop grid's sorting, price editing and cursor following.
#include "app/program.h"
#include "base/textfile.h"
#include "common/messagebox.h"
#include "orders/ordercalc.h"
#include "uitestsupport.h"
#include "umain/crops/cropgrid.h"
#include "umain/crops/cropheader.h"
#include "umain/crops/cropmodel.h"
#include "umain/crops/croppricedelegate.h"
#include "umain/linksettings.h"
#include "umain/schedule/schedulepage.h"
#include "upref/tfmpref.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>
#include <memory>

// Drives a complete program instance through mouse clicks, key presses and modal dialogs, and
// checks the main window by what the player would see or find on disk. Nearly all tests begin with
// start(), act through the grid, the header or a button, and then compare the shown crop order,
// cell texts, the table's cursor and the list of message texts. The grid and the crop table share
// one current row, so many checks read both sides. A recurring theme is the open price editor: its
// text has to be posted or refused before a sort, a cursor move or a close goes on. Data rows
// carry a Settings value, which is why that type is declared as a metatype here.
Q_DECLARE_METATYPE(tillmark::Settings)

using namespace tillmark;
using namespace tillmark::test;

namespace {

using State = TfmMain::StartupState;

// Level names chosen so that their text order differs from the crop-id order.
const QStringList kCatalogue = eightCrops();

} // namespace

// Each test builds its own program directory and program in start(), and cleanup() removes both,
// so no sort order, edited price or column move carries over to the next test. The helpers address
// columns by logical index, which stays the same when a column is dragged; the visual position is
// asked from the header where it matters.
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> m_dir;
    // Declared after the directory it works in, so that plain destruction of the fixture also
    // takes the program down first, in the same order as cleanup().
    std::unique_ptr<Program> m_program;

    // This and the two accessors below dereference m_program, so they may be called only after
    // start() has created it. A test that builds its own local Program has to go through that
    // object instead.
    TfmMain& main() { return m_program->fmMain; }
    CropGrid* grid() { return main().dbgMain(); }
    CropHeader* header() { return grid()->titles(); }

    /** Starts the program on the fixture catalogue with the given settings line (no prices). */
    void start(const QString& settingsLine = QStringLiteral("5|0|0|0|0|0|0|0|")) {
        // The settings line begins with the level limit, then the watering value, three research
        // crop ids and their three percents. The default 5 leaves crops 1 to 7 of the fixture
        // visible and everything else at zero.
        QVERIFY(startProgram(m_dir, m_program, kCatalogue, settingsLine));
        // A start must be silent. Taking the list also empties it, so a later takeShown() in the
        // test returns just the messages caused by the test's own steps.
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }

    // Finds a column by its caption, so that the tests survive a column being dragged: the result
    // is the model's column number, not the place on screen.
    int logicalOf(const QString& title) {
        for (int c = 0; c < CropModel::kColumnCount; ++c)
            if (CropModel::title(c) == title)
                return c;
        // An unknown caption gives -1, which clickTitle() turns into a test failure before it
        // computes a position from it.
        return -1;
    }
    // The centre of a title in the coordinates of the header's viewport. The section position
    // already accounts for scrolling and for moved columns, so the point follows a title that has
    // been dragged elsewhere; the centre also keeps clear of the resize handles at the edges.
    QPoint titlePoint(int logical) {
        return QPoint(header()->sectionViewportPosition(logical) +
                          header()->sectionSize(logical) / 2,
                      header()->height() / 2);
    }
    void clickTitle(const QString& title) {
        const int logical = logicalOf(title);
        QVERIFY(logical >= 0);
        // Events go to the viewport, since that is the child widget which receives the mouse in an
        // item view; the header itself would not treat them as a click on a section.
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, titlePoint(logical));
    }
    /** Crop ids in the order the grid shows them, read from the names it shows. */
    QList<int> shownIds() {
        // Translates shown names back to ids through the catalogue lines, whose first field is the
        // id and second the name. This relies on the names being unique: a repeated name would add
        // several ids for one row, and a name missing from the catalogue would add none, making
        // the list shorter than the grid.
        QList<int> ids;
        for (int r = 0; r < grid()->cropModel()->rowCount(); ++r) {
            const QString name = grid()->cropModel()->cellText(r, 0);
            for (const QString& line : kCatalogue)
                if (line.section(QLatin1Char('|'), 1, 1) == name)
                    ids << line.section(QLatin1Char('|'), 0, 0).toInt();
        }
        return ids;
    }
    QString cell(int row, int column) { return grid()->cropModel()->cellText(row, column); }
    QLineEdit* openPriceEditor(int row, int column = CropModel::kPriceColumn) {
        const QModelIndex index = grid()->cropModel()->index(row, column);
        // The cell is made current before edit() so that the table's cursor already stands on the
        // row to which the price belongs.
        grid()->setCurrentIndex(index);
        grid()->setFocus();
        grid()->edit(index);
        // Null when the cell did not go into edit, hence the QVERIFY(editor) that follows the
        // calls in the tests.
        QLineEdit* editor = grid()->priceDelegate()->openEditor();
        if (editor) {
            editor->setFocus();
            // With the old price selected, the first typed character replaces it: typing 99 over
            // 12,5 gives 99 and not a mixture of both.
            editor->selectAll();
        }
        return editor;
    }
    /** Opens the grid's context menu on the cell (row, column) by one of the routes a player
     *  has; the right click also makes the cell current, the keys act on the current cell. */
    QMenu* openGridMenu(const QString& route, int row, int column) {
        const QModelIndex index = grid()->cropModel()->index(row, column);
        // Viewport coordinates of the cell's centre. They are used as they are for the mouse, and
        // mapped to the screen for the context-menu events.
        const QPoint at = grid()->visualRect(index).center();
        if (route == QLatin1String("right click")) {
            QTest::mousePress(grid()->viewport(), Qt::RightButton, {}, at);
            QTest::mouseRelease(grid()->viewport(), Qt::RightButton, {}, at);
            // Where the platform asks for the menu on the release rather than the press, or not
            // from a synthetic press at all.
            if (!QApplication::activePopupWidget()) {
                QContextMenuEvent click(QContextMenuEvent::Mouse, at,
                                        grid()->viewport()->mapToGlobal(at));
                QApplication::sendEvent(grid()->viewport(), &click);
            }
        } else {
            // While a price is being edited the current cell and the focus are left alone. Moving
            // either would end the edit here, and the test could no longer show that the menu's
            // own sort posts it.
            if (!grid()->isEditing()) {
                grid()->setCurrentIndex(index);
                grid()->setFocus();
            }
            if (route == QLatin1String("Menu key")) {
                QTest::keyClick(grid(), Qt::Key_Menu);
            } else if (route == QLatin1String("Shift+F10")) {
                QTest::keyClick(grid(), Qt::Key_F10, Qt::ShiftModifier);
            } else {
                // Any other route name lands here: a context-menu request with the keyboard as its
                // reason, sent straight to the grid without a key press.
                QContextMenuEvent request(QContextMenuEvent::Keyboard, at,
                                          grid()->viewport()->mapToGlobal(at));
                QApplication::sendEvent(grid(), &request);
            }
        }
        QMenu* menu = nullptr;
        // The popup may become visible only after some events have been processed, so the loop is
        // run until it does. The outcome is judged by the pointer: it stays null when no menu
        // opened, or when the popup is some other widget, and the callers check for that.
        [[maybe_unused]] const bool shown = QTest::qWaitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        });
        return menu;
    }
    /** The title that shows the sort indicator, and its direction. */
    std::pair<QString, Qt::SortOrder> indicator() {
        // The section is a logical index, so the caption belongs to the column itself even after
        // it has been dragged. With no indicator shown the pair is an empty title and ascending,
        // and the direction then carries no meaning.
        const int section = header()->sortIndicatorSection();
        if (!header()->isSortIndicatorShown() || section < 0 || section >= CropModel::kColumnCount)
            return {QString(), Qt::AscendingOrder};
        return {CropModel::title(section), header()->sortIndicatorOrder()};
    }

    int rowOfId(int id) {
        // Gives -1 for a crop that is not shown, for example one above the level limit.
        const QList<int> ids = shownIds();
        return static_cast<int>(ids.indexOf(id));
    }

private Q_SLOTS:
    // With automatic answers the messages are collected as texts instead of opening modal boxes,
    // which would stop an unattended run until somebody pressed OK.
    void initTestCase() { MessageBox::setAutoAnswer(true); }
    void init() { MessageBox::takeShown(); }
    // Runs after a failed test too. The program goes before its directory, so it is still able to
    // reach its files while it is being destroyed, and messages left over are dropped so that they
    // are not counted in the next test.
    void cleanup() {
        m_program.reset();
        m_dir.reset();
        MessageBox::takeShown();
    }

    void windowCaptionsPagesAndColumns() {
        start();
        QCOMPARE(main().windowTitle(), QStringLiteral("Грядия - Рентабельность поля"));
        QCOMPARE(main().size(), QSize(712, 512));
        QTabWidget* pages = main().PageControl1();
        QCOMPARE(pages->count(), 5);
        QCOMPARE(shownCaption(pages->tabText(0)), QStringLiteral("Данные"));
        QCOMPARE(shownCaption(pages->tabText(1)), QStringLiteral("Блокнот"));
        QCOMPARE(shownCaption(pages->tabText(2)), QStringLiteral("Что посадить"));
        QCOMPARE(shownCaption(pages->tabText(3)), QStringLiteral("Покупки симов"));
        QCOMPARE(shownCaption(pages->tabText(4)), QStringLiteral("Время роста"));
        QCOMPARE(pages->currentIndex(), 0);
        // Comparing the widgets and not just the captions makes sure that a tab's position and the
        // page constant used elsewhere lead to the same page.
        QCOMPARE(pages->widget(2), main().page(TfmMain::PlanPage));
        QCOMPARE(pages->widget(3), main().page(TfmMain::OrderPage));
        // Each page keeps its object name wherever its tab stands.
        QCOMPARE(pages->widget(3)->objectName(), QStringLiteral("TabSheet3"));
        QCOMPARE(pages->widget(2)->objectName(), QStringLiteral("TabSheet5"));
        QVERIFY(grid()->isVisible());
        QVERIFY(!grid()->verticalHeader()->isVisible());
        QVERIFY(grid()->showGrid());

        const QStringList titles = {QStringLiteral("Растение"),    QStringLiteral("Цена"),
                                    QStringLiteral("Маг.Цена"),    QStringLiteral("Рентабельность"),
                                    QStringLiteral("Время роста"), QStringLiteral("Площадь"),
                                    QStringLiteral("Урожай"),      QStringLiteral("Уровень")};
        for (int c = 0; c < 8; ++c)
            QCOMPARE(grid()->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
        // A 0 marks a column whose width depends on the font: the name and the profitability. For
        // these the test asks only that the title fits, because an exact number would differ from
        // one machine to the next.
        const int fixedWidths[8] = {0, 55, 55, 0, 80, 62, 62, 151};
        const QFontMetrics fm(grid()->font());
        for (int c = 0; c < 8; ++c) {
            if (fixedWidths[c])
                QCOMPARE(grid()->columnWidth(c), fixedWidths[c]);
            else
                QVERIFY(grid()->columnWidth(c) >= fm.horizontalAdvance(titles[c]));
        }
        // The name column fits 20 characters of digit width.
        QVERIFY(grid()->columnWidth(0) >= 20 * fm.horizontalAdvance(QLatin1Char('0')));
        QCOMPARE(
            grid()->model()->data(grid()->model()->index(0, 1), Qt::ForegroundRole).value<QColor>(),
            QColor(0, 0, 128));
        // The invalid value means that the model sets no colour of its own for the shop price, so
        // the view's normal text colour applies; the price beside it is navy.
        QVERIFY(!grid()->model()->data(grid()->model()->index(0, 2), Qt::ForegroundRole).isValid());

        auto* toolBar = main().findChild<QWidget*>(QStringLiteral("ToolBar1"));
        QCOMPARE(toolBar->height(), 35);
        auto* btPref = main().findChild<QToolButton*>(QStringLiteral("btPref"));
        QCOMPARE(shownCaption(btPref->text()), QStringLiteral("Настройки"));
        QCOMPARE(btPref->size(), QSize(105, 31));
        QVERIFY(btPref->font().bold());
        QCOMPARE(btPref->iconSize(), QSize(26, 26));
        QVERIFY(!btPref->icon().isNull());
        auto* pntop = main().findChild<QWidget*>(QStringLiteral("pntop"));
        QCOMPARE(pntop->geometry().x(), 145);
        QCOMPARE(pntop->size(), QSize(384, 31));
        QCOMPARE(main().findChild<QLabel*>(QStringLiteral("lbPoliv"))->pos(), QPoint(8, 6));
        QCOMPARE(main().findChild<QLabel*>(QStringLiteral("imR2"))->geometry(),
                 QRect(223, 0, 30, 30));
        QCOMPARE(main().findChild<QLabel*>(QStringLiteral("lbR3"))->pos(), QPoint(329, 6));

        auto* strip = main().findChild<QWidget*>(QStringLiteral("pnLink"));
        QCOMPARE(strip->height(), 32);
        QCOMPARE(strip->width(), main().width());
        // Grabbing the strip tests the pixel that is really painted. A palette entry could hold
        // the right green while the background is not filled at all.
        QCOMPARE(strip->grab().toImage().pixelColor(2, 2), QColor(0, 128, 0));
        auto* label2 = main().findChild<QLabel*>(QStringLiteral("Label2"));
        auto* label3 = main().findChild<QLabel*>(QStringLiteral("Label3"));
        auto* label1 = main().findChild<QLabel*>(QStringLiteral("Label1"));
        QCOMPARE(label2->text(), QString::fromUtf16(link::kHostName));
        QCOMPARE(label3->text(), QStringLiteral("- сайт о Грядии"));
        QCOMPARE(label1->text(), QStringLiteral("v " TILLMARK_VERSION));
        QCOMPARE(label2->pos(), QPoint(149, 4));
        // The description one blank after the host name, in the font that stands in for Arial.
        QCOMPARE(label3->y(), 4);
        // The check returns descriptions of what is wrong, and an empty list means none. Joining
        // them puts all the faults into one failure message.
        const QStringList faults = linkStripFaults(strip);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(label1->pos(), QPoint(673, 8));
        QCOMPARE(label2->palette().color(QPalette::WindowText), QColor(240, 200, 36));
        QCOMPARE(label3->palette().color(QPalette::WindowText), QColor(240, 200, 36));
        QCOMPARE(label1->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        QCOMPARE(label2->font().pixelSize(), 19);
        QCOMPARE(label1->font().pixelSize(), 13);
    }

    void cropPicturesAreThirtyByThirtyWithTransparency() {
        start();
        const CropPictures& il = main().ilMain();
        QCOMPARE(il.count(), 40);
        for (int i = 0; i < 40; ++i) {
            const QPixmap p = il.picture(i);
            QVERIFY2(!p.isNull(), qPrintable(QString::number(i)));
            QCOMPARE(p.size(), QSize(30, 30));
            QVERIFY(p.hasAlphaChannel());
        }
        // The valid indexes are 0 to 39. One past the end gives a null picture and not a
        // neighbour's, and PanelRefresh() can show such a null picture as an empty box.
        QVERIFY(il.picture(40).isNull());
        QVERIFY(il.forCrop(0).isNull());
        // Crop ids start at 1 and pictures at 0, so crop 1 uses picture 0. Crop 0 stands for no
        // crop and has no picture.
        QCOMPARE(il.forCrop(1).toImage(), il.picture(0).toImage());
        QVERIFY(il.picture(0).toImage() != il.picture(1).toImage());
    }

    void panelRefreshShowsWateringAndResearch_data() {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QString>("poliv");
        QTest::addColumn<QList<int>>("pictureIds"); // 0: empty picture box
        QTest::addColumn<QStringList>("labels");
        // Watering 10 is shown as 15, as 5 is added to the setting. The slots hold crops 8, 0 and
        // 25 with percents 30, 40 and 20; the 40 belongs to the slot without a crop, so its label
        // stays empty.
        QTest::newRow("the middle slot empty, the outer two set")
            << Settings{5, 10, 8, 0, 25, 30, 40, 20} << QStringLiteral("Полив: 15%")
            << QList<int>{8, 0, 25}
            << QStringList{QStringLiteral("30%"), QString(), QStringLiteral("20%")};
        QTest::newRow("a crop with percent 0 shows its picture and 0%")
            << Settings{5, 0, 0, 12, 0, 0, 0, 0} << QStringLiteral("Полив: 5%")
            << QList<int>{0, 12, 0} << QStringList{QString(), QStringLiteral("0%"), QString()};
        QTest::newRow("watering 20 shows 25 per cent")
            << Settings{5, 20, 0, 0, 40, 0, 0, 50} << QStringLiteral("Полив: 25%")
            << QList<int>{0, 0, 40} << QStringList{QString(), QString(), QStringLiteral("50%")};
        // Crop 41 lies beyond the 40 pictures, so the expected picture id is given as 0 although
        // the slot is taken. The percent depends on the crop id and not on the picture, which is
        // why 15% still appears.
        QTest::newRow("a crop without a picture shows an empty box beside its percent")
            << Settings{5, 0, 41, 0, 0, 15, 0, 0} << QStringLiteral("Полив: 5%")
            << QList<int>{0, 0, 0} << QStringList{QStringLiteral("15%"), QString(), QString()};
    }
    void panelRefreshShowsWateringAndResearch() {
        QFETCH(Settings, settings);
        QFETCH(QString, poliv);
        QFETCH(QList<int>, pictureIds);
        QFETCH(QStringList, labels);
        // The program starts with all three slots filled. A refresh that merely skipped an empty
        // slot would leave the old picture and percent standing, and the rows with empty slots
        // would then fail.
        start(QStringLiteral("5|0|8|8|8|1|2|3|"));
        main().settings() = settings;
        // Assigning the settings is not expected to update the strip by itself; the refresh is
        // what carries them to the labels.
        main().PanelRefresh();
        QCOMPARE(main().findChild<QLabel*>(QStringLiteral("lbPoliv"))->text(), poliv);
        for (int i = 0; i < 3; ++i) {
            const QPixmap shown =
                main().findChild<QLabel*>(QStringLiteral("imR%1").arg(i + 1))->pixmap();
            if (pictureIds[i] == 0)
                QVERIFY(shown.isNull());
            else
                QCOMPARE(shown.toImage(), main().ilMain().forCrop(pictureIds[i]).toImage());
            QCOMPARE(main().findChild<QLabel*>(QStringLiteral("lbR%1").arg(i + 1))->text(),
                     labels[i]);
        }
    }

    void stripReadsFivePercentUntilRefreshed() {
        ProgramDir dir;
        // A program that has been constructed but not started, so the strip still shows what the
        // window was built with. The directory is declared first because the program uses its path
        // and has to be destroyed before it.
        Program p(dir.path(), FormatSettings::russian());
        QCOMPARE(p.fmMain.findChild<QLabel*>(QStringLiteral("lbPoliv"))->text(),
                 QStringLiteral("Полив: 5%"));
        QCOMPARE(p.fmMain.findChild<QLabel*>(QStringLiteral("lbR1"))->text(), QString());
        QVERIFY(p.fmMain.findChild<QLabel*>(QStringLiteral("imR1"))->pixmap().isNull());
    }

    void linkLabelHoverAndClick() {
        start();
        UrlCatcher catcher;
        // Routes http addresses to the catcher, so the click opens no browser and the requested
        // address can be compared.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        auto* label2 = main().findChild<QLabel*>(QStringLiteral("Label2"));

        // Enter and leave are sent by hand because the real pointer's place is unknown during a
        // test run. Both states are checked, as a label that stayed blue or underlined after the
        // leave would otherwise go unnoticed.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(label2, &enter);
        QCOMPARE(label2->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QVERIFY(label2->font().underline());
        QCOMPARE(label2->cursor().shape(), Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label2, &leave);
        QCOMPARE(label2->palette().color(QPalette::WindowText), QColor(240, 200, 36));
        QVERIFY(!label2->font().underline());
        QCOMPARE(label2->cursor().shape(), Qt::ArrowCursor);

        QTest::mouseClick(label2, Qt::LeftButton, {}, QPoint(3, 3));
        // The handler is global to the application, so it is taken away before the result is
        // compared: a failing QCOMPARE returns from the test at once and would skip the call.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QString::fromLatin1(link::kAddress))});
        QCOMPARE(QUrl(QString::fromLatin1(link::kAddress)).host(),
                 QString::fromUtf16(link::kHostName));
    }

    void titleClicksSort_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<QList<int>>>("orders");
        const QString yield = QStringLiteral("Урожай");
        const QString level = QStringLiteral("Уровень");
        const QString price = QStringLiteral("Цена");
        const QString area = QStringLiteral("Площадь");
        // Visible: crops 1 to 7 (crop 8 is above the level limit 5).
        QTest::newRow("yield sorts ascending, then descending, then ascending again")
            << QStringList{yield, yield, yield}
            << QList<QList<int>>{
                   {4, 7, 3, 6, 1, 2, 5}, {5, 2, 1, 6, 3, 7, 4}, {4, 7, 3, 6, 1, 2, 5}};
        QTest::newRow("the level column sorts by crop id, not by the level's name")
            << QStringList{level, level}
            << QList<QList<int>>{{1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1}};
        // Direction alternates only for repeated clicks on the same title. The click on the area
        // in between makes the second price click a first one again, so it sorts ascending. Crops
        // 2 and 4 both cost 5 and stay in catalogue order.
        QTest::newRow("price, area, price gives three ascending sorts")
            << QStringList{price, area, price}
            << QList<QList<int>>{
                   {2, 4, 7, 1, 3, 6, 5}, {2, 3, 6, 7, 1, 4, 5}, {2, 4, 7, 1, 3, 6, 5}};
        // The second list is the exact reverse of the first, ties included. A stable sort with a
        // reversed comparison would instead keep equal areas in catalogue order, and this row
        // would fail.
        QTest::newRow("equal areas keep catalogue order ascending and reverse it descending")
            << QStringList{area, area}
            << QList<QList<int>>{{2, 3, 6, 7, 1, 4, 5}, {5, 4, 1, 7, 6, 3, 2}};
        QTest::newRow("names sort by collation")
            << QStringList{QStringLiteral("Растение")} << QList<QList<int>>{{5, 7, 1, 3, 6, 4, 2}};
    }
    void titleClicksSort() {
        QFETCH(QStringList, clicks);
        QFETCH(QList<QList<int>>, orders);
        start();
        QCOMPARE(shownIds(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
        // Scrolls away and moves the cursor to the fifth row first; with the cursor already at the
        // top, the checks for a return to the first row would pass without any work being done.
        grid()->scrollToBottom();
        main().mdMain().moveToVisible(4);
        for (int i = 0; i < clicks.size(); ++i) {
            clickTitle(clicks[i]);
            QCOMPARE(shownIds(), orders[i]);
            // The first row becomes current and the grid shows it.
            QCOMPARE(main().mdMain().currentVisiblePosition(), 0);
            QCOMPARE(grid()->currentIndex().row(), 0);
            // The sort column is remembered as a position on screen, not as a logical index.
            // Without moved columns the two are equal; movedColumnKeepsThePositionRule shows where
            // they part.
            QCOMPARE(main().SortCol(), header()->visualIndex(logicalOf(clicks[i])));
        }
        // The table counts all eight crops, the hidden one included, while the grid shows seven.
        // Sorting must neither drop the hidden crop nor bring it into view.
        QCOMPARE(main().mdMain().rowCount(), kCatalogue.size());
    }

    // A big table sorts under the busy pointer, which is gone again when the sort is done.
    void aBigTableSortsUnderTheBusyPointer_data() {
        QTest::addColumn<int>("crops");
        QTest::addColumn<bool>("busy");
        QTest::newRow("a player's table") << 40 << false;
        // Exactly the threshold, so the test also fixes that the limit itself counts as big.
        QTest::newRow("a big table") << TfmMain::kBusySortRows << true;
    }
    void aBigTableSortsUnderTheBusyPointer() {
        QFETCH(int, crops);
        QFETCH(bool, busy);
        QStringList catalogue;
        // The names count down while the ids count up: with 40 crops, crop 1 is number 39 and crop
        // 40 is number 0. The catalogue order is therefore wrong for a sort by name, and finding
        // number 0 in the first row proves that the sort ran.
        for (int id = 1; id <= crops; ++id)
            catalogue
                << QStringLiteral("%1|Растение %2|1|0|001:00|1|2|1|Т|").arg(id).arg(crops - id);
        QVERIFY(startProgram(m_dir, m_program, catalogue));
        std::optional<Qt::CursorShape> pointer;
        QObject during;
        // The table emits its reset while the sort is under way, which is the moment to look at
        // the pointer; after the click it is already restored. The local context object ends the
        // connection when the test returns, before the captured variable is gone.
        connect(&main().mdMain(), &CropTable::reset, &during, [&] {
            if (const QCursor* c = QGuiApplication::overrideCursor())
                pointer = c->shape();
        });
        clickTitle(QStringLiteral("Растение"));
        // The empty optional means that no override pointer was seen during the reset, as is
        // expected of the small table, where it would just flicker.
        QCOMPARE(pointer, busy ? std::optional(Qt::BusyCursor) : std::nullopt);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(cell(0, 0), QStringLiteral("Растение 0"));
    }

    void theMenuSortsByTheCurrentColumnAsItsTitleDoes_data() {
        QTest::addColumn<QString>("route");
        for (const char* route :
             {"right click", "Menu key", "Shift+F10", "the keyboard's context-menu request"})
            QTest::newRow(route) << QString::fromLatin1(route);
    }
    void theMenuSortsByTheCurrentColumnAsItsTitleDoes() {
        QFETCH(QString, route);
        start();
        const int yield = logicalOf(QStringLiteral("Урожай"));
        // The same two orders that the first two clicks on the yield title give, so the menu and
        // the title are held to one result.
        const QList<QList<int>> orders{{4, 7, 3, 6, 1, 2, 5}, {5, 2, 1, 6, 3, 7, 4}};
        for (int i = 0; i < 2; ++i) {
            QMenu* menu = openGridMenu(route, 3, yield);
            QVERIFY(menu);
            QCOMPARE(menu->actions().size(), 1);
            QCOMPARE(menu->actions().front()->text(), QStringLiteral("Сортировать по «Урожай»"));
            // The single entry is already active when the menu opens, so Return alone triggers it,
            // with no arrow key before it.
            QCOMPARE(menu->activeAction(), menu->actions().front());
            QTest::keyClick(menu, Qt::Key_Return);
            QVERIFY(!QApplication::activePopupWidget());
            // As the title click: ascending first, then the reverse; the first row current.
            QCOMPARE(shownIds(), orders[i]);
            QCOMPARE(main().SortCol(), 6);
            // This flag holds the direction of the next sort by the same column, not of the one
            // just done: it is true after the ascending sort and false after the descending one.
            QCOMPARE(main().SortDesc(), i == 0);
            QCOMPARE(grid()->currentIndex().row(), 0);
            QCOMPARE(indicator(),
                     std::make_pair(QStringLiteral("Урожай"),
                                    i == 0 ? Qt::AscendingOrder : Qt::DescendingOrder));
        }
        // A click on another title starts again with ascending, and the indicator moves there.
        clickTitle(QStringLiteral("Площадь"));
        QCOMPARE(shownIds(), (QList<int>{2, 3, 6, 7, 1, 4, 5}));
        QCOMPARE(indicator(), std::make_pair(QStringLiteral("Площадь"), Qt::AscendingOrder));
        QVERIFY(main().SortDesc());
    }

    // A price still in edit is posted to its own row before the menu's sort, as before a title
    // click's: by the mouse on another column of its row, or a request while the editor is open.
    void theMenusSortPostsAnOpenPriceEditFirst_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("right click on the row's yield")
            << QStringLiteral("right click") << QStringLiteral("Урожай")
            << QList<int>{4, 7, 3, 6, 1, 2, 5};
        // Crop 3 goes from 12,5 to 99 and so to the end. Had the sort run before the posting, crop
        // 3 would stand between crops 1 and 6, as in the order by the old prices.
        QTest::newRow("the keyboard's request in the price cell")
            << QStringLiteral("request") << QStringLiteral("Цена")
            << QList<int>{2, 4, 7, 1, 6, 5, 3};
    }
    void theMenusSortPostsAnOpenPriceEditFirst() {
        QFETCH(QString, route);
        QFETCH(QString, title);
        QFETCH(QList<int>, order);
        start();
        QLineEdit* editor = openPriceEditor(2); // crop 3
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("99"));
        QMenu* menu = openGridMenu(route, 2, logicalOf(title));
        QVERIFY(menu);
        QCOMPARE(menu->actions().front()->text(), QStringLiteral("Сортировать по «%1»").arg(title));
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(!grid()->isEditing());
        QCOMPARE(shownIds(), order);
        // The rows have moved, so crop 3 is looked up by its id. Crop 2 is checked as well because
        // the sort moves the cursor to the first row, and a price posted too late would land on
        // whichever crop stands there.
        QCOMPARE(cell(rowOfId(3), 1), QStringLiteral("99"));
        QCOMPARE(cell(rowOfId(2), 1), QStringLiteral("5"));
        QCOMPARE(indicator(), std::make_pair(title, Qt::AscendingOrder));
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }

    void theSortedTitleShowsTheDirectionOfTheOrder() {
        start();
        // No title shows one before the first sort.
        QCOMPARE(indicator().first, QString());
        clickTitle(QStringLiteral("Урожай"));
        QCOMPARE(indicator(), std::make_pair(QStringLiteral("Урожай"), Qt::AscendingOrder));
        clickTitle(QStringLiteral("Урожай"));
        QCOMPARE(indicator(), std::make_pair(QStringLiteral("Урожай"), Qt::DescendingOrder));
        // A refused price keeps both the order and the indicator.
        QLineEdit* editor = openPriceEditor(2);
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("9,9,9"));
        clickTitle(QStringLiteral("Цена"));
        QCOMPARE(MessageBox::takeShown().size(), 1);
        // Still the descending yield order from the second click: the refused text stops the sort
        // by price before either the rows or the indicator change.
        QCOMPARE(shownIds(), (QList<int>{5, 2, 1, 6, 3, 7, 4}));
        QCOMPARE(indicator(), std::make_pair(QStringLiteral("Урожай"), Qt::DescendingOrder));
        editor->setText(QStringLiteral("12,5"));
        // Closes the editor with a valid text, so that no refused edit is left to block the clicks
        // that follow.
        QVERIFY(grid()->finishEdit());
        // Moved to position 7, "Урожай" sorts by crop id; its own title shows that order.
        QTest::mousePress(header()->viewport(), Qt::RightButton, {},
                          titlePoint(logicalOf(QStringLiteral("Урожай"))));
        QTest::mouseMove(header()->viewport(), titlePoint(logicalOf(QStringLiteral("Уровень"))));
        QTest::mouseRelease(header()->viewport(), Qt::RightButton, {},
                            titlePoint(logicalOf(QStringLiteral("Уровень"))));
        QCOMPARE(header()->visualIndex(logicalOf(QStringLiteral("Урожай"))), 7);
        clickTitle(QStringLiteral("Урожай"));
        QCOMPARE(shownIds(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(indicator(), std::make_pair(QStringLiteral("Урожай"), Qt::AscendingOrder));
        clickTitle(QStringLiteral("Урожай"));
        // The position decides the sort key, but the direction still alternates as usual: the
        // second click at position 7 reverses the crop ids.
        QCOMPARE(shownIds(), (QList<int>{7, 6, 5, 4, 3, 2, 1}));
        QCOMPARE(indicator(), std::make_pair(QStringLiteral("Урожай"), Qt::DescendingOrder));
    }

    void movedColumnKeepsThePositionRule() {
        start();
        const int yield = logicalOf(QStringLiteral("Урожай"));
        const int level = logicalOf(QStringLiteral("Уровень"));
        // A left drag does not move a column.
        QTest::mousePress(header()->viewport(), Qt::LeftButton, {}, titlePoint(yield));
        QTest::mouseMove(header()->viewport(), titlePoint(level));
        QTest::mouseRelease(header()->viewport(), Qt::LeftButton, {}, titlePoint(level));
        QCOMPARE(header()->visualIndex(yield), 6);
        // The sort column reads 6 here although the rows are still in catalogue order; a sort by
        // yield would begin with crop 4. This value alone therefore does not show that a sort has
        // run, and the order is checked beside it.
        QCOMPARE(main().SortCol(), 6);
        QCOMPARE(shownIds(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));

        // A right drag of "Урожай" onto "Уровень" puts it at position 7.
        QTest::mousePress(header()->viewport(), Qt::RightButton, {}, titlePoint(yield));
        QTest::mouseMove(header()->viewport(), titlePoint(level));
        QTest::mouseRelease(header()->viewport(), Qt::RightButton, {}, titlePoint(level));
        QCOMPARE(header()->visualIndex(yield), 7);
        QCOMPARE(header()->visualIndex(level), 6);
        QCOMPARE(shownIds(), (QList<int>{1, 2, 3, 4, 5, 6, 7})); // moving sorts nothing

        // Puts the rows into name order first, which begins with crop 5. Otherwise the rows would
        // already stand in the id order expected after the next click, and a click that did
        // nothing would pass.
        main().mdMain().sort(CropField::fName, false);
        main().mdMain().first();
        clickTitle(QStringLiteral("Урожай")); // position 7: crop id
        QCOMPARE(shownIds(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(main().SortCol(), 7);
        // The rule belongs to the position: whatever stands at 7 sorts by crop id, and the level
        // column, now at 6, falls back to the text of its level names. That order, beginning with
        // crops 3, 4 and 7, differs from the id order, so the two keys can be told apart.
        clickTitle(QStringLiteral("Уровень")); // position 6: the level's name
        QCOMPARE(shownIds(), (QList<int>{3, 4, 7, 5, 6, 1, 2}));
        QCOMPARE(main().SortCol(), 6);
        QVERIFY(main().SortDesc());
    }

    void sortedOrderHoldsWhenTheLevelLimitRises() {
        start(QStringLiteral("2|0|0|0|0|0|0|0|"));
        QCOMPARE(shownIds(), (QList<int>{1, 2, 3, 4}));
        clickTitle(QStringLiteral("Цена"));
        QCOMPARE(shownIds(), (QList<int>{2, 4, 1, 3}));
        TfmPref& pref = m_program->fmPref();
        QVERIFY(withModal<TfmPref>(
            pref, [&] { main().btPrefClick(); },
            [](TfmPref& d) {
                auto* cbName = d.findChild<QComboBox*>(QStringLiteral("cbName"));
                // The list starts with level 1 at index 0, so index 5 selects level 6, the value
                // checked below.
                cbName->setCurrentIndex(5); // "06 - ..."
                QTest::keyClick(&d, Qt::Key_Return);
            }));
        QCOMPARE(main().settings().LvlLimit, 6);
        // The newly visible crops are placed by price and not appended. Crop 8, for example, comes
        // between crop 4 at 5 and crop 7 at 9,5, without another click on the title.
        QCOMPARE(shownIds(), (QList<int>{2, 4, 8, 7, 1, 3, 6, 5}));
    }

    void priceEditRecomputesItsRow_data() {
        QTest::addColumn<QString>("settingsLine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("renta");
        // Crop 1: 072:00, yield 5, area 2.
        QTest::newRow("price 10 without watering bonus gives 7,35")
            << QStringLiteral("5|0|0|0|0|0|0|0|") << QStringLiteral("10") << QStringLiteral("10")
            << QStringLiteral("7,35");
        // Same crop and same price as the row above, so the rise from 7,35 to 10,32 comes from the
        // watering setting alone.
        QTest::newRow("price 10 with watering 20 gives 10,32")
            << QStringLiteral("5|20|0|0|0|0|0|0|") << QStringLiteral("10") << QStringLiteral("10")
            << QStringLiteral("10,32");
        // Emptying the price is an edit too: the profitability becomes 0 and does not return to
        // the catalogue's 1. The price cell stays empty and does not show a 0.
        QTest::newRow("an emptied price leaves the price empty and the profitability 0")
            << QStringLiteral("5|0|0|0|0|0|0|0|") << QString() << QString() << QStringLiteral("0");
        QTest::newRow("an exponent is a number")
            << QStringLiteral("5|0|0|0|0|0|0|0|") << QStringLiteral("1E1") << QStringLiteral("10")
            << QStringLiteral("7,35");
    }
    void priceEditRecomputesItsRow() {
        QFETCH(QString, settingsLine);
        QFETCH(QString, typed);
        QFETCH(QString, price);
        QFETCH(QString, renta);
        start(settingsLine);
        QCOMPARE(cell(0, 3), QStringLiteral("1")); // the catalogue's value until a price is set
        QLineEdit* editor = openPriceEditor(0);
        QVERIFY(editor);
        if (typed.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // Return may close the editor through the event loop, so the cells are read once the edit
        // has ended and not right after the key.
        QTRY_VERIFY(!grid()->isEditing());
        QCOMPARE(cell(0, 1), price);
        QCOMPARE(cell(0, 3), renta);
        QCOMPARE(MessageBox::takeShown(), QStringList());
        // Other rows are untouched.
        QCOMPARE(cell(1, 1), QStringLiteral("5"));
        QCOMPARE(cell(1, 3), QStringLiteral("2"));
    }

    void onlyNumberCharactersCanBeTyped() {
        start();
        QLineEdit* editor = openPriceEditor(0);
        QVERIFY(editor);
        // The filter works on single characters: letters other than E, blanks and the point are
        // dropped, the point because the decimal separator is the comma. It does not judge the
        // whole text, so 12,5E-+e can stand in the editor; whether it is a number is decided when
        // the price is posted.
        QTest::keyClicks(editor, QStringLiteral("1a2 b,5x.E-+e"));
        QCOMPARE(editor->text(), QStringLiteral("12,5E-+e"));
    }

    void priceTextThatDoesNotConvertIsRefused_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::newRow("two separators in the price")
            << int(CropModel::kPriceColumn) << QStringLiteral("1,2,3") << QStringLiteral("fPrice");
        QTest::newRow("an exponent without digits")
            << int(CropModel::kPriceColumn) << QStringLiteral("1E") << QStringLiteral("fPrice");
        QTest::newRow("signs only in the shop price")
            << int(CropModel::kShopPriceColumn) << QStringLiteral("+-")
            << QStringLiteral("fShPrice");
    }
    void priceTextThatDoesNotConvertIsRefused() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        start();
        // The message names the table's field and not the column's caption, so the data rows give
        // fPrice or fShPrice along with the column.
        const QString message =
            QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                .arg(typed, field);
        QLineEdit* editor = openPriceEditor(2, column);
        QVERIFY(editor);
        QTest::keyClicks(editor, typed);

        QTest::keyClick(editor, Qt::Key_Return);
        // Lets pending events run before the messages are counted. A second refusal of the same
        // text, caused by a late loss of focus, would then show up as an extra entry.
        QTest::qWait(10);
        QCOMPARE(MessageBox::takeShown(), QStringList{QStringLiteral("error: ") + message});
        // The very same editor has to remain, with its text, so that the player can correct the
        // typing; a new editor opened on the old price would lose it.
        QCOMPARE(grid()->priceDelegate()->openEditor(), editor);
        QCOMPARE(editor->text(), typed);
        QCOMPARE(cell(2, column), QStringLiteral("12,5"));

        // Tab and a move to another row are refused the same way.
        QTest::keyClick(editor, Qt::Key_Tab);
        QTest::keyClick(editor, Qt::Key_Down);
        QTest::qWait(10);
        QCOMPARE(MessageBox::takeShown(), (QStringList{QStringLiteral("error: ") + message,
                                                       QStringLiteral("error: ") + message}));
        QCOMPARE(grid()->priceDelegate()->openEditor(), editor);
        QCOMPARE(main().mdMain().currentVisiblePosition(), 2);
        QCOMPARE(grid()->currentIndex().row(), 2);

        // A click on another row: the focus leaving the editor refuses it once.
        const QRect other = grid()->visualRect(grid()->cropModel()->index(4, 0));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, other.center());
        QTest::qWait(10);
        QCOMPARE(MessageBox::takeShown(), QStringList{QStringLiteral("error: ") + message});
        QCOMPARE(grid()->priceDelegate()->openEditor(), editor);
        QCOMPARE(main().mdMain().currentVisiblePosition(), 2);

        // After all the refusals the editor still has to accept a good value: the earlier failures
        // must not leave it blocked or post to another row.
        editor->setText(QStringLiteral("7"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!grid()->isEditing());
        QCOMPARE(cell(2, column), QStringLiteral("7"));
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }

    void aRefusedPriceSaysSoAtEachEnterOrClickAndEscapeCancelsIt_data() {
        QTest::addColumn<QString>("act");
        QTest::addColumn<bool>("escapeInGrid");
        QTest::newRow("Enter, then Escape in the editor") << QStringLiteral("Enter") << false;
        QTest::newRow("a click on another row, then Escape in the editor")
            << QStringLiteral("row") << false;
        QTest::newRow("a click on a column title, then Escape in the editor")
            << QStringLiteral("title") << false;
        QTest::newRow("a click on another row, then Escape in the grid")
            << QStringLiteral("row") << true;
    }
    void aRefusedPriceSaysSoAtEachEnterOrClickAndEscapeCancelsIt() {
        QFETCH(QString, act);
        QFETCH(bool, escapeInGrid);
        start();
        // Real boxes, as their modal loops and the focus they take are part of what is tested.
        MessageBox::setAutoAnswer(false);
        // Switches automatic answers back on however the test ends. A failed check returns early,
        // and without the guard later tests would open real boxes that nobody closes.
        const auto autoAnswer = qScopeGuard([] { MessageBox::setAutoAnswer(true); });
        QStringList boxes;
        QTimer answer;
        answer.setInterval(20);
        // A box's modal loop blocks the line that caused it, so it has to be answered from within:
        // the timer keeps firing inside that loop, notes the text and presses OK.
        connect(&answer, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        answer.start();
        QLineEdit* editor = openPriceEditor(2);
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("1E"));
        const QString message =
            QStringLiteral("'1E' is not a valid floating point value for field 'fPrice'");
        // Twice: the second time the window has just had a box over it.
        for (int i = 1; i <= 2; ++i) {
            if (act == QLatin1String("Enter")) {
                QTest::keyClick(editor, Qt::Key_Return);
            } else if (act == QLatin1String("row")) {
                const QRect other = grid()->visualRect(grid()->cropModel()->index(4, 0));
                QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, other.center());
            } else {
                clickTitle(QStringLiteral("Урожай"));
            }
            // The list must hold exactly i equal texts, so one act gives one box. A surplus box
            // that arrives after this check is still caught, by the next round or by the final
            // count.
            QTRY_COMPARE(boxes, QStringList(i, message));
            QCOMPARE(grid()->priceDelegate()->openEditor(), editor);
            // The closing box must hand the focus back to the editor; otherwise the next keys
            // would go elsewhere, and the Escape below would not reach the edit.
            QCOMPARE(main().focusWidget(), editor);
            QCOMPARE(editor->text(), QStringLiteral("1E"));
            QCOMPARE(main().mdMain().currentVisiblePosition(), 2);
            QCOMPARE(shownIds(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
        }
        // Escape cancels the edit at once, without a word, and the price is as it was.
        if (escapeInGrid)
            grid()->setFocus(Qt::MouseFocusReason);
        // Sent to whatever has the focus, the editor in the first three cases and the grid in the
        // last, so that Escape cancels from both places.
        QTest::keyClick(main().focusWidget(), Qt::Key_Escape);
        QVERIFY(!grid()->isEditing());
        QCOMPARE(cell(2, 1), QStringLiteral("12,5"));
        // Several ticks of the answering timer, enough for a late box to be noted. The count must
        // stay at the two from the loop, as cancelling reports nothing.
        QTest::qWait(100);
        QCOMPARE(boxes.size(), 2);
    }

    void openEditIsPostedToItsRowBeforeASort() {
        start();
        QLineEdit* editor = openPriceEditor(2); // crop 3
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("99"));
        clickTitle(QStringLiteral("Цена"));
        QVERIFY(!grid()->isEditing());
        // Sorted with the new value: crops 2 and 4 at 5, crop 7 at 9,5, crop 1 at 10, and crop 3
        // last at 99. The cells below confirm that neither the new first row nor crop 1 took over
        // the price.
        QCOMPARE(shownIds(), (QList<int>{2, 4, 7, 1, 6, 5, 3}));
        QCOMPARE(cell(6, 1), QStringLiteral("99"));
        QCOMPARE(cell(0, 1), QStringLiteral("5"));
        QCOMPARE(cell(3, 1), QStringLiteral("10"));
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }

    void refusedEditStopsTheSort() {
        start();
        QLineEdit* editor = openPriceEditor(2);
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("9,9,9"));
        clickTitle(QStringLiteral("Урожай"));
        QCOMPARE(MessageBox::takeShown(),
                 QStringList{QStringLiteral(
                     "error: '9,9,9' is not a valid floating point value for field 'fPrice'")});
        // Checked against the catalogue order, so a sort by yield that ran in spite of the refusal
        // would show at once, with crop 4 on top.
        QCOMPARE(shownIds(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(grid()->priceDelegate()->openEditor(), editor);
        QCOMPARE(cell(2, 1), QStringLiteral("12,5"));
    }

    void editStillOpenWhenTheCursorMovesElsewhereNeverLandsOnAnotherRow() {
        start();
        QLineEdit* editor = openPriceEditor(1); // crop 2
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("44"));
        // Another part of the program moves the table's cursor (an order calculation locating).
        QCOMPARE(CalcOrder(main().mdMain(), {QStringLiteral("1x Лук")}, 0).rows.size(), size_t(1));
        // A cursor move from outside ends the edit as well. The price typed for crop 2 is posted
        // to crop 2, although the cursor ends on row 6, whose own 9,5 must remain.
        QVERIFY(!grid()->isEditing());
        QCOMPARE(grid()->currentIndex().row(), 6);
        QCOMPARE(cell(1, 1), QStringLiteral("44"));
        QCOMPARE(cell(6, 1), QStringLiteral("9,5"));

        editor = openPriceEditor(3); // crop 4
        QVERIFY(editor);
        // Text that does not convert takes the other path: the refresh moves the cursor all the
        // same, so the edit is closed and its text dropped, and crop 4 keeps its 5.
        QTest::keyClicks(editor, QStringLiteral("1,,"));
        main().RecalcRefresh();
        QVERIFY(!grid()->isEditing());
        QCOMPARE(cell(3, 1), QStringLiteral("5"));
        QCOMPARE(grid()->currentIndex().row(), 6); // the last visible crop
        // Looks at all visible rows for a 1, which is what would appear if the valid beginning of
        // the refused text had been taken as a price for some crop.
        for (int r = 0; r < 7; ++r)
            QVERIFY(cell(r, 1) != QStringLiteral("1"));
    }

    void editStillOpenAtCloseIsSaved() {
        start();
        QLineEdit* editor = openPriceEditor(1); // crop 2
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("55,5"));
        // Closing with the editor still open, with no Return or change of focus before it, so the
        // close itself has to post the text before the prices are written.
        QVERIFY(main().close());
        const QStringList written =
            decodeCp1251(m_dir->read(QStringLiteral("Prices.old"))).split(QStringLiteral("\r\n"));
        // The first line holds the settings and each following line one price, here for crops 1, 2
        // and 3. The typed 55,5 stands in crop 2's place with the decimal comma, and its
        // neighbours are unchanged.
        QCOMPARE(written.mid(0, 4),
                 (QStringList{QStringLiteral("5|0|0|0|0|0|0|0|"), QStringLiteral("10"),
                              QStringLiteral("55,5"), QStringLiteral("12,5")}));
    }

    void gridAndTableCursorFollowEachOther() {
        start();
        // First the table leads and the grid follows, then the other way round by mouse and by
        // key. Both directions are needed, as a price edit and a calculation each rely on the
        // shared current row.
        main().mdMain().moveToVisible(4);
        QCOMPARE(grid()->currentIndex().row(), 4);
        main().mdMain().first();
        QCOMPARE(grid()->currentIndex().row(), 0);
        const QRect r = grid()->visualRect(grid()->cropModel()->index(3, 2));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(main().mdMain().currentVisiblePosition(), 3);
        // In catalogue order row 3 holds crop 4, so this checks the record under the cursor as
        // well as its position.
        QCOMPARE(main().mdMain().current().fID, std::optional<int>(4));
        QTest::keyClick(grid(), Qt::Key_Down);
        QCOMPARE(main().mdMain().currentVisiblePosition(), 4);
    }

    void gridAddsAndDeletesNoRows() {
        start();
        // The last visible row is where an editable grid would typically append a record on Down,
        // so the keys are tried from there.
        main().mdMain().moveToVisible(6);
        grid()->setFocus();
        for (int key :
             {int(Qt::Key_Down), int(Qt::Key_Insert), int(Qt::Key_PageDown), int(Qt::Key_Delete)})
            QTest::keyClick(grid(), Qt::Key(key));
        QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);
        // The view and the table are counted separately: 7 shown and 8 stored. A deleted hidden
        // crop would change the second number alone.
        QCOMPARE(grid()->model()->rowCount(), 7);
        QCOMPARE(main().mdMain().rowCount(), kCatalogue.size());
        QCOMPARE(main().mdMain().currentVisiblePosition(), 6);
    }

    void settingsButtonOpensTheDialog() {
        start();
        auto* btPref = main().findChild<QToolButton*>(QStringLiteral("btPref"));
        bool opened = false;
        QVERIFY(withModal<TfmPref>(
            m_program->fmPref(), [&] { QTest::mouseClick(btPref, Qt::LeftButton); },
            [&](TfmPref& d) {
                opened = true;
                QTest::keyClick(&d, Qt::Key_Escape);
            }));
        // Set inside the dialog's callback, so it is true only if the dialog really came up on the
        // click; Escape then leaves it without accepting.
        QVERIFY(opened);
        QCOMPARE(main().startupState(), State::Running);
    }

    void scheduleBarRemindsThroughTheWindowsReminders() {
        start();
        SchedulePage* page = main().schedulePage();
        // Sowing at noon tomorrow gives fixed times that lie ahead of the current moment, whatever
        // hour the test runs at.
        const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
        page->dtDate()->setDate(tomorrow.date());
        page->dtTime()->setTime(QTime(12, 0));
        page->btTimeClick();
        QVERIFY(!page->shownBars().empty());
        // The crop's name is copied out before the dialog opens, and it later gives the expected
        // text of the note.
        const QString name = page->shownBars().front().name;
        // The reminder goes through the same note dialog that the player would see. The second
        // callback runs while that dialog is modal and presses its button; without this the call
        // would wait for an answer.
        QVERIFY(withModal<TfmNoteEdit>(
            m_program->fmNoteEdit(), [&] { page->remindWhenReady(0); },
            [&](TfmNoteEdit& d) { QTest::mouseClick(d.BitBtn2(), Qt::LeftButton); }));
        const ReminderTable& reminders = main().reminders().mdDzin();
        QCOMPARE(reminders.rowCount(), 1);
        QCOMPARE(reminders.row(0).fNote, QStringLiteral("Созрела: ") + name);
        // The stored date is a number and is converted back before it is compared with the bar's
        // ready moment, so this also covers the conversion on the way into the table.
        QCOMPARE(fromDateTimeValue(reminders.row(0).fDate),
                 SchedulePage::readyMoment(page->shownBars().front().ready));
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots as the
// tests.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
