// The command line: --version and --help answered by the real program without a display, and
// every other command line left to the program, which ignores it.
#include "umain/about.h"
#include "umain/commandline.h"

#include <QProcess>
#include <QtTest>

using namespace tillmark;

namespace {

// The directory arrives as a string-literal macro from the build, so the two literals join into
// one path at compile time. The tests need a built program at that place.
const QString kProgram = QStringLiteral(TILLMARK_DIST_DIR "/tillmark");

/** The program run without any display: a start of the windows would fail at once. */
QProcessEnvironment withoutDisplay() {
    // The rest of the environment is kept, so library paths and the like still reach the program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Forcing xcb matters as much as removing the displays: an inherited offscreen platform would
    // let the windows start, and the test would prove nothing.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

} // namespace

// Answered command lines are tested from outside, on the real process; those left alone are tested
// by calling commandLineAnswer() directly, so no window has to open for them.
class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void versionAndHelpPrintAndExitWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("alsoShown");
        const QString help =
            QStringLiteral("Использование: tillmark [-h | --help] [-v | --version]");
        QTest::newRow("--version")
            << QStringList{QStringLiteral("--version")} << QStringLiteral("Tillmark 0.5")
            << QStringLiteral("GPL-3.0-or-later");
        QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << QStringLiteral("Tillmark 0.5")
                            << QStringLiteral("GPL-3.0-or-later");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << help
                                << QStringLiteral("-v, --version");
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << help
                            << QStringLiteral("-h, --help");
        QTest::newRow("-?") << QStringList{QStringLiteral("-?")} << help
                            << QStringLiteral("-h, --help");
        QTest::newRow("--version among arguments it ignores")
            << QStringList{QStringLiteral("--frobnicate"), QStringLiteral("file.txt"),
                           QStringLiteral("--version")}
            << QStringLiteral("Tillmark 0.5") << QStringLiteral("GPL-3.0-or-later");
        // The version option comes first here, so an answer taken from the first match would fail
        // this row.
        QTest::newRow("--help wins over --version")
            << QStringList{QStringLiteral("--version"), QStringLiteral("--help")} << help
            << QStringLiteral("-v, --version");
    }
    void versionAndHelpPrintAndExitWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        QFETCH(QString, alsoShown);
        QProcess program;
        program.setProcessEnvironment(withoutDisplay());
        program.start(kProgram, arguments);
        // Also false when the program could not be started at all, so a missing binary fails here;
        // a program that opens its windows and stays runs into the 30 seconds.
        QVERIFY(program.waitForFinished(30000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        // The section from 0 to 0 is the text before the first line break, so the whole first line
        // must match, not just its beginning.
        QCOMPARE(out.section(QLatin1Char('\n'), 0, 0), firstLine);
        QVERIFY2(out.contains(alsoShown), qPrintable(out));
        QVERIFY(out.endsWith(QLatin1Char('\n')));
        // A warning from Qt about the platform would show up here even with exit code 0.
        QCOMPARE(program.readAllStandardError(), QByteArray());
    }

    void anyOtherCommandLineIsLeftToTheProgram_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("an unknown option") << QStringList{QStringLiteral("--frobnicate")};
        QTest::newRow("a file name") << QStringList{QStringLiteral("notes.txt")};
        // Qt's own options and a session manager's restart are no bundles of -v or -h.
        QTest::newRow("Qt's -reverse") << QStringList{QStringLiteral("-reverse")};
        QTest::newRow("a session to restore")
            << QStringList{QStringLiteral("-session"), QStringLiteral("10abc")};
        QTest::newRow("-hv is no pair of options") << QStringList{QStringLiteral("-hv")};
        QTest::newRow("after the end of options")
            << QStringList{QStringLiteral("--"), QStringLiteral("--version")};
    }
    void anyOtherCommandLineIsLeftToTheProgram() {
        QFETCH(QStringList, arguments);
        // The function takes the list as Qt gives it, program name first; the "none" row thus
        // becomes a list of one.
        arguments.prepend(QStringLiteral("tillmark"));
        QCOMPARE(commandLineAnswer(arguments), std::nullopt);
    }
};

// No GUI application is created, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
