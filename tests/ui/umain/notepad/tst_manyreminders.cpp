// SPDX-License-Identifier: GPL-3.0-or-later
// Thousands of reminders due in the same second, with real boxes on the default 8 MiB stack: at
// most NotepadPage::kMaxOpenReminderBoxes boxes are open at once, every text is shown, in firing
// order as boxes close, and the close afterwards writes the files.
#include "app/program.h"
#include "common/messagebox.h"
#include "uitestsupport.h"
#include "umain/notepad/notepadpage.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

using namespace tillmark;
using namespace tillmark::test;

namespace {

constexpr int kReminders = 5000;
// The stack a Linux process starts with by default; each open box is a nested event loop on it.
constexpr rlim_t kDefaultStack = 8 * 1024 * 1024;

rlim_t stackLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_STACK, &limit);
    return limit.rlim_cur;
}

int visibleBoxes() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return int(std::count_if(windows.begin(), windows.end(), [](const QWidget* w) {
        return qobject_cast<const QMessageBox*>(w) && w->isVisible();
    }));
}

} // namespace

class TestManyReminders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void thousandsDueInOneSecondShowEveryTextAndTheCloseWrites() {
        if (stackLimit() != kDefaultStack)
            QSKIP("the stack could not be set to 8 MiB");
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), eightCrops());
        dir.writeLines(QStringLiteral("Prices.old"), {QStringLiteral("5|0|0|0|0|0|0|0|")});
        // A whole second a few seconds ahead, after the load.
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime due(now.date(),
                            QTime(now.time().hour(), now.time().minute(), now.time().second()));
        const QString dueText = due.addSecs(4).toString(QStringLiteral("dd.MM.yyyy H:mm:ss"));
        for (int i = 1; i <= kReminders; ++i)
            dir.writeLines(QStringLiteral("notes/%1.zmt").arg(i),
                           {dueText, QStringLiteral("Напоминание %1").arg(i)});
        writeFile(dir.file(QStringLiteral("notes/note.not")), cp1251(QStringLiteral("блокнот")));

        MessageBox::setAutoAnswer(false);
        Program program(dir.path(), FormatSettings::russian());
        TfmMain& w = program.fmMain;
        QVERIFY(showAndWait(w, [&] { return w.startupState() == TfmMain::StartupState::Running; }));
        const ReminderTable& table = w.reminders().mdDzin();
        QCOMPARE(table.rowCount(), kReminders);
        // Reminders of one moment fire in table order.
        QStringList firing;
        for (int i = 0; i < table.rowCount(); ++i)
            firing << table.row(i).fNote;

        // Boxes are answered only once all have fired, so that as many as may pile up do.
        QStringList closed;
        int mostOpen = 0;
        QTimer answer;
        answer.setInterval(0);
        connect(&answer, &QTimer::timeout, this, [&] {
            mostOpen = std::max(mostOpen, visibleBoxes());
            if (!table.isEmpty())
                return;
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                closed << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        answer.start();
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), kReminders, 240'000);
        answer.stop();
        MessageBox::setAutoAnswer(true);

        QCOMPARE(mostOpen, NotepadPage::kMaxOpenReminderBoxes);
        // The first boxes stand nested; each that closes on top gives its place to the next
        // waiting one, and the nested ones close last, top first.
        constexpr int open = NotepadPage::kMaxOpenReminderBoxes;
        QStringList expected = firing.mid(open - 1);
        for (int i = open - 2; i >= 0; --i)
            expected << firing[i];
        QCOMPARE(closed, expected);
        QVERIFY(w.notepad()->btAdd()->isEnabled());
        QVERIFY(!w.notepad()->btEdit()->isEnabled());

        QVERIFY(w.close());
        QCOMPARE(w.startupState(), TfmMain::StartupState::Closed);
        // Every price written, the fired reminders' files gone, the memo kept.
        QCOMPARE(dir.read(QStringLiteral("Prices.old")).count("\r\n"), 9);
        QCOMPARE(QDir(dir.file(QStringLiteral("notes")))
                     .entryList({QStringLiteral("*.zmt")}, QDir::Files),
                 QStringList());
        QCOMPARE(dir.read(QStringLiteral("notes/note.not")), cp1251(QStringLiteral("блокнот")));
    }
};

int main(int argc, char** argv) {
    // Run on the default stack whatever the caller's limit: the test is about what fits on it.
    if (stackLimit() != kDefaultStack) {
        rlimit limit{};
        getrlimit(RLIMIT_STACK, &limit);
        limit.rlim_cur = kDefaultStack;
        if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= kDefaultStack) {
            if (setrlimit(RLIMIT_STACK, &limit) == 0)
                execv("/proc/self/exe", argv);
        }
    }
    QApplication app(argc, argv);
    TestManyReminders test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_manyreminders.moc"
