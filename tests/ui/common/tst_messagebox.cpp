// The program's message boxes: their caption and a width that shows it whole.
#include "common/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace tillmark;

class TestMessageBox : public QObject {
    Q_OBJECT

    struct Seen {
        QString title;
        int width = 0;
        QString text;
    };

    // Shows a real box and reads it from inside its modal loop.
    static Seen show(MessageBox::Kind kind, const QString& text) {
        Seen seen;
        QTimer::singleShot(0, qApp, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            const bool exposed = QTest::qWaitForWindowExposed(box);
            seen = {box->windowTitle(), exposed ? box->width() : -1, box->text()};
            box->button(QMessageBox::Ok)->click();
        });
        MessageBox::show(kind, text);
        return seen;
    }

private Q_SLOTS:
    void initTestCase() {
        MessageBox::setAutoAnswer(false);
        QCoreApplication::setApplicationName(QStringLiteral("Tillmark"));
    }

    void shortTextsStillShowTheWholeCaption_data() {
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("a reminder of one word") << false << QStringLiteral("Полить");
        QTest::newRow("an empty reminder") << false << QString();
        QTest::newRow("an error") << true << QStringLiteral("Floating point division by zero");
    }
    void shortTextsStillShowTheWholeCaption() {
        QFETCH(bool, error);
        QFETCH(QString, text);
        const Seen seen =
            show(error ? MessageBox::Kind::Error : MessageBox::Kind::Information, text);
        QCOMPARE(seen.title, QStringLiteral("Tillmark"));
        QCOMPARE(seen.text, text);
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The caption in a bold title face, beside room for the title bar's own buttons.
        QVERIFY2(seen.width >= QFontMetrics(bold).horizontalAdvance(seen.title) + 120,
                 qPrintable(QString::number(seen.width)));
        QVERIFY(seen.width >= MessageBox::captionWidth(seen.title));
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
