// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in the program's language: the translation from Qt's translations folder turns
// the text fields' context menus and the tab bar's scroll buttons Russian.
#include "common/qttranslation.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace tillmark;

namespace {

bool isRussian(const QString& text) {
    for (const QChar c : text)
        if (c.script() == QChar::Script_Cyrillic)
            return true;
    return false;
}

/** The texts of a context menu's commands (separators left out). */
QStringList menuTexts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            out << a->text();
    return out;
}

QStringList notRussian(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts)
        if (!isRussian(t))
            out << t;
    return out;
}

} // namespace

class TestQtTranslation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutItQtSpeaksEnglish() {
        QLineEdit edit;
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QVERIFY(menuTexts(menu.get()).join(QLatin1Char(' ')).contains(QLatin1String("Paste")));
    }

    void theTranslationMakesQtsTextsRussian() {
        QVERIFY(installQtTranslation(*qApp));

        QLineEdit edit;
        const std::unique_ptr<QMenu> lineMenu(edit.createStandardContextMenu());
        const QStringList lineTexts = menuTexts(lineMenu.get());
        QVERIFY(lineTexts.size() >= 7); // undo, redo, cut, copy, paste, delete, select all
        QCOMPARE(notRussian(lineTexts), QStringList());

        QPlainTextEdit memo;
        const std::unique_ptr<QMenu> memoMenu(memo.createStandardContextMenu());
        QCOMPARE(notRussian(menuTexts(memoMenu.get())), QStringList());

        // The tab bar's scroll buttons, named when the bar is made.
        QTabBar bar;
        const QList<QToolButton*> scroll = bar.findChildren<QToolButton*>();
        QVERIFY(scroll.size() >= 2);
        for (QToolButton* b : scroll)
            QVERIFY2(isRussian(b->accessibleName()), qPrintable(b->accessibleName()));
    }
};

QTEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
