// SPDX-License-Identifier: GPL-3.0-or-later
// The about box: opened by F1 and by a click on the version label, it names the version the
// label shows, the licence, the Qt running and the QCustomPlot built in, the web site and the
// program directory, in plain text, beside the program's icon.
#include "app/program.h"
#include "common/messagebox.h"
#include "common/pngpictures.h"
#include "uitestsupport.h"
#include "umain/about.h"
#include "umain/linksettings.h"
#include "umain/schedule/chartlib.h"

#include <QLabel>
#include <QMessageBox>
#include <QtTest>
#include <memory>

using namespace tillmark;
using namespace tillmark::test;

// Each test gets its own program, started in its own directory by init and torn down by cleanup.
// With auto-answer on, MessageBox keeps a record of what it was asked to show, and takeShown hands
// that record to the test. Two tests turn auto-answer off to get a real QMessageBox, which they
// read and close from a timer queued before the box opens.
class TestAboutBox : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> m_dir;
    // Declared after m_dir so that default destruction, like cleanup, ends the program before its
    // directory goes.
    std::unique_ptr<Program> m_program;

    TfmMain& main() { return m_program->fmMain; }
    QLabel* versionLabel() { return main().findChild<QLabel*>(QStringLiteral("Label1")); }

private Q_SLOTS:
    void initTestCase() { MessageBox::setAutoAnswer(true); }
    void init() {
        QVERIFY(startProgram(m_dir, m_program));
        QVERIFY(QTest::qWaitForWindowActive(&main()));
        // Drops whatever startup recorded, so that the tests count their own boxes alone.
        MessageBox::takeShown();
    }
    void cleanup() {
        // Runs after a failed test too, so a test that turned auto-answer off cannot leave the
        // next one blocked on a real box.
        MessageBox::setAutoAnswer(true);
        m_program.reset();
        m_dir.reset();
    }

    void opensOnF1AndOnAClickOnTheVersionLabel_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("F1") << true;
        QTest::newRow("a click on the version label") << false;
    }
    void opensOnF1AndOnAClickOnTheVersionLabel() {
        QFETCH(bool, byKey);
        if (byKey)
            QTest::keyClick(&main(), Qt::Key_F1);
        else
            QTest::mouseClick(versionLabel(), Qt::LeftButton);
        const QStringList shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].startsWith(QStringLiteral("information: ")));
        const QString text = shown[0].mid(QStringLiteral("information: ").size());
        const QStringList lines = text.split(QLatin1Char('\n'));
        // The version the label shows.
        QCOMPARE(lines.value(0), QStringLiteral("Tillmark ") + versionLabel()->text().mid(2));
        // Pins the two-character prefix that mid(2) cuts off above: a label "v 1.2" must give the
        // first line "Tillmark 1.2".
        QCOMPARE(versionLabel()->text(), QStringLiteral("v " TILLMARK_VERSION));
        QVERIFY(text.contains(QStringLiteral("Лицензия: GNU General Public License версии 3")));
        QVERIFY(text.contains(QStringLiteral("GPL-3.0-or-later")));
        // qVersion() reports the Qt library loaded at run time, which can differ from the one
        // compiled against.
        QVERIFY(lines.contains(QStringLiteral("Qt: ") + QString::fromLatin1(qVersion())));
        QVERIFY(lines.contains(QStringLiteral("QCustomPlot: " QCUSTOMPLOT_VERSION_STR)));
        QVERIFY(lines.contains(QStringLiteral("Папка программы: ") + m_dir->path()));
        // The address the link strip opens.
        QVERIFY(lines.contains(QStringLiteral("Сайт о Грядии: ") +
                               QString::fromLatin1(link::kAddress)));
    }

    void theBoxShowsTheProgramsIcon() {
        MessageBox::setAutoAnswer(false);
        QImage shownIcon;
        // Queued before the key press because the box's own event loop holds up keyClick until
        // accept() closes it; shownIcon is therefore filled by the time it is compared.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shownIcon = box->iconPixmap().toImage();
            box->accept();
        });
        QTest::keyClick(&main(), Qt::Key_F1);
        const QImage icon = pngImage(QString::fromUtf16(about::kIcon));
        // Two null images compare equal, so an icon that failed to load would otherwise pass.
        QVERIFY(!icon.isNull());
        QCOMPARE(shownIcon.convertToFormat(QImage::Format_ARGB32),
                 icon.convertToFormat(QImage::Format_ARGB32));
    }

    void aPressThatLeavesTheLabelOrAnotherButtonOpensNothing() {
        QLabel* label = versionLabel();
        QTest::mouseClick(label, Qt::RightButton);
        QTest::mousePress(label, Qt::LeftButton);
        // The point (-5, -5) lies outside the label, so this release does not complete a click.
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(-5, -5));
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }

    void theBoxShowsItsTextAsPlainText() {
        // A program directory whose name reads like markup must show as it is named.
        m_program.reset();
        ProgramDir parent;
        const QString odd = parent.file(QStringLiteral("<b>Грядия</b> & co"));
        QVERIFY(QDir().mkpath(odd));
        MessageBox::setAutoAnswer(false);
        QString shownText;
        // Starts at a value other than the expected one, so the check fails if the timer never
        // reads the box.
        Qt::TextFormat format = Qt::AutoText;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shownText = box->text();
            format = box->textFormat();
            box->accept();
        });
        about::showAboutBox(odd, nullptr);
        QCOMPARE(format, Qt::PlainText);
        // text() returns the raw string whatever the format, so the tags survive here even in rich
        // text; the format check above is what proves they are displayed.
        QVERIFY(shownText.endsWith(QStringLiteral("Папка программы: ") + odd));
    }
};

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
