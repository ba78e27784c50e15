// SPDX-License-Identifier: GPL-3.0-or-later
// The real program killed with SIGKILL at varied moments of its close: every stored file holds
// either its old or its new content, never a mix or a truncation.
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

const QString kDist = QStringLiteral(TILLMARK_DIST_DIR);
const QString kAssets = QStringLiteral(TILLMARK_SOURCE_DIR "/assets");

// Old files as a player left them; the close rewrites each in the program's own form.
const QByteArray kCatalogue =
    cp1251(QStringLiteral("1|Морковь|10|0|072:00|2|5|1|Салатомешатель|\r\n"
                          "2|Салат|5|0|010:00|1|5|1|Салатомешатель|\r\n"));
const QByteArray kPricesOld = "5|0|0|0|0|0|0|0|\r\n12,50\r\n";
const QByteArray kPricesNew = "5|0|0|0|0|0|0|0|\r\n12,5\r\n5\r\n";
const QByteArray kReminderOld = cp1251(QStringLiteral("1.2.2031 7:00:00\r\nПолить тыкву\r\n"));
const QByteArray kReminderNew = cp1251(QStringLiteral("01.02.2031 7:00:00\r\nПолить тыкву\r\n"));
const QByteArray kMemoOld = cp1251(QStringLiteral("первая\nвторая"));
const QByteArray kMemoNew = cp1251(QStringLiteral("первая\r\nвторая"));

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
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("tillmark"));
        [&] {
            QVERIFY(QFile::copy(QDir(kDist).filePath(QStringLiteral("tillmark")), program));
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QVERIFY(QFile::copy(kAssets + QStringLiteral("/Beep.wav"),
                                dir.filePath(QStringLiteral("Beep.wav"))));
        }();
        writeFile(dir.filePath(QStringLiteral("Data.kvt")), kCatalogue);
        writeFile(dir.filePath(QStringLiteral("Prices.old")), kPricesOld);
        writeFile(dir.filePath(QStringLiteral("notes/007.zmt")), kReminderOld);
        writeFile(dir.filePath(QStringLiteral("notes/note.not")), kMemoOld);

        // A runtime folder of the run's own: the socket a killed copy leaves goes with it.
        QTemporaryDir runtime;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The files above are written in Russian settings.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        process.setProcessEnvironment(env);
        process.start(program, {});
        if (!process.waitForStarted(5000))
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
        const QByteArray prices = readFile(dir.filePath(QStringLiteral("Prices.old")));
        const bool pricesOk = prices == kPricesOld || prices == kPricesNew;
        out.pricesNew = prices == kPricesNew;

        const QString oldName = dir.filePath(QStringLiteral("notes/007.zmt"));
        const QString newName = dir.filePath(QStringLiteral("notes/7.zmt"));
        const bool hasOld = QFile::exists(oldName), hasNew = QFile::exists(newName);
        // The reminder survives under one name or both, each whole; the old name goes only
        // once the new file is complete.
        const bool reminderOk = (hasOld || hasNew) &&
                                (!hasOld || readFile(oldName) == kReminderOld) &&
                                (!hasNew || readFile(newName) == kReminderNew);
        out.reminderNew = hasNew;

        const QByteArray memo = readFile(dir.filePath(QStringLiteral("notes/note.not")));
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
