// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog: its lists, loading at each opening, what confirming and cancelling
// deliver, the research lists' keys and drawing.
#include "app/program.h"
#include "common/messagebox.h"
#include "crops/cropnames.h"
#include "uitestsupport.h"
#include "umain/crops/cropgrid.h"
#include "umain/crops/cropmodel.h"
#include "upref/rangespinedit.h"
#include "upref/tfmpref.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <memory>

// Runs the settings dialog TfmPref as part of the whole program and checks what opening it shows
// and what confirming or cancelling passes on to TfmMain. A full run begins with start(), which
// sets up a program from the crop catalogue and a stored settings line; runDialog() then opens the
// dialog through the main form and plays a script on it, and the outcome is read from main().
// Loading, drawing, number parsing and picture copying are tested without a program. The macro
// here lets the data tables carry Settings as a column type.
Q_DECLARE_METATYPE(tillmark::Settings)

using namespace tillmark;
using namespace tillmark::test;

namespace {

using State = TfmMain::StartupState;

// Crops 1 to 8 of levels 1, 1, 2, 2, 3, 3, 4, 6; crop 1 is 072:00, yield 5, area 2.
const QStringList kCatalogue = eightCrops();
// Level 3, watering 3, crop 8 by 30 % in slot 1, crop 3 (not researchable) by 20 % in slot 3.
const QString kStored = QStringLiteral("3|3|8|0|3|30|0|20|");
// What kStored is read as; the two have to be changed together. After level and watering come the
// three crop ids and then the three percents, so slot 1 is the pair 8 and 30, and slot 3 the pair
// 3 and 20.
const Settings kStoredSettings{3, 3, 8, 0, 3, 30, 0, 20};

// Searches the whole tree below the parent and gives null when no widget has both this name and
// this type.
template <typename T> T* child(QWidget& parent, const QString& name) {
    return parent.findChild<T*>(name);
}
template <typename T> T* child(QWidget& parent, const char* name) {
    return child<T>(parent, QString::fromLatin1(name));
}

// Climbs from a focused inner part to the control the form itself named. Qt's own parts are
// unnamed or have names starting with "qt_", such as the line edit inside a spin box. The result
// is null if the climb runs past the top window.
QWidget* namedAncestor(QWidget* w) {
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w;
}

} // namespace

class TestPref : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> m_dir;
    // Declared after the directory, so even without cleanup() it would be destroyed before it.
    std::unique_ptr<Program> m_program;

    // This and pref() may be used only after start(), as m_program is null until then.
    TfmMain& main() { return m_program->fmMain; }
    TfmPref& pref() { return m_program->fmPref(); }

    // Builds the program afresh with the given settings line and requires that starting it shows
    // no message.
    void start(const QString& settingsLine = kStored) {
        QVERIFY(startProgram(m_dir, m_program, kCatalogue, settingsLine));
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }
    // Goes through the main form's button handler rather than calling exec(), so the handing over
    // of the confirmed values is tested too. The script `act` runs while the dialog is open and is
    // expected to close it.
    bool runDialog(const std::function<void(TfmPref&)>& act) {
        return withModal<TfmPref>(
            pref(), [&] { main().btPrefClick(); }, act);
    }

