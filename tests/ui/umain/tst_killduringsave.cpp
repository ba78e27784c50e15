// SPDX-License-Identifier: GPL-3.0-or-later
// The real program killed with SIGKILL at varied moments of its close: every stored file holds
// either its old or its new content, never a mix or a truncation.
#include "programcopy.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace tillmark::test;

namespace {

// Old files as a player left them; the close rewrites each in the program's own form.
const QByteArray& kPricesOld = kCopyPricesOld;
const QByteArray& kPricesNew = kCopyPricesNew;
const QByteArray kReminderOld = cp1251(QStringLiteral("1.2.2031 7:00:00\r\nПолить тыкву\r\n"));
const QByteArray& kReminderNew = kCopyReminder;
const QByteArray& kMemoOld = kCopyMemoOld;
const QByteArray& kMemoNew = kCopyMemoNew;

struct Outcome {
    bool pricesNew = false, reminderNew = false, memoNew = false;
};

} // namespace

class TestKillDuringSave : public QObject {
    Q_OBJECT

    int m_loadWaitMs = 700;

    // Starts the program in a fresh program directory, lets it load, asks it to close and kills
    // it delayUs microseconds later (a negative delay lets it finish). Checks every file.
    Outcome runOnce(int delayUs) {
        const ProgramCopy dir(QString(), false);
        dir.put(QStringLiteral("Data.kvt"), kCopyCatalogue);
        dir.put(QStringLiteral("Prices.old"), kPricesOld);
        dir.put(QStringLiteral("notes/007.zmt"), kReminderOld);
        dir.put(QStringLiteral("notes/note.not"), kMemoOld);
        const auto started = dir.start({.reminder = QString()});
        QProcess& process = *started;
        if (process.state() != QProcess::Running)
            return {};
        QTest::qWait(m_loadWaitMs); // the start-up load is done by then
        const pid_t pid = static_cast<pid_t>(process.processId());
        ::kill(pid, SIGTERM);
        if (delayUs >= 0) {
            ::usleep(static_cast<useconds_t>(delayUs));
            ::kill(pid, SIGKILL);
        }
        process.waitForFinished(10000);

        Outcome out;
        const QByteArray prices = dir.read(QStringLiteral("Prices.old"));
        const bool pricesOk = prices == kPricesOld || prices == kPricesNew;
        out.pricesNew = prices == kPricesNew;

        const QString oldName = dir.file(QStringLiteral("notes/007.zmt"));
        const QString newName = dir.file(QStringLiteral("notes/7.zmt"));
        const bool hasOld = QFile::exists(oldName), hasNew = QFile::exists(newName);
        // The reminder survives under one name or both, each whole; the old name goes only
        // once the new file is complete.
        const bool reminderOk = (hasOld || hasNew) &&
                                (!hasOld || readFile(oldName) == kReminderOld) &&
                                (!hasNew || readFile(newName) == kReminderNew);
        out.reminderNew = hasNew;

        const QByteArray memo = dir.read(QStringLiteral("notes/note.not"));
        const bool memoOk = memo == kMemoOld || memo == kMemoNew;
        out.memoNew = memo == kMemoNew;

        const QString context = QStringLiteral("kill after %1 us").arg(delayUs);
        [&] {
            QVERIFY2(pricesOk, qPrintable(context + QStringLiteral(": Prices.old ") +
                                          QString::fromLatin1(prices.toHex())));
            QVERIFY2(reminderOk, qPrintable(context + QStringLiteral(": reminder file")));
            QVERIFY2(memoOk, qPrintable(context + QStringLiteral(": note.not ") +
                                        QString::fromLatin1(memo.toHex())));
        }();
        return out;
    }

private Q_SLOTS:
    void aCloseThatFinishesWritesEverythingNew() {
        // A close that comes before the start-up load has completed rightly writes nothing; a
        // slow machine (or a sanitizer build) gets longer, and the kills below wait as long.
        Outcome o;
        for (int waitMs : {700, 2000, 6000}) {
            m_loadWaitMs = waitMs;
            o = runOnce(-1);
            if (QTest::currentTestFailed() || o.pricesNew)
                break;
        }
        QVERIFY(o.pricesNew);
        QVERIFY(o.reminderNew);
        QVERIFY(o.memoNew);
    }

    void killedAtVariedMomentsEveryFileIsOldOrNew() {
        int kills = 0, pricesNew = 0, remindersNew = 0, memosNew = 0;
        // From at once to well after the save, densely where the writes happen.
        for (int delayUs = 0; delayUs <= 6000; delayUs += 200) {
            const Outcome o = runOnce(delayUs);
            if (QTest::currentTestFailed())
                return;
            ++kills;
            pricesNew += o.pricesNew;
            remindersNew += o.reminderNew;
            memosNew += o.memoNew;
        }
        qInfo("%d kills: new Prices.old %d, new reminder file %d, new note.not %d", kills,
              pricesNew, remindersNew, memosNew);
    }
};

QTEST_GUILESS_MAIN(TestKillDuringSave)
#include "tst_killduringsave.moc"
