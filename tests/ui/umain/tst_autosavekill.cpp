// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on an X server of its own, driven from the keyboard as a player would: a
// price typed, the memo typed into and a reminder added, then killed with SIGKILL five seconds
// later. Every change is in the files, also of a player who never pauses: each is on disk within
// seconds of being made while more keep coming. Reminders missed while the program was closed are
// told of once, also when it is killed while their box is open. A run whose start-up failed
// writes none of the changes.
#include "programcopy.h"
#include "testsupport.h"
#include "xserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/types.h>

using namespace tillmark::test;

namespace {

// The files as a player left them, each in a form that any write of the program changes.
const QByteArray& kPricesOld = kCopyPricesOld;
const QByteArray& kReminder = kCopyReminder;
const QByteArray& kMemoOld = kCopyMemoOld;

// How long the program is given to show a window (a sanitizer build starts slowly).
constexpr int kShowMs = 20000;
// From the last change to the kill.
constexpr int kKillAfterMs = 5000;
// A player who never pauses: a change every half second for ten seconds, each of which must be
// on disk within the autosave's three seconds and a margin for the write and the test's look.
constexpr int kChangeEveryMs = 500;
constexpr int kSteadyChanges = 20;
constexpr qint64 kOnDiskWithinMs = 3500;

} // namespace

class TestAutosaveKill : public QObject {
    Q_OBJECT

    OwnXServer m_server;
    QString m_display;
    std::unique_ptr<ProgramCopy> m_copy;
    std::unique_ptr<QProcess> m_program;

    QString file(const QString& name) const { return m_copy->file(name); }

