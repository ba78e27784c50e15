// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds: every control of the windows carries a Russian name, purely
// decorative animations are left out, texts that show only a number say what it means, the tab
// list is named for what it is and the web link is a link; every caption has its own Alt key.
#include "app/program.h"
#include "common/messagebox.h"
#include "common/qttranslation.h"
#include "uitestsupport.h"
#include "umain/linksettings.h"
#include "umain/orders/orderpage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tillmark;
using namespace tillmark::test;

namespace {

QStringList unnamed(const QWidget& window) {
    QStringList out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // A control that is never shown (the dialog's hidden name list) needs no name.
        if (!w->accessibleName().isEmpty() || w->isHidden() ||
            w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const auto* button = qobject_cast<const QAbstractButton*>(w);
        const bool pictureOnly = button && button->text().isEmpty();
        const bool field = qobject_cast<const QAbstractItemView*>(w) ||
                           qobject_cast<const QPlainTextEdit*>(w) ||
                           qobject_cast<const QAbstractSpinBox*>(w) ||
                           (qobject_cast<const QLineEdit*>(w) &&
                            !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
                            !w->parentWidget()->inherits("QComboBox"));
        // Views and edits that Qt builds inside other controls (popups, spin box editors) are
        // named through their owners.
        if ((pictureOnly || field) && !w->objectName().isEmpty())
            out << w->objectName();
    }
    return out;
}

bool isRussian(const QString& text) {
    for (const QChar c : text)
        if (c.script() == QChar::Script_Cyrillic)
            return true;
    return false;
}

/** Roles a screen-reader user operates; each needs a name of its own. */
bool isControl(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::PageTabList:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::Grip:
    case QAccessible::Splitter:
        return true;
    default:
        return false;
    }
}

/** What a screen reader walking the visible tree from `iface` would find wanting: a control
 *  without a Russian name, a text or picture that says nothing in Russian (neither by its name
 *  nor by its description), a decorative animation, a table column without a Russian title. */
void findWanting(QAccessibleInterface* iface, const QString& path, QStringList& out,
                 QList<QAccessible::Role>* roles = nullptr) {
    if (!iface || iface->state().invisible)
        return;
    const QAccessible::Role role = iface->role();
    if (roles)
        *roles << role;
    const QString name = iface->text(QAccessible::Name);
    const QString description = iface->text(QAccessible::Description);
    const QString here = path + QLatin1Char('/') + QString::number(role, 16) + QLatin1Char(':') +
                         (iface->object() ? iface->object()->objectName() : name);
    if (role == QAccessible::Animation)
        out << here + QStringLiteral(": a decorative animation in the tree");
    if (isControl(role) && !isRussian(name))
        out << here + QStringLiteral(": no Russian name '") + name + QLatin1Char('\'');
    if ((role == QAccessible::StaticText || role == QAccessible::Graphic) &&
        (name.isEmpty() || (!isRussian(name) && !isRussian(description))))
        out << here + QStringLiteral(": says nothing in Russian '") + name + QLatin1Char('\'');
    if (role == QAccessible::Table) {
        if (QAccessibleTableInterface* table = iface->tableInterface())
            for (int c = 0; c < table->columnCount(); ++c)
                if (!isRussian(table->columnDescription(c)))
                    out << here + QStringLiteral(": column %1 '%2'")
                                      .arg(c)
                                      .arg(table->columnDescription(c));
        return; // the cells are data
    }
    // What Qt builds inside an edit, a spin box or a drop-down is read through its owner.
    if (role == QAccessible::EditableText || role == QAccessible::SpinBox ||
        role == QAccessible::ComboBox)
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        findWanting(iface->child(i), here, out, roles);
}

QStringList wanting(QWidget& window, QList<QAccessible::Role>* roles = nullptr) {
    QStringList out;
    findWanting(QAccessible::queryAccessibleInterface(&window), QString(), out, roles);
    return out;
}

/** The Alt keys of the captions shown in a window, with the captions that have none. */
struct Mnemonics {
    QMap<QKeySequence, QStringList> keys;
    QStringList without;

    void add(const QString& caption) {
        if (caption.isEmpty())
            return;
        const QKeySequence key = QKeySequence::mnemonic(caption);
        if (key.isEmpty())
            without << caption;
        else
            keys[key] << shownCaption(caption);
    }
    QStringList clashes() const {
        QStringList out;
        for (auto it = keys.begin(); it != keys.end(); ++it)
            if (it.value().size() > 1)
                out << it.value().join(QStringLiteral(" / "));
        return out;
    }
};

/** The visible captions of a window: buttons with text, labels of fields, group titles and
 *  page tabs. */
