// What a screen reader finds: every control that shows only a picture, every grid and every text
// field of the windows carries a name.
#include "common/messagebox.h"
#include "umain/program.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tillmark;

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

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { MessageBox::setAutoAnswer(true); }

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
        for (const char* name : {"btPref", "btAdd", "btEdit", "btDelete", "btPaste", "btClear",
                                 "dbgMain", "dbgDzin", "sgRes", "meSell", "Memo", "edSum"})
            QVERIFY2(program.fmMain.findChild<QWidget*>(QLatin1String(name)), name);
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