private Q_SLOTS:
    void initTestCase() { MessageBox::setAutoAnswer(true); }
    // Runs before each test, so the message check in start() sees nothing left over from the
    // previous one.
    void init() { MessageBox::takeShown(); }
    // Runs after each test, failed ones included. The program goes first, while its directory
    // still exists.
    void cleanup() {
        m_program.reset();
        m_dir.reset();
    }

    void dialogControlsAndLists() {
        start();
        TfmPref& d = pref();
        QCOMPARE(d.windowTitle(), QStringLiteral("Настройки"));
        QCOMPARE(d.size(), QSize(410, 280));
        // Equal minimum and maximum sizes mean that the window cannot be resized.
        QCOMPARE(d.minimumSize(), d.maximumSize());
        QVERIFY(!(d.windowFlags() & Qt::WindowMinMaxButtonsHint));

        auto* cbName = child<QComboBox>(d, "cbName");
        QVERIFY(cbName->isEditable());
        // There is one item for each of the levels 1 to 22, so an item's index is its level minus
        // 1: index 4 is "05".
        QCOMPARE(cbName->count(), 22);
        QCOMPARE(cbName->itemText(0), QStringLiteral("01 - Салатомешатель"));
        QCOMPARE(cbName->itemText(4), QStringLiteral("05 - Урожайнакопитель"));
        QCOMPARE(cbName->itemText(6), QStringLiteral("07 - Зелёный продавец"));
        QCOMPARE(cbName->itemText(21), QStringLiteral("22 - Грядиарх"));
        QCOMPARE(cbName->geometry().topLeft(), QPoint(178, 4));
        QCOMPARE(cbName->width(), 232);

        auto* edPoliv = child<QSpinBox>(d, "edPoliv");
        QCOMPARE(edPoliv->minimum(), 0);
        QCOMPARE(edPoliv->maximum(), 20);
        QCOMPARE(edPoliv->singleStep(), 1);
        QCOMPARE(edPoliv->geometry(), QRect(178, 32, 60, 37));
        // The control exists but is hidden. isHidden() is asked because the dialog has not been
        // opened here, and isVisible() would be false for any of its controls.
        QVERIFY(child<QWidget>(d, "meRast")->isHidden());
        auto* group = child<QGroupBox>(d, "GroupBox1");
        QCOMPARE(shownCaption(group->title()), QStringLiteral("Исследованные растения:"));
        QCOMPARE(group->geometry(), QRect(0, 80, 410, 150));

        QList<QComboBox*> lists;
        for (const char* name : {"cbR1", "cbR2", "cbR3"})
            lists << child<QComboBox>(d, name);
        const QStringList crops = cropNames();
        QCOMPARE(crops.size(), 40);
        // The lists leave out the first six of the 40 crop names, which gives 34 items. Ids count
        // from 1, so an item's id is its index plus 7: item 0 is crop 7, item 5 is crop 12 and
        // item 33 is crop 40. The other tests rely on this mapping.
        for (QComboBox* cb : lists) {
            QVERIFY(!cb->isEditable());
            QCOMPARE(cb->count(), 34);
            QCOMPARE(cb->itemText(0), QStringLiteral("Лук"));
            QCOMPARE(cb->itemText(5), QStringLiteral("Чеснок"));
            QCOMPARE(cb->itemText(30), QStringLiteral("Красн. капуста"));
            QCOMPARE(cb->itemText(33), QStringLiteral("Кофе"));
            for (int j = 0; j < 34; ++j)
                QCOMPARE(cb->itemText(j), crops[j + 6]);
            // The row height matches the 32-pixel canvas of the drawing test, where a picture of
            // 30 pixels sits 2 pixels down.
            QCOMPARE(cb->view()->sizeHintForRow(0), 32);
        }
        for (const char* name : {"edR1", "edR2", "edR3"}) {
            auto* ed = child<QSpinBox>(d, name);
            QCOMPARE(ed->minimum(), 0);
            QCOMPARE(ed->maximum(), 50);
        }
        auto* ok = child<QPushButton>(d, "BitBtn2");
        auto* cancel = child<QPushButton>(d, "BitBtn1");
        QCOMPARE(shownCaption(ok->text()), QStringLiteral("Ok"));
        QCOMPARE(shownCaption(cancel->text()), QStringLiteral("Отмена"));
        QVERIFY(ok->isDefault());
        QVERIFY(!ok->icon().isNull() && !cancel->icon().isNull());
        QCOMPARE(ok->geometry(), QRect(48, 239, 113, 35));
        QCOMPARE(cancel->geometry(), QRect(240, 239, 113, 35));
    }

    void tabOrder() {
        start();
        QStringList visited;
        QVERIFY(runDialog([&](TfmPref& d) {
            child<QComboBox>(d, "cbName")->setFocus();
            // The name is noted before Tab is pressed, so the ten rounds begin with cbName itself
            // and end with BitBtn1. All three crop lists come before the three percent fields.
            for (int i = 0; i < 10; ++i) {
                QWidget* named = namedAncestor(d.focusWidget());
                // A missing name is recorded as an empty string, which fails the comparison below
                // instead of stopping the script.
                visited << (named ? named->objectName() : QString());
                QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
            }
            d.reject();
        }));
        QCOMPARE(visited, (QStringList{QStringLiteral("cbName"), QStringLiteral("edPoliv"),
                                       QStringLiteral("cbR1"), QStringLiteral("cbR2"),
                                       QStringLiteral("cbR3"), QStringLiteral("edR1"),
                                       QStringLiteral("edR2"), QStringLiteral("edR3"),
                                       QStringLiteral("BitBtn2"), QStringLiteral("BitBtn1")}));
    }

    void openingShowsTheStoredSettings_data() {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<int>("level");
        QTest::addColumn<QList<int>>("research");
        QTest::addColumn<QList<int>>("values"); // edPoliv, edR1..3
        // Level 5 is item 4, and crop id 12 is item 12 - 7 = 5. Slots with id 0 have no item and
        // show -1.
        QTest::newRow("research id 12 in slot 2 shows item 5")
            << Settings{5, 3, 0, 12, 0, 0, 25, 0} << 4 << QList<int>{-1, 5, -1}
            << QList<int>{3, 0, 25, 0};
        // The bounds of the id range: 6 lies just below the first listed crop and 41 just above
        // the last, so both give -1, while 40 gives 40 - 7 = 33.
        QTest::newRow("ids 1 to 6 and above 40 show an empty list; 40 is the last item")
            << Settings{22, 0, 6, 41, 40, 10, 20, 30} << 21 << QList<int>{-1, -1, 33}
            << QList<int>{0, 10, 20, 30};
        // Watering 30 becomes 20, percent 70 becomes 50 and -5 becomes 0, while 50 is itself a
        // bound and stays. Id 7 is the lowest with an item, item 0, and may stand in three slots
        // at once.
        QTest::newRow("values outside the spin ranges show the nearer bound")
            << Settings{1, 30, 7, 7, 7, 70, -5, 50} << 0 << QList<int>{0, 0, 0}
            << QList<int>{20, 50, 0, 50};
        // Valid levels run from 1 to 22. This row and the next lie just outside at either end, and
        // the box then has neither an item nor a text.
        QTest::newRow("level 0 leaves the level box empty")
            << Settings{0, -1, 0, 0, 0, 0, 0, 0} << -1 << QList<int>{-1, -1, -1}
            << QList<int>{0, 0, 0, 0};
        QTest::newRow("level 23 leaves the level box empty")
            << Settings{23, 0, 0, 0, 0, 0, 0, 0} << -1 << QList<int>{-1, -1, -1}
            << QList<int>{0, 0, 0, 0};
    }
    void openingShowsTheStoredSettings() {
        QFETCH(Settings, settings);
        QFETCH(int, level);
        QFETCH(QList<int>, research);
        QFETCH(QList<int>, values);
        // Declared before the dialog that is built with it, so it is destroyed after it.
        CropPictures pictures;
        TfmPref d(pictures);
        // What a previous, cancelled opening left in the controls.
        d.FormActivate(Settings{9, 9, 20, 20, 20, 9, 9, 9});
        d.FormActivate(settings);
        auto* cbName = child<QComboBox>(d, "cbName");
        QCOMPARE(cbName->currentIndex(), level);
        // Index -1 has no entry in levelNames(), so the empty text is chosen before the list is
        // touched.
        QCOMPARE(cbName->currentText(), level < 0 ? QString() : levelNames()[level]);
        QCOMPARE(d.levelIndex(), level);
        for (int slot = 0; slot < 3; ++slot) {
            QCOMPARE(d.researchIndex(slot), research[slot]);
            QCOMPARE(child<QComboBox>(d, QStringLiteral("cbR%1").arg(slot + 1))->currentIndex(),
                     research[slot]);
            // Entry 0 of the list is the watering, so the percent of slot 0 is entry 1.
            QCOMPARE(d.researchPercent(slot), values[slot + 1]);
        }
        QCOMPARE(d.poliv(), values[0]);
        QCOMPARE(child<QSpinBox>(d, "edPoliv")->value(), values[0]);
    }

    void cancelChangesNothing() {
        start();
        // Filled by a function called on the spot, which lets the list be const. The ids are taken
        // in displayed order, so a changed order would count as a change as well.
        const QList<int> idsBefore = [&] {
            QList<int> ids;
            for (int r : main().mdMain().visibleRows())
                ids << *main().mdMain().row(r).fID;
            return ids;
        }();
        QVERIFY(runDialog([](TfmPref& d) {
            // Different kinds of control are changed, an emptied list among them, so that a value
            // leaking past the cancel button would show in the settings, the strip or the rows.
            child<QComboBox>(d, "cbName")->setCurrentIndex(10);
            child<QSpinBox>(d, "edPoliv")->setValue(17);
            child<QComboBox>(d, "cbR1")->setCurrentIndex(-1);
            child<QComboBox>(d, "cbR2")->setCurrentIndex(4);
            child<QSpinBox>(d, "edR2")->setValue(44);
            QTest::mouseClick(child<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
        }));
        QCOMPARE(main().settings(), kStoredSettings);
        // The strip does not show the stored number itself: watering 3 reads 8% here, and watering
        // 20 reads 25% in a later test.
        QCOMPARE(main().findChild<QLabel*>(QStringLiteral("lbPoliv"))->text(),
                 QStringLiteral("Полив: 8%"));
        QList<int> idsAfter;
        for (int r : main().mdMain().visibleRows())
            idsAfter << *main().mdMain().row(r).fID;
        QCOMPARE(idsAfter, idsBefore);

        // The next opening shows the stored settings again.
        QVERIFY(runDialog([](TfmPref& d) {
            // Level 3 is item 2 and crop 8 is item 1. The values set before cancelling (10, 17,
            // -1, 4 and 44) must all be gone, although the program's dialog object is the same
            // one.
            QCOMPARE(child<QComboBox>(d, "cbName")->currentIndex(), 2);
            QCOMPARE(child<QSpinBox>(d, "edPoliv")->value(), 3);
            QCOMPARE(child<QComboBox>(d, "cbR1")->currentIndex(), 1);
            QCOMPARE(child<QComboBox>(d, "cbR2")->currentIndex(), -1);
            QCOMPARE(child<QSpinBox>(d, "edR2")->value(), 0);
            QTest::keyClick(&d, Qt::Key_Escape);
        }));
        QCOMPARE(main().settings(), kStoredSettings);
    }

    void spinTextValues_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        // Range 5 to 20, so that 0 is neither bound.
        QTest::newRow("within the range") << QStringLiteral("12") << 12;
        QTest::newRow("above it") << QStringLiteral("70") << 20;
        QTest::newRow("below it") << QStringLiteral("-5") << 5;
        // QString::toInt() gives 0 for a number this long, which would end at 5. The expected 20
        // requires the sign and size of the text to decide which bound is nearer.
        QTest::newRow("beyond 32 bits above") << QStringLiteral("99999999999") << 20;
        QTest::newRow("with a plus sign") << QStringLiteral("+99999999999") << 20;
        QTest::newRow("beyond 32 bits below") << QStringLiteral("-99999999999") << 5;
        // The text counts as 0, which lies below the range and becomes 5.
        QTest::newRow("no number counts as 0, brought into the range") << QStringLiteral("+-") << 5;
    }
    void spinTextValues() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(RangeSpinEdit::valueOfText(text, 5, 20), value);
    }

    void confirmApplies_data() {
        // action: "<what>:<control>:<argument>"; Enter then goes to that control.
        QTest::addColumn<QString>("action");
        QTest::addColumn<Settings>("expected");
        // The number of catalogue crops whose level is not above the limit. With levels 1, 1, 2,
        // 2, 3, 3, 4 and 6, limit 3 shows 6 rows, limit 5 shows 7, limit 6 shows 8 and limit 0
        // shows none.
        QTest::addColumn<int>("shownRows");
        // Stored: level 3, watering 3, slot 1 crop 8 / 30 %, slot 3 crop 3 (no item) / 20 %.
        QTest::newRow("choosing 05 - Урожайнакопитель shows the crops up to level 5")
            << QStringLiteral("select:cbName:4") << Settings{5, 3, 8, 0, 0, 30, 0, 0} << 7;
        QTest::newRow("typing a level's name picks it")
            << QStringLiteral("type:cbName:06 - Картофелецционер")
            << Settings{6, 3, 8, 0, 0, 30, 0, 0} << 8;
        QTest::newRow("one Enter takes the completion the level box proposes for 05, and confirms")
            << QStringLiteral("type:cbName:05") << Settings{5, 3, 8, 0, 0, 30, 0, 0} << 7;
        QTest::newRow("a level text matching nothing stores 0 and shows no crop")
            << QStringLiteral("type:cbName:99 - Никто") << Settings{0, 3, 8, 0, 0, 30, 0, 0} << 0;
        // A plain QSpinBox with maximum 50 would refuse the second digit and keep 7. Here the text
        // is taken whole and brought to the bound when it is read.
        QTest::newRow("70 typed into edR1 and confirmed at once gives 50")
            << QStringLiteral("type:edR1:70") << Settings{3, 3, 8, 0, 0, 50, 0, 0} << 6;
        QTest::newRow("a number beyond 32 bits typed into edR1 gives the nearer bound, 50")
            << QStringLiteral("type:edR1:99999999999") << Settings{3, 3, 8, 0, 0, 50, 0, 0} << 6;
        QTest::newRow("minus 5 typed into edPoliv and confirmed at once gives 0")
            << QStringLiteral("type:edPoliv:-5") << Settings{3, 0, 8, 0, 0, 30, 0, 0} << 6;
        QTest::newRow("25 typed into edPoliv gives 20")
            << QStringLiteral("type:edPoliv:25") << Settings{3, 20, 8, 0, 0, 30, 0, 0} << 6;
        QTest::newRow("text that is no number counts as 0")
            << QStringLiteral("type:edPoliv:+-") << Settings{3, 0, 8, 0, 0, 30, 0, 0} << 6;
        // The percent goes with the crop: edR1 still shows 30, but 0 is stored.
        QTest::newRow("Backspace empties a research slot whatever its percent shows")
            << QStringLiteral("key:cbR1:Backspace") << Settings{3, 3, 0, 0, 0, 0, 0, 0} << 6;
        // Item 1 is crop 8, already in slot 1. Slot 2 takes the 0 that its own percent field
        // shows.
        QTest::newRow("the same crop may be chosen in two slots")
            << QStringLiteral("select:cbR2:1") << Settings{3, 3, 8, 8, 0, 30, 0, 0} << 6;
        // Item 5 is crop 12. The field of slot 3 was loaded with the stored 20 even though its
        // list was empty, so choosing a crop there brings that percent back.
        QTest::newRow("a crop chosen for a slot keeps the percent its field shows")
            << QStringLiteral("select:cbR3:5") << Settings{3, 3, 8, 0, 12, 30, 0, 20} << 6;
    }
    void confirmApplies() {
        QFETCH(QString, action);
        QFETCH(Settings, expected);
        QFETCH(int, shownRows);
        start();
        QVERIFY(runDialog([&](TfmPref& d) {
            // The parts are action, control and argument, so an argument must not contain a colon
            // itself.
            const QStringList parts = action.split(QLatin1Char(':'));
            QWidget* control = d.findChild<QWidget*>(parts[1]);
            QVERIFY(control);
            QWidget* target = control;
            if (parts[0] == QLatin1String("select")) {
                qobject_cast<QComboBox*>(control)->setCurrentIndex(parts[2].toInt());
            } else if (parts[0] == QLatin1String("key")) {
                control->setFocus();
                // The branch can press only Backspace. A table row that names another key fails
                // here instead of testing the wrong one.
                QCOMPARE(parts[2], QStringLiteral("Backspace"));
                QTest::keyClick(control, Qt::Key_Backspace);
            } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
                // The box proposes completions only while it really has the focus.
                d.activateWindow();
                QVERIFY(QTest::qWaitFor([&] { return d.isActiveWindow(); }));
                combo->setFocus();
                QVERIFY(combo->hasFocus());
                target = combo->lineEdit();
                // The stored level's text is selected first, so the typing replaces it.
                combo->lineEdit()->selectAll();
                typeText(target, parts[2]);
            } else {
                auto* spin = qobject_cast<QSpinBox*>(control);
                spin->setFocus();
                spin->selectAll();
                QTest::keyClicks(spin, parts[2]);
            }
            // Enter goes straight to the control just edited, without moving the focus away first,
            // so text still being typed has to be read as part of confirming.
            QTest::keyClick(target, Qt::Key_Return);
        }));
        QCOMPARE(main().settings(), expected);
        // The level limit decides which crops the grid shows, while the catalogue behind it stays
        // complete, as the next check confirms.
        QCOMPARE(main().dbgMain()->cropModel()->rowCount(), shownRows);
        QCOMPARE(main().mdMain().rowCount(), kCatalogue.size());
    }

    // Selected text in the level box must not use up the first Enter. In the first three rows the
    // selection comes with the focus and the level stays 3; in the last it is the completed rest
    // of the name after "05", and the level becomes 5.
    void oneEnterConfirmsWhileTheLevelBoxTextIsSelected_data() {
        // way: how the focus and the selection come into the level box, by keys given to the
        // focused control as the application hands them on.
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("level");
        QTest::newRow("Tab into it") << QStringLiteral("tab") << 3;
        QTest::newRow("Shift+Tab into it") << QStringLiteral("backtab") << 3;
        QTest::newRow("Alt+О") << QStringLiteral("alt") << 3;
        QTest::newRow("a completion Qt filled in for 05") << QStringLiteral("complete") << 5;
    }
    void oneEnterConfirmsWhileTheLevelBoxTextIsSelected() {
        QFETCH(QString, way);
        QFETCH(int, level);
        start();
        QString selected;
        QVERIFY(runDialog([&](TfmPref& d) {
            // The box takes keys and proposes completions only while it really has the focus.
            d.activateWindow();
            QVERIFY(QTest::qWaitFor([&] { return d.isActiveWindow(); }));
            // Into the focused control, as the application hands the keyboard's keys on.
            const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers,
                                  const QString& text) {
                QWidget* focused = QApplication::focusWidget();
                QVERIFY2(focused, "no control has the focus");
                QTest::sendKeyEvent(QTest::Click, focused, key, text, modifiers);
            };
            auto* cbName = child<QComboBox>(d, "cbName");
            if (way == QLatin1String("tab")) {
                child<QWidget>(d, "BitBtn1")->setFocus(); // the last in the tab order
                press(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
            } else if (way == QLatin1String("backtab")) {
                // The control right after the level box in the tab order, so one step back lands
                // in the box.
                child<QWidget>(d, "edPoliv")->setFocus();
                press(Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("\t"));
            } else if (way == QLatin1String("alt")) {
                child<QWidget>(d, "edR1")->setFocus();
                // Qt identifies a letter key outside Latin by the code point of the capital, here
                // the Cyrillic О of the caption's shortcut, while the text is the small letter.
                press(Qt::Key(0x041E), Qt::AltModifier, QStringLiteral("о"));
            } else {
                cbName->setFocus();
                cbName->lineEdit()->selectAll();
                typeText(cbName->lineEdit(), QStringLiteral("05"));
            }
            // The box itself is reported and not its line edit, because the line edit passes its
            // focus on to the box.
            QCOMPARE(QApplication::focusWidget(), cbName);
            // Kept before Return is pressed and checked after the run. Without a selection the row
            // would pass without covering its case.
            selected = cbName->lineEdit()->selectedText();
            press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        }));
        QVERIFY(!selected.isEmpty());
        QCOMPARE(pref().result(), int(QDialog::Accepted));
        QCOMPARE(main().settings().LvlLimit, level);
    }

    void confirmRefreshesTheStripAndRecomputesTheCropsInView() {
        // Starts with no watering and no research, so the computed cell has a plain value to
        // compare with after both are set.
        start(QStringLiteral("5|0|0|0|0|0|0|0|"));
        QCOMPARE(main().dbgMain()->cropModel()->cellText(0, 3), QStringLiteral("1"));
        QVERIFY(runDialog([](TfmPref& d) {
            child<QSpinBox>(d, "edPoliv")->setValue(20);
            child<QComboBox>(d, "cbR1")->setCurrentIndex(1); // crop 8
            child<QSpinBox>(d, "edR1")->setValue(40);
            QTest::mouseClick(child<QPushButton>(d, "BitBtn2"), Qt::LeftButton);
        }));
        QCOMPARE(main().settings(), (Settings{5, 20, 8, 0, 0, 40, 0, 0}));
        QCOMPARE(main().findChild<QLabel*>(QStringLiteral("lbPoliv"))->text(),
                 QStringLiteral("Полив: 25%"));
        QCOMPARE(main().findChild<QLabel*>(QStringLiteral("lbR1"))->text(), QStringLiteral("40%"));
        // Item 1 was chosen, so the strip has to carry the picture of crop 8, not that of crop 1.
        QCOMPARE(main().findChild<QLabel*>(QStringLiteral("imR1"))->pixmap().toImage(),
                 main().ilMain().forCrop(8).toImage());
        // Crop 1 (072:00, price 10, yield 5, area 2) with watering 20.
        QCOMPARE(main().dbgMain()->cropModel()->cellText(0, 3), QStringLiteral("10,32"));
        // The recomputation ends on the last crop in view.
        QCOMPARE(main().mdMain().currentVisiblePosition(), 6);
        QCOMPARE(main().dbgMain()->currentIndex().row(), 6);
        // The start-up load did not run again.
        QCOMPARE(main().mdMain().rowCount(), kCatalogue.size());
    }

    // An open list takes the first Escape for itself: it closes, its choice is cleared and the
    // dialog stays. The Enter that follows confirms, and the emptied slot stores percent 0 along
    // with crop 0.
    void escapeInAnOpenListEmptiesItAndKeepsTheDialog() {
        start();
        QVERIFY(runDialog([](TfmPref& d) {
            auto* cbR1 = child<QComboBox>(d, "cbR1");
            QCOMPARE(cbR1->currentIndex(), 1);
            cbR1->setFocus();
            cbR1->showPopup();
            // The list may appear and vanish with a delay, so both states are waited for rather
            // than checked once.
            QTRY_VERIFY(cbR1->view()->isVisible());
            QTest::keyClick(cbR1->view(), Qt::Key_Escape);
            QTRY_VERIFY(!cbR1->view()->isVisible());
            QCOMPARE(cbR1->currentIndex(), -1);
            QVERIFY(d.isVisible());
            QTest::keyClick(&d, Qt::Key_Return);
        }));
        QCOMPARE(main().settings().ResID1, 0);
        QCOMPARE(main().settings().ResProc1, 0);
    }

    void escapeWithNoListOpenCancels_data() {
        QTest::addColumn<QString>("focus");
        // The rows go through the kinds of control that could handle Escape in their own way; in
        // each of them one press has to reach the dialog.
        QTest::newRow("in the level box") << QStringLiteral("cbName");
        QTest::newRow("in the watering field") << QStringLiteral("edPoliv");
        QTest::newRow("in a research list") << QStringLiteral("cbR2");
        QTest::newRow("in a percent field") << QStringLiteral("edR3");
        QTest::newRow("on the Ok button") << QStringLiteral("BitBtn2");
    }
    void escapeWithNoListOpenCancels() {
        QFETCH(QString, focus);
        start();
        // Starts as true, so the test fails if the script never reaches the key.
        bool stillOpenAfterEscape = true;
        QVERIFY(runDialog([&](TfmPref& d) {
            // Changes made before Escape give the final comparison something to detect.
            child<QSpinBox>(d, "edPoliv")->setValue(15);
            child<QComboBox>(d, "cbR2")->setCurrentIndex(3);
            QWidget* w = d.findChild<QWidget*>(focus);
            w->setFocus();
            QWidget* target = d.focusWidget() ? d.focusWidget() : w;
            QTest::keyClick(target, Qt::Key_Escape);
            // Noted inside the script, because after the run the dialog is closed in any case.
            stillOpenAfterEscape = d.isVisible();
        }));
        QVERIFY(!stillOpenAfterEscape);
        QCOMPARE(pref().result(), int(QDialog::Rejected));
        QCOMPARE(main().settings(), kStoredSettings);
    }

    void typedLetterSelectsTheFirstMatchingCrop() {
        start();
        QVERIFY(runDialog([](TfmPref& d) {
            auto* cbR2 = child<QComboBox>(d, "cbR2");
            cbR2->setFocus();
            typeText(cbR2, QStringLiteral("Ч"));
            QCOMPARE(cbR2->currentText(), QStringLiteral("Чеснок"));
            QTest::keyClick(&d, Qt::Key_Return);
        }));
        // Чеснок is item 5, and 5 + 7 gives id 12.
        QCOMPARE(main().settings().ResID2, 12);
    }

    void researchItemIsDrawnWithPictureAndName_data() {
        QTest::addColumn<bool>("selected");
        QTest::newRow("an item in the list's normal colours") << false;
        QTest::newRow("the selected item in the highlight colours") << true;
    }
    // Calls the drawing routine directly on an image, so no list has to be opened and single
    // pixels can be compared.
    void researchItemIsDrawnWithPictureAndName() {
        QFETCH(bool, selected);
        CropPictures pictures;
        TfmPref d(pictures);
        const QPalette pal = child<QComboBox>(d, "cbR1")->palette();
        const QColor background = pal.color(selected ? QPalette::Highlight : QPalette::Base);
        QImage canvas(330, 32, QImage::Format_ARGB32);
        // A colour that the background checks do not expect, so a spot the routine leaves
        // unpainted is noticed.
        canvas.fill(QColor(1, 2, 3));
        {
            // The inner block ends the painter before the image is read.
            QPainter p(&canvas);
            d.cbR1DrawItem(&p, canvas.rect(), 1, selected); // crop 8
        }
        const QImage picture = pictures.forCrop(8).toImage().convertToFormat(QImage::Format_ARGB32);
        // Both points lie in the 2-pixel strip left of the picture, one at the top and one at the
        // bottom, so the background has to fill the full height.
        QCOMPARE(canvas.pixelColor(0, 0), background);
        QCOMPARE(canvas.pixelColor(1, 31), background);
        int transparent = 0, opaque = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) {
                const QColor src = picture.pixelColor(x, y);
                if (src.alpha() == 0) {
                    // The picture begins at (2, 2), so its pixel (0, 0) is canvas pixel (2, 2).
                    // Partly transparent pixels blend with the background and are left out of the
                    // comparison.
                    QCOMPARE(canvas.pixelColor(x + 2, y + 2), background);
                    ++transparent;
                } else if (src.alpha() == 255) {
                    QCOMPARE(canvas.pixelColor(x + 2, y + 2), src);
                    ++opaque;
                }
            }
        // Shows that the loop met both sorts of pixel; with one sort missing, half of the check
        // would never have run.
        QVERIFY(transparent > 0 && opaque > 0);
        // Between the picture and the name only background; the name starts at x 38, at the top.
        int firstTextRow = -1, firstTextColumn = -1;
        // Columns form the outer loop, so the first differing pixel gives the leftmost column,
        // while the top row needs a minimum over the whole area. The scan starts at 32, where the
        // picture ends.
        for (int x = 32; x < 330; ++x)
            for (int y = 0; y < 32; ++y)
                if (canvas.pixelColor(x, y) != background) {
                    if (firstTextColumn < 0)
                        firstTextColumn = x;
                    if (firstTextRow < 0 || y < firstTextRow)
                        firstTextRow = y;
                }
        // Allows a few pixels past 38, since a glyph need not begin exactly at its origin.
        QVERIFY2(firstTextColumn >= 38 && firstTextColumn < 42,
                 qPrintable(QString::number(firstTextColumn)));
        QVERIFY2(firstTextRow >= 0 && firstTextRow < 10, qPrintable(QString::number(firstTextRow)));

        QImage empty(330, 32, QImage::Format_ARGB32);
        empty.fill(QColor(1, 2, 3));
        {
            QPainter p(&empty);
            // Index -1 stands for no choice and has to give only the normal background, without
            // picture or name.
            d.cbR1DrawItem(&p, empty.rect(), -1, false);
        }
        QImage expectEmpty(330, 32, QImage::Format_ARGB32);
        expectEmpty.fill(pal.color(QPalette::Base));
        QCOMPARE(empty, expectEmpty);
    }

    // Only exact (255, 0, 0) is turned transparent: a red of 254 keeps its colour, and a pixel
    // that was transparent already stays so.
    void pureRedIsTransparentInTheListPictures() {
        QImage image(3, 1, QImage::Format_ARGB32);
        image.setPixelColor(0, 0, QColor(255, 0, 0));
        image.setPixelColor(1, 0, QColor(254, 0, 0));
        image.setPixelColor(2, 0, QColor(0, 0, 255, 0));
        const QImage copy = TfmPref::transparentCopy(QPixmap::fromImage(image))
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(copy.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(copy.pixelColor(1, 0), QColor(254, 0, 0));
        QCOMPARE(copy.pixelColor(2, 0).alpha(), 0);
    }
};

// Generates main() with a QApplication for the widgets and runs the private slots as tests.
QTEST_MAIN(TestPref)
#include "tst_pref.moc"