Mnemonics mnemonicsOf(QWidget& window) {
    Mnemonics m;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != &window)
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w);
            b && b->parentWidget() && !qobject_cast<QTabBar*>(b->parentWidget()))
            m.add(b->text());
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            m.add(l->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            m.add(g->title());
        else if (auto* bar = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < bar->count(); ++i)
                m.add(bar->tabText(i));
    }
    return m;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> m_dir;
    std::unique_ptr<Program> m_program;

    void start() {
        // Research slot 2 holds a crop: its picture and percent are shown.
        QVERIFY(startProgram(m_dir, m_program, eightCrops(), QStringLiteral("5|0|0|12|0|0|20|0|")));
    }

private Q_SLOTS:
    void initTestCase() {
        MessageBox::setAutoAnswer(true);
        // As the program does at start: Qt's own texts (the tab bar's scroll buttons) in Russian.
        QVERIFY(installQtTranslation(*qApp));
    }
    void cleanup() {
        m_program.reset();
        m_dir.reset();
    }

    void everyPictureButtonGridAndFieldHasAName() {
        QTemporaryDir dir;
        Program program(dir.path(), FormatSettings::russian());
        // The pages are built when first shown: show each as the player would.
        for (int i = 0; i < program.fmMain.PageControl1()->count(); ++i)
            program.fmMain.PageControl1()->setCurrentIndex(i);
        program.fmMain.PageControl1()->setCurrentIndex(0);
        QCOMPARE(unnamed(program.fmMain), QStringList());
        QCOMPARE(unnamed(program.fmPref()), QStringList());
        QCOMPARE(unnamed(program.fmNoteEdit()), QStringList());
        // The components are found by their names, so the check above sees them.
        for (const char* name :
             {"btPref", "btAdd", "btEdit", "btDelete", "btPaste", "btClear", "dbgMain", "dbgDzin",
              "sgRes", "meSell", "Memo", "edSum", "edHours", "dbgPlan"})
            QVERIFY2(program.fmMain.findChild<QWidget*>(QLatin1String(name)), name);
    }

    void aScreenReaderHearsRussianOnEveryPage_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("Данные") << int(TfmMain::CropPage);
        QTest::newRow("Блокнот") << int(TfmMain::NotepadPage);
        QTest::newRow("Что посадить") << int(TfmMain::PlanPage);
        QTest::newRow("Покупки симов") << int(TfmMain::OrderPage);
        QTest::newRow("Время роста") << int(TfmMain::SchedulePage);
    }
    void aScreenReaderHearsRussianOnEveryPage() {
        QFETCH(int, page);
        start();
        TfmMain& main = m_program->fmMain;
        main.PageControl1()->setCurrentIndex(page);
        QList<QAccessible::Role> roles;
        const QStringList found = wanting(main, &roles);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        // The walk saw the page's controls, not just the window's frame.
        QVERIFY(roles.count(QAccessible::PageTab) == TfmMain::kPageCount);
        QVERIFY(roles.contains(QAccessible::Link));
        QVERIFY(roles.contains(page == TfmMain::SchedulePage ? QAccessible::SpinBox
                                                             : QAccessible::Table));
    }

    void theDialogsSpeakRussianToo() {
        start();
        for (QDialog* dialog : {static_cast<QDialog*>(&m_program->fmPref()),
                                static_cast<QDialog*>(&m_program->fmNoteEdit())}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QList<QAccessible::Role> roles;
            const QStringList found = wanting(*dialog, &roles);
            QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
            QVERIFY(roles.contains(QAccessible::PushButton));
            dialog->hide();
        }
    }

    void theOrderTotalsAndNumbersSayWhatTheyMean() {
        start();
        TfmMain& main = m_program->fmMain;
        const auto description = [&](const char* name) {
            QWidget* w = main.findChild<QWidget*>(QLatin1String(name));
            return w ? QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description)
                     : QString();
        };
        QLabel* lbSum = main.orderPage()->lbSum();
        QLabel* lbProc = main.orderPage()->lbProc();
        const QString sum =
            QAccessible::queryAccessibleInterface(lbSum)->text(QAccessible::Description);
        const QString proc =
            QAccessible::queryAccessibleInterface(lbProc)->text(QAccessible::Description);
        QVERIFY(sum.contains(QStringLiteral("Стоимость заказа")));
        QVERIFY(proc.contains(QStringLiteral("процент")));
        // The value itself stays the name, so that it is read first.
        QCOMPARE(QAccessible::queryAccessibleInterface(lbSum)->text(QAccessible::Name),
                 lbSum->text());
        QVERIFY(isRussian(description("lbR2")));
        QVERIFY(isRussian(description("Label1"))); // "v 0.5": the version
        // The researched crop's picture is named for the crop; an empty slot says so.
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("imR2"))->accessibleName(),
                 QStringLiteral("Чеснок"));
        QCOMPARE(
            QAccessible::queryAccessibleInterface(main.findChild<QLabel*>(QStringLiteral("imR1")))
                ->text(QAccessible::Name),
            QStringLiteral("нет"));
        QCOMPARE(
            QAccessible::queryAccessibleInterface(main.findChild<QLabel*>(QStringLiteral("lbR2")))
                ->text(QAccessible::Name),
            QStringLiteral("20%"));
    }

    void theAnimationsAreLeftOutOfTheTree() {
        start();
        OrderPage* order = m_program->fmMain.orderPage();
        m_program->fmMain.PageControl1()->setCurrentIndex(TfmMain::OrderPage);
        QAccessibleInterface* page = QAccessible::queryAccessibleInterface(order);
        QList<QObject*> children;
        for (int i = 0; i < page->childCount(); ++i)
            children << page->child(i)->object();
        QVERIFY(!children.contains(order->RxGIFAnimator1()));
        QVERIFY(!children.contains(order->RxGIFAnimator2()));
        // The other controls stay, in their order, each reachable back from the page.
        QVERIFY(children.contains(order->meSell()));
        QVERIFY(children.contains(order->btPaste()));
        for (int i = 0; i < page->childCount(); ++i)
            QCOMPARE(page->indexOfChild(page->child(i)), i);
        const QPoint inside = order->btPaste()->mapToGlobal(order->btPaste()->rect().center());
        QCOMPARE(page->childAt(inside.x(), inside.y())->object(), order->btPaste());
        // The animations themselves keep running.
        QCOMPARE(order->RxGIFAnimator1()->movie()->state(), QMovie::Running);
    }

    void theTabListIsNamedForWhatItIs() {
        start();
        QTabWidget* pages = m_program->fmMain.PageControl1();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pages->tabBar());
        QCOMPARE(list->role(), QAccessible::PageTabList);
        for (int page = 0; page < TfmMain::kPageCount; ++page) {
            pages->setCurrentIndex(page);
            QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Страницы"));
        }
        const QStringList captions = {
            QStringLiteral("Данные"), QStringLiteral("Блокнот"), QStringLiteral("Что посадить"),
            QStringLiteral("Покупки симов"), QStringLiteral("Время роста")};
        QVERIFY(list->childCount() >= TfmMain::kPageCount);
        for (int i = 0; i < TfmMain::kPageCount; ++i) {
            QAccessibleInterface* tab = list->child(i);
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QCOMPARE(tab->text(QAccessible::Name), captions[i]);
            QCOMPARE(list->indexOfChild(tab), i);
            QCOMPARE(tab->state().selected, i == pages->currentIndex());
        }
        // A screen reader's press selects the page.
        list->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(pages->currentIndex(), 1);
        QVERIFY(list->child(1)->state().selected);
        // The scroll buttons follow the tabs, named in Russian.
        for (int i = TfmMain::kPageCount; i < list->childCount(); ++i)
            QVERIFY(isRussian(list->child(i)->text(QAccessible::Name)));
    }

    void theWebLinkIsALink() {
        start();
        QWidget* label = m_program->fmMain.findChild<QWidget*>(QStringLiteral("Label2"));
        QAccessibleInterface* link = QAccessible::queryAccessibleInterface(label);
        QCOMPARE(link->role(), QAccessible::Link);
        QCOMPARE(link->text(QAccessible::Name),
                 QString::fromUtf16(link::kHostName) + QStringLiteral(" - сайт о Грядии"));
        QVERIFY(link->state().focusable);
        QVERIFY(link->state().linked);
        QVERIFY(link->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        QVERIFY(label->focusPolicy() & Qt::TabFocus);
    }

    void everyCaptionHasItsOwnAltKey_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("Данные") << int(TfmMain::CropPage);
        QTest::newRow("Блокнот") << int(TfmMain::NotepadPage);
        QTest::newRow("Что посадить") << int(TfmMain::PlanPage);
        QTest::newRow("Покупки симов") << int(TfmMain::OrderPage);
        QTest::newRow("Время роста") << int(TfmMain::SchedulePage);
    }
    void everyCaptionHasItsOwnAltKey() {
        QFETCH(int, page);
        start();
        m_program->fmMain.PageControl1()->setCurrentIndex(page);
        const Mnemonics main = mnemonicsOf(m_program->fmMain);
        QCOMPARE(main.without, QStringList());
        QCOMPARE(main.clashes(), QStringList());
        // The settings button and the five tabs at least.
        QVERIFY(main.keys.size() >= 6);
        for (QDialog* dialog : {static_cast<QDialog*>(&m_program->fmPref()),
                                static_cast<QDialog*>(&m_program->fmNoteEdit())}) {
            dialog->show();
            const Mnemonics m = mnemonicsOf(*dialog);
            QCOMPARE(m.without, QStringList());
            QCOMPARE(m.clashes(), QStringList());
            QVERIFY(m.keys.size() >= 3);
            dialog->hide();
        }
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
