// SPDX-License-Identifier: GPL-3.0-or-later
// The notes folder under load: thousands of pending reminders and a very large memo.
#include "base/datetime.h"
#include "base/datetimetext.h"
#include "reminderfakes.h"
#include "reminders/reminders.h"
#include "testsupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace tillmark;
using namespace tillmark::test;

namespace {

const QDateTime kStart(QDate(2030, 1, 10), QTime(12, 0));

struct Rig : ReminderRig {
    QString notes(const QString& name) const {
        return program.filePath(QStringLiteral("notes/") + name);
    }

    QTemporaryDir program;
};

} // namespace

class TestNotesLoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tenThousandLoadedAndTheFirstThousandFireInOrderOnce() {
        Rig rig;
        // 1,000 reminders due within the next 5 seconds, at 5 ms steps, written in shuffled
        // order under shuffled ids; 9,000 more due days later.
        const FormatSettings fs = FormatSettings::russian();
        QList<int> order(10000);
        for (int i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
        for (int k = 0; k < order.size(); ++k) {
            const int i = order[k];
            // Whole seconds only: the file form has no milliseconds, so 1,000 reminders fall
            // due within 5 seconds in groups of 200 sharing a second.
            const QDateTime due =
                i < 1000 ? kStart.addSecs(1 + i / 200) : kStart.addDays(3).addSecs(i);
            writeFile(rig.notes(QStringLiteral("%1.zmt").arg(k + 1)),
                      cp1251(dateTimeToText(toDateTimeValue(due), fs) +
                             QStringLiteral("\r\nR%1\r\n").arg(i, 5, 10, QLatin1Char('0'))));
        }
        NotesLoad out;
        tillmark::LoadNotes(rig.rem, rig.program.path(), out);
        QCOMPARE(rig.rem.mdDzin().rowCount(), 10000);
        QCOMPARE(rig.list.pendingCount(), 10000);
        QCOMPARE(rig.rem.NextNoteID(), 10001);

        rig.time.advance(6000);
        QCOMPARE(rig.boxes.shown.size(), 1000);
        QCOMPARE(rig.sound.plays, 1000);
        // In due order: the seconds never go back, and each text fired once.
        QSet<QString> seen;
        int lastGroup = -1;
        for (const QString& text : rig.boxes.shown) {
            const int i = text.mid(1).toInt();
            QVERIFY2(i < 1000, qPrintable(text));
            QVERIFY(i / 200 >= lastGroup);
            lastGroup = i / 200;
            QVERIFY2(!seen.contains(text), qPrintable(text));
            seen.insert(text);
        }
        QCOMPARE(rig.rem.mdDzin().rowCount(), 9000);
        QCOMPARE(rig.list.pendingCount(), 9000);
        // Only the nearest deadline is ever armed, never longer than a step.
        QVERIFY(rig.time.driver.longestIntervalMs() <= 60000);
    }

    void aTenMegabyteMemoComesBackByteForByte() {
        Rig rig;
        NotesLoad first;
        tillmark::LoadNotes(rig.rem, rig.program.path(), first);
        QString memo;
        memo.reserve(10 * 1024 * 1024);
        const QString line = QStringLiteral("Посадить тыкву, полить грядки; 0123456789 abc");
        while (memo.size() < 10 * 1024 * 1024)
            memo += line + QStringLiteral("\r\n");
        QVERIFY(tillmark::SaveNotes(rig.rem, rig.program.path(), memo));
        const QByteArray bytes = readFile(rig.notes(QStringLiteral("note.not")));
        QCOMPARE(bytes, cp1251(memo));

        Rig again;
        QDir().rename(rig.program.filePath(QStringLiteral("notes")),
                      again.program.filePath(QStringLiteral("notes")));
        NotesLoad second;
        tillmark::LoadNotes(again.rem, again.program.path(), second);
        QCOMPARE(second.memo.size(), memo.size());
        QVERIFY(second.memo == memo);
        QVERIFY(tillmark::SaveNotes(again.rem, again.program.path(), second.memo));
        QCOMPARE(readFile(again.notes(QStringLiteral("note.not"))), bytes);
    }
};

QTEST_GUILESS_MAIN(TestNotesLoad)
#include "tst_notesload.moc"
