// The schedule page comes from the schedule library beside the executable, loaded when the page is
// first built. This test does not link the library, as the program does not: without it the page
// says why it is missing; from the build's program folder it loads, and the window's page is the
// chart's.
#include "crops/croptable.h"
#include "uitestsupport.h"
#include "umain/program.h"
#include "umain/schedule/scheduleview.h"

#include <QAbstractSpinBox>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tillmark;

namespace {

QWidget* schedulePageContent(TfmMain& main) {
    main.PageControl1()->setCurrentIndex(TfmMain::SchedulePage);
    return main.PageControl1()->widget(TfmMain::SchedulePage);
}

} // namespace

class TestScheduleLibrary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs first: once loaded, the library stays for the run.
    void withoutTheLibraryThePageSaysWhy() {
        QTemporaryDir elsewhere;
        QString error;
        QVERIFY(!schedulePageMaker(elsewhere.path(), error));
        QVERIFY2(error.contains(scheduleLibraryName()), qPrintable(error));

        // The test's own folder has no library either: the window's page tells the player.
        QTemporaryDir dir;
        Program program(dir.path(), FormatSettings::russian());
        QWidget* page = schedulePageContent(program.fmMain);
        QCOMPARE(program.fmMain.schedulePage(), nullptr);
        const QList<QLabel*> labels = page->findChildren<QLabel*>();
        QCOMPARE(labels.size(), 1);
        QVERIFY2(labels[0]->text().startsWith(QStringLiteral("Страница недоступна: ")),
                 qPrintable(labels[0]->text()));
        QCOMPARE(labels[0]->textFormat(), Qt::PlainText);
        // Reachable from the keyboard, and made once however often the page is shown.
        QVERIFY(labels[0]->focusPolicy() & Qt::TabFocus);
        program.fmMain.PageControl1()->setCurrentIndex(TfmMain::CropPage);
        schedulePageContent(program.fmMain);
        QCOMPARE(page->findChildren<QLabel*>().size(), 1);
    }

    void theLibraryInTheProgramFolderMakesThePage() {
        QString error;
        const SchedulePageMaker make = schedulePageMaker(QStringLiteral(TILLMARK_DIST_DIR), error);
        QVERIFY2(make, qPrintable(error));
        QVERIFY(error.isEmpty());

        // A window built now gets the chart's page.
        QTemporaryDir dir;
        Program program(dir.path(), FormatSettings::russian());
        schedulePageContent(program.fmMain);
        ScheduleView* view = program.fmMain.schedulePage();
        QVERIFY(view);
        QCOMPARE(view->metaObject()->className(), "tillmark::SchedulePage");
        QCOMPARE(view->findChildren<QAbstractSpinBox*>().size(), 2);
        bool hasChart = false;
        for (QWidget* w : view->findChildren<QWidget*>())
            hasChart = hasChart || w->inherits("QCustomPlot");
        QVERIFY(hasChart);
    }
};

QTEST_MAIN(TestScheduleLibrary)
#include "tst_schedulelibrary.moc"
