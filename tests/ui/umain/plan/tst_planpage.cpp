// SPDX-License-Identifier: GPL-3.0-or-later
// The page "Что посадить": the visible crops by income per day at the visit interval, following
// the interval, the prices, the crops shown, the settings and the clock; a row's reminder; and
// the page in the main window.
#include "app/program.h"
#include "base/datetimetext.h"
#include "cataloguelines.h"
#include "common/messagebox.h"
#include "reminderfakes.h"
#include "uitestsupport.h"
#include "umain/crops/cropgrid.h"
#include "umain/crops/cropmodel.h"
#include "umain/plan/planmodel.h"
#include "umain/plan/planpage.h"
#include "unoteedit/tfmnoteedit.h"

#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace tillmark;
using namespace tillmark::test;
using namespace Qt::StringLiterals;

namespace {

QMenu* openMenu() {
    QMenu* menu = nullptr;
    [[maybe_unused]] const bool shown = QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
    });
    return menu;
}

} // namespace

class TestPlanPage : public QObject {
    Q_OBJECT

    const FormatSettings m_fs = FormatSettings::russian();
    Settings m_settings;
    std::unique_ptr<ReminderRig> m_rig;
    std::unique_ptr<CropTable> m_table;
    std::unique_ptr<PlanPage> m_page;
    std::unique_ptr<ProgramDir> m_dir;
    std::unique_ptr<Program> m_program;