    /** Runs xdotool on the test's display; its output, trimmed. */
    QString xdotool(const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"), args);
        if (!p.waitForFinished(10000))
            return QString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    /** The program's visible windows titled `title` (xdotool's own search by name does not match
     *  Cyrillic titles). */
    QStringList windowsNamed(const QString& title) const {
        QStringList named;
        for (const QString& w : visibleWindows())
            if (xdotool({QStringLiteral("getwindowname"), w}) == title)
                named << w;
        return named;
    }
    /** The program's visible windows. */
    QStringList visibleWindows() const {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--class"), QStringLiteral("tillmark")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    /** Waits for a visible window of the program that is none of `known`. */
    QString waitForWindowBesides(const QStringList& known = {}) const {
        QString window;
        [[maybe_unused]] const bool found = QTest::qWaitFor(
            [&] {
                for (const QString& w : visibleWindows())
                    if (!known.contains(w))
                        window = w;
                return !window.isEmpty();
            },
            kShowMs);
        return window;
    }
    /** Gives a window the keyboard (there is no window manager to do it). */
    void focus(const QString& window) const {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        QTest::qWait(300);
    }
    void keys(const QStringList& keys) const {
        xdotool(
            QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")} +
            keys);
        QTest::qWait(300);
    }
    void type(const QString& text) const {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
        QTest::qWait(300);
    }

    /** A program directory with the program and the player's files; `prices` as Prices.old. */
    void install(const QByteArray& prices) {
        m_copy = std::make_unique<ProgramCopy>();
        m_copy->put(QStringLiteral("Prices.old"), prices);
    }
    void startProgram() {
        m_program = m_copy->start({.display = m_display});
        QCOMPARE(m_program->state(), QProcess::Running);
    }

    /** From the crop page with the first crop's name current: its price typed; then on the
     *  notepad page the memo typed into and a reminder added, due in a year. Returns when the
     *  last change is made. */
    void makeThePlayersChanges(const QString& mainWindow) {
        focus(mainWindow);
        keys({QStringLiteral("Right"), QStringLiteral("F2"), QStringLiteral("ctrl+a")});
        type(QStringLiteral("77"));
        keys({QStringLiteral("Return")});
        // The switch puts the focus into the memo, the page's first control.
        keys({QStringLiteral("ctrl+Tab"), QStringLiteral("ctrl+End")});
        type(QStringLiteral(" typed"));
        keys({QStringLiteral("ctrl+n")});
        const QString dialog = waitForWindowBesides({mainWindow});
        QVERIFY2(!dialog.isEmpty(), "the reminder dialog did not open");
        // The dialog opens in the time picker: on to the date, its year one up, then the text.
        keys({QStringLiteral("Tab"), QStringLiteral("End"), QStringLiteral("Up"),
              QStringLiteral("Tab")});
        type(QStringLiteral("typed reminder"));
        keys({QStringLiteral("Return")});
    }

    void killAfterTheWait() {
        QTest::qWait(kKillAfterMs);
        // Still running: nothing closed it, so only the autosave can have written.
        QCOMPARE(m_program->state(), QProcess::Running);
        QVERIFY(killed(*m_program));
    }

private Q_SLOTS:
    void initTestCase() {
        for (const char* tool : {"Xvfb", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("needs Xvfb and xdotool");
        QVERIFY(m_server.start("1280x1024x24"));
        m_display = QString::fromStdString(m_server.display());
    }
    void cleanup() {
        if (m_program && m_program->state() != QProcess::NotRunning) {
            m_program->kill();
            m_program->waitForFinished(5000);
        }
        m_program.reset();
        m_copy.reset();
    }

    void killedFiveSecondsAfterThePlayersChangesKeepsEachOfThem() {
        install(kPricesOld);
        startProgram();
        const QString window = waitForWindowBesides();
        QVERIFY(!window.isEmpty());
        makeThePlayersChanges(window);
        killAfterTheWait();

        QCOMPARE(readFile(file(QStringLiteral("Prices.old"))),
                 QByteArray("5|0|0|0|0|0|0|0|\r\n77\r\n5\r\n"));
        QCOMPARE(readFile(file(QStringLiteral("notes/note.not"))),
                 cp1251(QStringLiteral("первая\r\nвторая typed")));
        const QStringList added =
            QString::fromLatin1(readFile(file(QStringLiteral("notes/8.zmt")))).split(u"\r\n"_qs);
        QCOMPARE(added.size(), 3);
        QCOMPARE(added[1], QStringLiteral("typed reminder"));
        QCOMPARE(readFile(file(QStringLiteral("notes/7.zmt"))), kReminder);
        // The moment a year ahead, in the files' date form.
        const QDateTime due = QDateTime::fromString(added[0], QStringLiteral("dd.MM.yyyy H:mm:ss"));
        QVERIFY2(due.isValid(), qPrintable(added[0]));
        QVERIFY(due > QDateTime::currentDateTime().addDays(360));
        // Nothing went to a rescue copy.
        QVERIFY(QDir(m_copy->stateHome()).isEmpty());
    }

    // A run as a player has it (start, a price typed, the close) writes nothing to the error
    // output: the program's own lines are for failures, and Qt has nothing to say on X either.
    void aNormalRunPrintsNothing() {
        install(kPricesOld);
        startProgram();
        const QString window = waitForWindowBesides();
        QVERIFY(!window.isEmpty());
        focus(window);
        keys({QStringLiteral("Right"), QStringLiteral("F2"), QStringLiteral("ctrl+a")});
        type(QStringLiteral("77"));
        keys({QStringLiteral("Return")});
        stop(*m_program);
        QVERIFY(endsNormally(*m_program, 0));
        QCOMPARE(readFile(file(QStringLiteral("Prices.old"))),
                 QByteArray("5|0|0|0|0|0|0|0|\r\n77\r\n5\r\n"));
        QCOMPARE(QString::fromLocal8Bit(m_program->readAllStandardError()), QString());
        QCOMPARE(QString::fromLocal8Bit(m_program->readAllStandardOutput()), QString());
    }

    void aChangeEveryHalfSecondIsOnDiskWithinSecondsOfBeingMade_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("a letter typed into the memo") << QStringLiteral("memo");
        QTest::newRow("a price typed into the grid") << QStringLiteral("price");
    }
    void aChangeEveryHalfSecondIsOnDiskWithinSecondsOfBeingMade() {
        QFETCH(QString, what);
        const bool memo = what == u"memo"_qs;
        install(kPricesOld);
        startProgram();
        const QString window = waitForWindowBesides();
        QVERIFY(!window.isEmpty());
        focus(window);
        const QByteArray memoWritten = cp1251(QStringLiteral("первая\r\nвторая"));
        const QString letters = QStringLiteral("abcdefghijklmnopqrst");
        // Change i types letter i into the memo, or the price 21 + i into the first crop.
        if (memo)
            keys({QStringLiteral("ctrl+Tab"), QStringLiteral("ctrl+End")});
        else
            keys({QStringLiteral("Right")});
        const auto changeArgs = [&](int i) {
            if (memo)
                return QStringList{QStringLiteral("type"), QString(letters[i])};
            // Digits as keys: "type" would take the rest of a chained command as its text.
            QStringList args{QStringLiteral("key"), QStringLiteral("F2"), QStringLiteral("ctrl+a")};
            for (const QChar digit : QString::number(21 + i))
                args << QString(digit);
            return args << QStringLiteral("Return");
        };
        // How many of the changes the files hold.
        const auto onDisk = [&]() -> int {
            if (memo) {
                const QByteArray bytes = readFile(file(QStringLiteral("notes/note.not")));
                return bytes.startsWith(memoWritten)
                           ? static_cast<int>(bytes.size() - memoWritten.size())
                           : 0;
            }
            const QList<QByteArray> lines =
                readFile(file(QStringLiteral("Prices.old"))).split('\n');
            const int price = lines.value(1).trimmed().toInt();
            return price > 20 ? price - 20 : 0;
        };

        QElapsedTimer clock;
        clock.start();
        QList<qint64> made, seen(kSteadyChanges, -1);
        const auto look = [&] {
            const int held = std::min(onDisk(), kSteadyChanges);
            for (int i = 0; i < held; ++i)
                if (seen[i] < 0)
                    seen[i] = clock.elapsed();
        };
        // The keys go out while the test keeps looking at the files.
        QProcess typist;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        typist.setProcessEnvironment(env);
        for (int i = 0; i < kSteadyChanges; ++i) {
            made << clock.elapsed();
            typist.start(QStringLiteral("xdotool"), changeArgs(i));
            QVERIFY(typist.waitForStarted(5000));
            while (clock.elapsed() < made.last() + kChangeEveryMs) {
                look();
                QTest::qWait(20);
            }
            QVERIFY(typist.state() == QProcess::NotRunning || typist.waitForFinished(5000));
            QCOMPARE(typist.exitCode(), 0);
        }
        while (clock.elapsed() < made.last() + kOnDiskWithinMs + 500) {
            look();
            QTest::qWait(20);
        }
        QCOMPARE(m_program->state(), QProcess::Running);
        QVERIFY(killed(*m_program));

        for (int i = 0; i < kSteadyChanges; ++i)
            QVERIFY2(seen[i] >= 0 && seen[i] - made[i] <= kOnDiskWithinMs,
                     qPrintable(QStringLiteral("change %1, made at %2 ms, on disk at %3 ms")
                                    .arg(i + 1)
                                    .arg(made[i])
                                    .arg(seen[i])));
        if (memo) {
            QCOMPARE(readFile(file(QStringLiteral("notes/note.not"))),
                     memoWritten + letters.toLatin1());
            QCOMPARE(readFile(file(QStringLiteral("Prices.old"))), kPricesOld);
        } else {
            QCOMPARE(readFile(file(QStringLiteral("Prices.old"))),
                     QByteArray("5|0|0|0|0|0|0|0|\r\n40\r\n5\r\n"));
            QCOMPARE(readFile(file(QStringLiteral("notes/note.not"))), kMemoOld);
        }
    }

    void missedRemindersKilledWhileTheirBoxIsOpenAreNotToldOfAgain() {
        install(kPricesOld);
        const QByteArray missed = cp1251(QStringLiteral("01.02.2021 7:00:00\r\nСобрать лук\r\n"));
        writeFile(file(QStringLiteral("notes/3.zmt")), missed);
        const QString boxTitle = QStringLiteral("Пропущенные напоминания");
        startProgram();
        QVERIFY(QTest::qWaitFor([&] { return !windowsNamed(boxTitle).isEmpty(); }, kShowMs));
        QElapsedTimer shown;
        shown.start();
        // Gone within the autosave's wait of the box, with the box still open and nothing
        // touched.
        QVERIFY(QTest::qWaitFor([&] { return !QFile::exists(file(QStringLiteral("notes/3.zmt"))); },
                                3500));
        QVERIFY2(shown.elapsed() <= 3500, qPrintable(QString::number(shown.elapsed())));
        QCOMPARE(windowsNamed(boxTitle).size(), 1);
        QVERIFY(killed(*m_program));
        QCOMPARE(readFile(file(QStringLiteral("notes/7.zmt"))), kReminder);
        QCOMPARE(readFile(file(QStringLiteral("Prices.old"))), kPricesOld);

        // The next start finds nothing missed.
        startProgram();
        const QString window = waitForWindowBesides();
        QVERIFY(!window.isEmpty());
        // Long enough for the box to come after the start-up load.
        QTest::qWait(3000);
        QCOMPARE(windowsNamed(boxTitle), QStringList());
        QCOMPARE(visibleWindows(), QStringList{window});
        QCOMPARE(m_program->state(), QProcess::Running);
        QCOMPARE(QDir(file(QStringLiteral("notes"))).entryList(QDir::Files),
                 (QStringList{QStringLiteral("7.zmt"), QStringLiteral("note.not")}));
    }

    void aRunWhoseStartUpFailedWritesNoneOfTheChanges() {
        // The second price does not convert: the start-up stops there, with an error box.
        const QByteArray prices = "5|0|0|0|0|0|0|0|\r\n12,50\r\nx\r\n";
        install(prices);
        startProgram();
        // The box is captioned with the program's name; the main window is the other one.
        QString box;
        QVERIFY(QTest::qWaitFor(
            [&] {
                box = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                               QStringLiteral("--name"), QStringLiteral("^Tillmark$")});
                return !box.isEmpty();
            },
            kShowMs));
        const QString window = waitForWindowBesides({box});
        QVERIFY(!window.isEmpty());
        focus(box);
        keys({QStringLiteral("Return")});
        QVERIFY(QTest::qWaitFor([&] { return visibleWindows() == QStringList{window}; }, 5000));
        makeThePlayersChanges(window);
        killAfterTheWait();

        QCOMPARE(readFile(file(QStringLiteral("Prices.old"))), prices);
        QCOMPARE(readFile(file(QStringLiteral("notes/note.not"))), kMemoOld);
        QCOMPARE(readFile(file(QStringLiteral("notes/7.zmt"))), kReminder);
        QCOMPARE(QDir(file(QStringLiteral("notes"))).entryList(QDir::Files),
                 (QStringList{QStringLiteral("7.zmt"), QStringLiteral("note.not")}));
    }
};

QTEST_GUILESS_MAIN(TestAutosaveKill)
#include "tst_autosavekill.moc"
