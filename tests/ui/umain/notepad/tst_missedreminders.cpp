// SPDX-License-Identifier: GPL-3.0-or-later
// Reminders that came due while the program was closed: the one box that lists them once the
// window is up, their files gone within the autosave's wait of it, and the box itself, a
// read-only list that scrolls.
#include "common/messagebox.h"
#include "uitestsupport.h"
#include "umain/tfmmain.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace tillmark;
using namespace tillmark::test;

namespace {

using State = TfmMain::StartupState;

// Drives the real main window over prepared program folders and reads which boxes it showed from
// the record that MessageBox keeps. Each test writes its files first, then builds the window and
// waits until start-up has ended, whether it ran or failed; this helper is that condition. The
// tests share the static state of MessageBox, so it is reset around each one. The last test leaves
// the window out and opens the list box directly.
bool started(const TfmMain& w) {
    return w.startupState() != State::Created && w.startupState() != State::Loading;
}

} // namespace

class TestMissedReminders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test. Auto-answer has to be set again because the box test switches it off,
    // and taking the record drops boxes left from an earlier test.
    void init() {
        MessageBox::setAutoAnswer(true);
        MessageBox::takeShown();
    }
    // Also runs after a failed check has left a test early, so the hook cannot reach into the next
    // test.
    void cleanup() { MessageBox::setWhileOpen(nullptr); }

    void theWindowListsTheMissedRemindersOldestFirstInOneBox() {
        ProgramDir dir;
        dir.writeLines(u"Data.kvt"_qs, eightCrops());
        dir.writeLines(u"Prices.old"_qs, {u"5|0|0|0|0|0|0|0|"_qs});
        // The file numbers run against the dates in part: 2.zmt is later than 1.zmt. The expected
        // list therefore shows the order comes from the due time, and the tags show that the text
        // is passed on as written.
        dir.writeLines(u"notes/2.zmt"_qs, {u"05.03.2021 9:05:00"_qs, u"полить <b>лук</b>"_qs});
        dir.writeLines(u"notes/1.zmt"_qs, {u"04.03.2021"_qs, u"собрать"_qs});
        dir.writeLines(u"notes/3.zmt"_qs, {u"01.01.2099 10:00:00"_qs, u"pending"_qs});
        TfmMain w(dir.path(), FormatSettings::russian());
        QVERIFY(showAndWait(w, [&] { return started(w); }));
        QCOMPARE(w.startupState(), State::Running);
        // Comparing the whole record also proves there was just one box. A reminder saved without
        // a time is listed without one, and the 2099 reminder is not listed.
        QCOMPARE(MessageBox::takeShown(),
                 QStringList{u"information: Пропущенные напоминания\n"
                             "Пока программа была закрыта, пропущено 2 напоминания.\n"
                             "04.03.2021 — собрать\n"
                             "05.03.2021 9:05:00 — полить <b>лук</b>"_qs});
        // The one row left is the 2099 reminder; the two missed ones are out of the table.
        QCOMPARE(w.reminders().mdDzin().rowCount(), 1);
        // Told once: later activations say nothing more.
        w.activateWindow();
        // Lets the event loop handle the activation, and anything it would set off, before the
        // record is read.
        QTest::qWait(50);
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void theMissedRemindersFilesGoWithinSecondsOfTheBox() {
        ProgramDir dir;
        dir.writeLines(u"Data.kvt"_qs, eightCrops());
        dir.writeLines(u"Prices.old"_qs, {u"5|0|0|0|0|0|0|0|"_qs});
        dir.writeLines(u"notes/2.zmt"_qs, {u"05.03.2021 9:05:00"_qs, u"полить"_qs});
        dir.writeLines(u"notes/3.zmt"_qs, {u"01.01.2099 10:00:00"_qs, u"pending"_qs});
        writeFile(dir.file(u"notes/note.not"_qs), "memo");
        // Taken before the window exists, so the later comparison is with the bytes as first
        // written.
        const QByteArray prices = dir.read(u"Prices.old"_qs);
        const QByteArray pending = dir.read(u"notes/3.zmt"_qs);
        // The hook is a lambda without captures, so it reaches the folder and reports its result
        // through statics. They outlive a call and are therefore set afresh below.
        static ProgramDir* s_dir;
        static bool s_goneWhileOpen;
        s_dir = &dir;
        s_goneWhileOpen = false;
        // Told of once: a kill while the box is still open must not tell of them again.
        MessageBox::setWhileOpen([](MessageBox::Kind, const QString& text) {
            // Other boxes are passed over. Waiting here keeps the box open while the event loop
            // runs, so the file has to vanish within 3.5 seconds without the box being answered.
            if (text.startsWith(u"Пока программа была закрыта"_qs))
                s_goneWhileOpen = QTest::qWaitFor(
                    [] { return !QFile::exists(s_dir->file(u"notes/2.zmt"_qs)); }, 3500);
        });
        // Built after the hook is set, because the box comes up while showAndWait is still
        // waiting.
        TfmMain w(dir.path(), FormatSettings::russian());
        QVERIFY(showAndWait(w, [&] { return started(w); }));
        MessageBox::setWhileOpen(nullptr);
        QCOMPARE(w.startupState(), State::Running);
        QCOMPARE(MessageBox::takeShown().size(), 1);
        QVERIFY(s_goneWhileOpen);
        // The rest as it was: the pending reminder, the memo, the prices.
        QCOMPARE(dir.read(u"notes/3.zmt"_qs), pending);
        QCOMPARE(dir.read(u"notes/note.not"_qs), QByteArray("memo"));
        QCOMPARE(dir.read(u"Prices.old"_qs), prices);
    }

    void aFailedStartUpTellsOfNoMissedReminder() {
        ProgramDir dir;
        dir.writeLines(u"Data.kvt"_qs, eightCrops());
        dir.writeLines(u"Prices.old"_qs, {u"5|0|0|0|0|0|0|0|"_qs});
        dir.writeLines(u"notes/1.zmt"_qs, {u"04.03.2021"_qs, u"собрать"_qs});
        // February has no 31st, so this file cannot be read as a reminder. The other file holds a
        // valid missed one, which would be listed if start-up went through.
        dir.writeLines(u"notes/2.zmt"_qs, {u"31.02.2099"_qs, u"bad"_qs});
        TfmMain w(dir.path(), FormatSettings::russian());
        QVERIFY(showAndWait(w, [&] { return started(w); }));
        QCOMPARE(w.startupState(), State::Failed);
        // The error is the only box: the missed reminder in 1.zmt goes unmentioned when loading
        // fails.
        QCOMPARE(MessageBox::takeShown(),
                 QStringList{u"error: '31.02.2099' is not a valid date and time"_qs});
    }

    void theBoxShowsPlainTextInAListThatScrolls() {
        // The real dialog is wanted here, not just a record of it.
        MessageBox::setAutoAnswer(false);
        QStringList lines;
        // Two hundred lines are more than the list can show at once, which gives the scroll bar a
        // range; the tags would disappear if the text were taken as rich text.
        for (int i = 1; i <= 200; ++i)
            lines << u"01.01.2021 9:00:00 — <i>напоминание</i> %1"_qs.arg(i);
        QString shownText, shownCaption, labelText;
        bool readOnly = false, scrolls = false;
        // Has to be queued before the box opens: the call below returns only once the box is
        // answered, and the timer fires in the box's own event loop. What it finds is copied out
        // for checking afterwards.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shownCaption = box->windowTitle();
            const auto* list = box->findChild<QPlainTextEdit*>();
            QVERIFY(list);
            shownText = list->toPlainText();
            readOnly = list->isReadOnly();
            scrolls = list->verticalScrollBar()->maximum() > 0;
            // Labels without text are skipped; each other label must be plain text, or the tags in
            // the message would turn into bold type.
            for (const QLabel* label : box->findChildren<QLabel*>())
                if (!label->text().isEmpty()) {
                    QCOMPARE(label->textFormat(), Qt::PlainText);
                    labelText = label->text();
                }
            // Enter answers the box.
            QTest::keyClick(box, Qt::Key_Return);
        });
        MessageBox::informationList(u"Пропущенные напоминания"_qs, u"<b>200</b>"_qs, lines);
        QCOMPARE(shownCaption, u"Пропущенные напоминания"_qs);
        QCOMPARE(labelText, u"<b>200</b>"_qs);
        QCOMPARE(shownText, lines.join(QLatin1Char('\n')));
        QVERIFY(readOnly);
        QVERIFY(scrolls);
        // The Enter key alone has closed the box.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

// Real widgets are shown, so this needs the full QApplication.
QTEST_MAIN(TestMissedReminders)
#include "tst_missedreminders.moc"