    /** The page on its own over the eight crops at level 5 (Шпинат, level 6, hidden), planted
     *  at the rig's clock: 10.01.2030 12:00; its reminders go through `noteEdit`'s dialog. */
    void makePage(const QStringList& lines = eightCrops(),
                  std::function<TfmNoteEdit*()> noteEdit = {}) {
        m_settings = Settings{};
        m_settings.LvlLimit = 5;
        m_rig = std::make_unique<ReminderRig>();
        m_table = std::make_unique<CropTable>(m_fs);
        m_table->setLevelLimit(m_settings.LvlLimit);
        for (const QString& l : lines)
            loadCatalogueLine(*m_table, l);
        m_table->first();
        m_page =
            std::make_unique<PlanPage>(PageContext{*m_table, m_settings, m_rig->time.wall, m_fs,
                                                   m_rig->rem, nullptr, std::move(noteEdit)});
        m_page->resize(704, 417);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
    PlanModel* model() const { return m_page->dsPlan(); }
    QStringList names() const {
        QStringList out;
        for (int r = 0; r < model()->rowCount(); ++r)
            out << model()->cellText(r, PlanModel::NameColumn);
        return out;
    }
    QStringList rowText(int row) const {
        QStringList out;
        for (int c = 0; c < PlanModel::ColumnCount; ++c)
            out << model()->cellText(row, c);
        return out;
    }
    int rowOf(const QString& name) const { return static_cast<int>(names().indexOf(name)); }
    void setPrice(const QString& crop, double price) {
        for (int pos = 0; pos < m_table->visibleCount(); ++pos) {
            m_table->moveToVisible(pos);
            if (m_table->current().fName == crop) {
                m_table->setPrice(price, m_settings);
                m_table->post();
                return;
            }
        }
        QFAIL("no such crop");
    }
    QStringList reminders() const {
        QStringList out;
        for (int i = 0; i < m_rig->rem.mdDzin().rowCount(); ++i) {
            const ReminderRow& r = m_rig->rem.mdDzin().row(i);
            out << dateTimeToText(r.fDate, m_fs) + u" "_s + r.fNote;
        }
        return out;
    }
    TfmMain& main() { return m_program->fmMain; }

private Q_SLOTS:
    void initTestCase() { MessageBox::setAutoAnswer(true); }
    void cleanup() {
        m_page.reset();
        m_table.reset();
        m_rig.reset();
        m_program.reset();
        m_dir.reset();
        MessageBox::takeShown();
    }

    // Worked out by hand: at 8 h Огурец (8.075 h) misses the first visit by 0.105 h and takes
    // two, earning 12.5 x 3 x 24 / 16 = 56.25; at 9 h it is taken at the first, 900 / 9 = 100,
    // at 21:00. Клубника (11.4 h) is taken at the second visit of 8 h, 16 h after 12:00.
    void theCropsByIncomeAtTheVisitInterval_data() {
        QTest::addColumn<int>("hours");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("first");
        QTest::newRow("every 8 h, the start")
            << 8 << QStringList{u"Клубника"_s, u"Помидор"_s, u"Лук"_s,    u"Огурец"_s,
                                u"Салат"_s,    u"Редиска"_s, u"Морковь"_s}
            << QStringList{u"Клубника"_s,           u"011:24"_s, u"10.01.2030 23:24:00"_s,
                           u"11.01.2030 4:00:00"_s, u"1,5"_s,    u"90"_s};
        QTest::newRow("every 9 h")
            << 9 << QStringList{u"Огурец"_s, u"Клубника"_s, u"Помидор"_s, u"Лук"_s,
                                u"Салат"_s,  u"Редиска"_s,  u"Морковь"_s}
            << QStringList{
                   u"Огурец"_s, u"008:04"_s, u"10.01.2030 20:04:30"_s, u"10.01.2030 21:00:00"_s,
                   u"2,67"_s,   u"100"_s};
        // Every crop ripens within a visit: price x (Y - 1) / (10 A). Морковь and Салат tie at
        // 2 and keep the table's order.
        QTest::newRow("every 240 h, all in one visit")
            << 240 << QStringList{u"Клубника"_s, u"Помидор"_s, u"Огурец"_s, u"Морковь"_s,
                                  u"Салат"_s,    u"Лук"_s,     u"Редиска"_s}
            << QStringList{
                   u"Клубника"_s, u"011:24"_s, u"10.01.2030 23:24:00"_s, u"20.01.2030 12:00:00"_s,
                   u"0,1"_s,      u"6"_s};
    }
    void theCropsByIncomeAtTheVisitInterval() {
        QFETCH(int, hours);
        QFETCH(QStringList, order);
        QFETCH(QStringList, first);
        makePage();
        QSpinBox* box = m_page->edHours();
        QCOMPARE(box->value(), 8);
        QCOMPARE(box->minimum(), 1);
        QCOMPARE(box->maximum(), 240);
        QCOMPARE(box->suffix(), u" ч"_s);
        box->setValue(hours);
        QCOMPARE(names(), order);
        QCOMPARE(rowText(0), first);
        QStringList titles;
        for (int c = 0; c < model()->columnCount(); ++c)
            titles << model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{u"Растение"_s, u"Время роста"_s, u"Созреет"_s, u"Соберёте"_s,
                                      u"Сборов за сутки"_s, u"Доход за сутки с клетки"_s}));
        // The grid's description says the interval it shows.
        QVERIFY(m_page->dbgPlan()->accessibleDescription().contains(QString::number(hours)));
    }

    void aCropWithoutAnIncomeSaysWhyAtTheEnd() {
        makePage({u"1|Морковь|10|1|072:00|2|5|1|x|"_s, u"2|Ноль|5|0|010:00|0|5|1|x|"_s,
                  u"3|Пусто|5|0||1|5|1|x|"_s, u"4|Салат|5|2|010:00|1|5|1|x|"_s,
                  u"5|Криво|5|2|72:00|1|5|1|x|"_s});
        QCOMPARE(names(),
                 (QStringList{u"Салат"_s, u"Морковь"_s, u"Ноль"_s, u"Пусто"_s, u"Криво"_s}));
        // Without an area the crop still ripens and is taken at the second visit.
        QCOMPARE(rowText(2), (QStringList{u"Ноль"_s, u"009:30"_s, u"10.01.2030 21:30:00"_s,
                                          u"11.01.2030 4:00:00"_s, u"1,5"_s,
                                          u"Floating point division by zero"_s}));
        QCOMPARE(rowText(3),
                 (QStringList{u"Пусто"_s, QString(), QString(), QString(), QString(), QString()}));
        // A growth time that does not read gives neither moment.
        QCOMPARE(rowText(4), (QStringList{u"Криво"_s, QString(), QString(), QString(), QString(),
                                          u"'72:' is not a valid floating point value"_s}));
        // Nothing to be reminded of without a growth time.
        for (const int row : {3, 4}) {
            m_page->showMenu(row, m_page->mapToGlobal(QPoint(10, 10)));
            QMenu* menu = openMenu();
            QVERIFY(menu);
            QCOMPARE(menu->actions().size(), 2);
            for (const QAction* a : menu->actions())
                QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
            menu->close();
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }

    void followsPricesCropsAndSettings() {
        makePage();
        // A price: Морковь at 200 earns 200 x 4 x 24 / 144 = 133.33.
        setPrice(u"Морковь"_s, 200);
        QCOMPARE(names().front(), u"Морковь"_s);
        QCOMPARE(model()->cellText(0, PlanModel::IncomeColumn), u"133,33"_s);
        // A hidden page catches up when it is shown again.
        m_page->hide();
        setPrice(u"Морковь"_s, 10);
        m_page->show();
        QCOMPARE(names().front(), u"Клубника"_s);
        // The level: Шпинат (level 6) joins, 8 x 2 x 24 / (8 x 2) = 24.
        m_table->setLevelLimit(6);
        QCOMPARE(model()->rowCount(), 8);
        QCOMPARE(model()->cellText(rowOf(u"Шпинат"_s), PlanModel::IncomeColumn), u"24"_s);
        // The settings: with watering 20 Помидор grows 7.5 h, one visit: 18 x 3 x 24 / 8 = 162;
        // Огурец 6.375 h, 900 / 8 = 112.5.
        m_settings.Poliv = 20;
        m_page->settingsChanged();
        QCOMPARE(rowText(0), (QStringList{u"Помидор"_s, u"007:30"_s, u"10.01.2030 19:30:00"_s,
                                          u"10.01.2030 20:00:00"_s, u"3"_s, u"162"_s}));
        QCOMPARE(rowText(1), (QStringList{u"Огурец"_s, u"006:23"_s, u"10.01.2030 18:22:30"_s,
                                          u"10.01.2030 20:00:00"_s, u"3"_s, u"112,5"_s}));
    }

    void theCurrentCropStaysCurrentInANewOrder() {
        makePage();
        QTableView* grid = m_page->dbgPlan();
        grid->setCurrentIndex(model()->index(rowOf(u"Огурец"_s), 0));
        m_page->edHours()->setValue(9);
        QCOMPARE(rowOf(u"Огурец"_s), 0);
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    }

    void theReadyMomentsFollowTheClock() {
        makePage();
        const int row = rowOf(u"Салат"_s);
        const auto moments = [&] {
            return QStringList{model()->cellText(row, PlanModel::ReadyColumn),
                               model()->cellText(row, PlanModel::VisitColumn)};
        };
        // 9.5 h, taken at the second visit of 8 h.
        QCOMPARE(moments(), (QStringList{u"10.01.2030 21:30:00"_s, u"11.01.2030 4:00:00"_s}));
        // At every look...
        m_rig->time.wall.advanceMs(3600 * 1000);
        m_page->hide();
        m_page->show();
        QCOMPARE(moments(), (QStringList{u"10.01.2030 22:30:00"_s, u"11.01.2030 5:00:00"_s}));
        // ... and while the page is shown, once a minute; the page's clock timer is made to
        // fire sooner here.
        QTimer* tick = nullptr;
        for (QTimer* t : m_page->findChildren<QTimer*>())
            if (t->interval() == PlanPage::kClockRefreshMs)
                tick = t;
        QVERIFY(tick && tick->isActive());
        m_rig->time.wall.advanceMs(60 * 1000);
        tick->setInterval(1);
        QTRY_COMPARE(model()->cellText(row, PlanModel::ReadyColumn), u"10.01.2030 22:31:00"_s);
        QCOMPARE(model()->cellText(row, PlanModel::VisitColumn), u"11.01.2030 5:01:00"_s);
        m_page->hide();
        QVERIFY(!tick->isActive());
    }

    void aRowsMenuAddsAReminder_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("atVisit");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("due");
        // Помидор grows 9.5 h: planted at 12:05, when the menu opens, it is ripe at 21:35 and
        // taken at the second visit of 8 h, at 4:05 the next morning.
        const QDateTime ripe(QDate(2030, 1, 10), QTime(21, 35));
        const QDateTime visit(QDate(2030, 1, 11), QTime(4, 5));
        QTest::newRow("right click, ripe, OK")
            << 0 << 0 << false << true << u"Созрела: Помидор"_s << ripe;
        QTest::newRow("right click, ripe, cancelled")
            << 0 << 0 << false << false << u"Созрела: Помидор"_s << ripe;
        QTest::newRow("Menu key, ripe")
            << int(Qt::Key_Menu) << 0 << false << true << u"Созрела: Помидор"_s << ripe;
        QTest::newRow("Shift+F10, ripe") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << false
                                         << true << u"Созрела: Помидор"_s << ripe;
        QTest::newRow("right click, at the visit, OK")
            << 0 << 0 << true << true << u"Собрать Помидор"_s << visit;
        QTest::newRow("right click, at the visit, cancelled")
            << 0 << 0 << true << false << u"Собрать Помидор"_s << visit;
        QTest::newRow("Menu key, at the visit")
            << int(Qt::Key_Menu) << 0 << true << true << u"Собрать Помидор"_s << visit;
        QTest::newRow("Shift+F10, at the visit") << int(Qt::Key_F10) << int(Qt::ShiftModifier)
                                                 << true << true << u"Собрать Помидор"_s << visit;
    }
    void aRowsMenuAddsAReminder() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, atVisit);
        QFETCH(bool, accept);
        QFETCH(QString, text);
        QFETCH(QDateTime, due);
        TfmNoteEdit dialog(m_fs);
        int made = 0;
        makePage(eightCrops(), [&] {
            ++made;
            return &dialog;
        });
        QTableView* grid = m_page->dbgPlan();
        const int row = rowOf(u"Помидор"_s);
        const int column = atVisit ? PlanModel::VisitColumn : PlanModel::ReadyColumn;
        // Planted when the menu opens, not when the plan was shown.
        m_rig->time.wall.advanceMs(5 * 60 * 1000);
        if (key == 0) {
            const QPoint at = grid->visualRect(model()->index(row, 1)).center();
            QContextMenuEvent click(QContextMenuEvent::Mouse, at,
                                    grid->viewport()->mapToGlobal(at));
            QApplication::sendEvent(grid->viewport(), &click);
            QCOMPARE(grid->currentIndex().row(), row);
        } else {
            m_page->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
            grid->setFocus(Qt::TabFocusReason);
            grid->setCurrentIndex(model()->index(row, 0));
            QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
        QMenu* menu = openMenu();
        QVERIFY(menu);
        QStringList items;
        for (const QAction* a : menu->actions())
            items << a->text();
        QCOMPARE(items, (QStringList{u"Напомнить, когда созреет"_s, u"Напомнить к сбору"_s}));
        QCOMPARE(menu->activeAction(), menu->actions().front());
        // With the menu open the row shows the moment it offers...
        const QString shown = model()->cellText(row, column);
        QCOMPARE(shown, dateTimeToText(toDateTimeValue(due), m_fs));
        // ... and that is the moment the dialog gets, however long the menu stays open.
        m_rig->time.wall.advanceMs(30 * 1000);
        if (atVisit)
            QTest::keyClick(menu, Qt::Key_Down);
        QVERIFY(withModal<TfmNoteEdit>(
            dialog, [&] { QTest::keyClick(menu, Qt::Key_Return); },
            [&](TfmNoteEdit& d) {
                QCOMPARE(d.windowTitle(), u"Добавить новую заметку"_s);
                QCOMPARE(d.text(), text);
                QCOMPARE(QDateTime(d.date(), d.time()), due);
                QCOMPARE(model()->cellText(rowOf(u"Помидор"_s), column), shown);
                QTest::mouseClick(accept ? d.BitBtn2() : d.BitBtn1(), Qt::LeftButton);
            }));
        QCOMPARE(reminders(), accept ? QStringList{shown + u" "_s + text} : QStringList());
        QCOMPARE(made, 1);
        QVERIFY(!QApplication::activePopupWidget());
    }

    void inTheMainWindow() {
        QVERIFY(startProgram(m_dir, m_program));
        QTabWidget* pages = main().PageControl1();
        QCOMPARE(shownCaption(pages->tabText(TfmMain::PlanPage)), u"Что посадить"_s);
        QCOMPARE(pages->indexOf(main().page(TfmMain::PlanPage)), 2);

        // A price typed into the crop grid counts: Морковь at 200 comes first.
        CropGrid* grid = main().dbgMain();
        const int carrot = 0;
        QVERIFY(grid->model()->setData(grid->model()->index(carrot, CropModel::kPriceColumn),
                                       u"200"_s));
        // Ctrl+Tab from the notepad, with the focus on the page's first control.
        main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main()));
        pages->setCurrentIndex(TfmMain::NotepadPage);
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), int(TfmMain::PlanPage));
        PlanPage* plan = main().planPage();
        QVERIFY(plan->isVisible());
        QVERIFY(plan->edHours()->hasFocus() ||
                plan->edHours()->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(plan->dsPlan()->cellText(0, PlanModel::NameColumn), u"Морковь"_s);
        QCOMPARE(plan->dsPlan()->cellText(0, PlanModel::IncomeColumn), u"133,33"_s);

        // The settings dialog confirmed with watering 20: the shown plan follows.
        QVERIFY(withModal<TfmPref>(
            m_program->fmPref(), [&] { main().btPrefClick(); },
            [](TfmPref& d) {
                auto* edPoliv = d.findChild<QSpinBox*>(u"edPoliv"_s);
                edPoliv->setValue(20);
                QTest::keyClick(&d, Qt::Key_Return);
            }));
        QCOMPARE(main().settings().Poliv, 20);
        QCOMPARE(plan->dsPlan()->cellText(0, PlanModel::NameColumn), u"Морковь"_s);
        // 46.5 h: k = 6, 200 x 4 x 24 / (48 x 2) = 200.
        QCOMPARE(plan->dsPlan()->cellText(0, PlanModel::IncomeColumn), u"200"_s);

        // A row's reminder goes through the program's reminder dialog into its reminders.
        main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main()));
        plan->dbgPlan()->setFocus(Qt::TabFocusReason);
        plan->dbgPlan()->setCurrentIndex(plan->dsPlan()->index(0, 0));
        QTest::keyClick(plan->dbgPlan(), Qt::Key_Menu);
        QMenu* menu = openMenu();
        QVERIFY(menu);
        QVERIFY(withModal<TfmNoteEdit>(
            m_program->fmNoteEdit(), [&] { QTest::keyClick(menu, Qt::Key_Return); },
            [](TfmNoteEdit& d) { QTest::keyClick(d.edNote(), Qt::Key_Return); }));
        QCOMPARE(main().reminders().mdDzin().rowCount(), 1);
        QCOMPARE(main().reminders().mdDzin().row(0).fNote, u"Созрела: Морковь"_s);
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }
};

QTEST_MAIN(TestPlanPage)
#include "tst_planpage.moc"
