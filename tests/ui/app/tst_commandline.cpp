// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: --version and --help answered by the real program without a display, a
// command line it cannot take refused there with status 2, and Qt's own options left to Qt.
#include "app/commandline.h"
#include "umain/about.h"

#include <QProcess>
#include <QtTest>

using namespace tillmark;

namespace {

// Runs the built program as a separate process, in an environment that has no display, and
// compares its exit status and both output streams with the expected text. One table covers the
// options that print and exit with 0, another the command lines refused with 2. The third group
// starts no process: it calls commandLineAnswer() directly and expects no answer. Each test
// function takes its rows from the function of the same name ending in _data.
const QString kProgram = QStringLiteral(TILLMARK_DIST_DIR "/tillmark");

/** The program run without any display: a start of the windows would fail at once. */
QProcessEnvironment withoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Names the platform that needs an X display, so that a start of the windows cannot succeed
    // through another platform set in the tester's environment.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void versionAndHelpPrintAndExitWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("alsoShown");
        // The three help rows, and the row with both options, share this first line; the third
        // column then looks for a line further down.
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
        // The option stands between options meant for Qt, one of which takes the next argument as
        // its value: "xcb" must be neither refused as a stray argument nor keep --version from
        // being found.
        QTest::newRow("--version among Qt's options")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"),
                           QStringLiteral("--version"), QStringLiteral("-reverse")}
            << QStringLiteral("Tillmark 0.5") << QStringLiteral("GPL-3.0-or-later");
        // The order is --version first, so the row shows that help is chosen by rank and not by
        // position.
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
        // Also fails when the program could not be started or still runs after 30 seconds, so a
        // window that did open would not pass.
        QVERIFY(program.waitForFinished(30000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        // Only the first line is compared whole; the rest may change as long as it holds the text
        // of the third column.
        QCOMPARE(out.section(QLatin1Char('\n'), 0, 0), firstLine);
        QVERIFY2(out.contains(alsoShown), qPrintable(out));
        QVERIFY(out.endsWith(QLatin1Char('\n')));
        // An answer that was asked for belongs on standard output alone, so even a stray warning
        // from Qt fails the row.
        QCOMPARE(program.readAllStandardError(), QByteArray());
    }

    // The window never opens: without a display it could not, and the test would see Qt's own
    // failure instead of status 2.
    void aCommandLineItCannotTakeIsRefusedWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("an unknown option")
            << QStringList{QStringLiteral("--frobnicate")}
            << QStringLiteral("tillmark: неизвестный параметр «--frobnicate»");
        QTest::newRow("a file name")
            << QStringList{QStringLiteral("notes.txt")}
            << QStringLiteral("tillmark: программа не принимает аргументов: "
                              "«notes.txt»");
        // Short options are not bundled: the whole "-hv" is named in the message, not a single
        // letter of it.
        QTest::newRow("-hv is no pair of options")
            << QStringList{QStringLiteral("-hv")}
            << QStringLiteral("tillmark: неизвестный параметр «-hv»");
        // The valid option comes first and still must not be answered: one unknown option refuses
        // the whole command line.
        QTest::newRow("an unknown option wins over --version")
            << QStringList{QStringLiteral("--version"), QStringLiteral("--frobnicate")}
            << QStringLiteral("tillmark: неизвестный параметр «--frobnicate»");
        // After "--" the text counts as a plain argument, so the message is the one for
        // "notes.txt" and not the one for an unknown option.
        QTest::newRow("--version after the end of options is an argument")
            << QStringList{QStringLiteral("--"), QStringLiteral("--version")}
            << QStringLiteral("tillmark: программа не принимает аргументов: «--version»");
        // "-platform" comes last, so nothing is left to be its value; "-reverse" before it needs
        // none and must not be the one named.
        QTest::newRow("a value of Qt's option that is missing")
            << QStringList{QStringLiteral("-reverse"), QStringLiteral("-platform")}
            << QStringLiteral("tillmark: у параметра «-platform» нет значения");
        // Without "=yes" the same option is accepted, as a row of the next table shows.
        QTest::newRow("Qt's option without a value takes none")
            << QStringList{QStringLiteral("-reverse=yes")}
            << QStringLiteral("tillmark: неизвестный параметр «-reverse=yes»");
    }
    void aCommandLineItCannotTakeIsRefusedWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QProcess program;
        program.setProcessEnvironment(withoutDisplay());
        program.start(kProgram, arguments);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // Status 2 sets a refusal apart from the 0 of an answered option.
        QCOMPARE(program.exitCode(), 2);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(err.section(QLatin1Char('\n'), 0, 0), message);
        // The usage line follows the message directly, so the reader sees what is accepted.
        QCOMPARE(err.section(QLatin1Char('\n'), 1, 1),
                 QStringLiteral("Использование: tillmark [-h | --help] [-v | --version]"));
        QVERIFY(err.endsWith(QLatin1Char('\n')));
        // Nothing may reach standard output, where a script would take it for a result.
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }

    void qtsOwnOptionsStartTheProgram_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("Qt's -reverse") << QStringList{QStringLiteral("-reverse")};
        // The session's value has no dash, so it would look like a stray argument if it were not
        // taken together with its option.
        QTest::newRow("a session to restore")
            << QStringList{QStringLiteral("-session"), QStringLiteral("10abc")};
        // Covers two spellings at once: the double dash, and a value joined by "=" instead of
        // given as the next argument.
        QTest::newRow("a platform with two dashes and its value after =")
            << QStringList{QStringLiteral("--platform=offscreen")};
        QTest::newRow("a style and a display")
            << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"),
                           QStringLiteral("-display"), QStringLiteral(":1")};
        QTest::newRow("the QML debugger with its value")
            << QStringList{QStringLiteral("-qmljsdebugger=port:1234")};
        // "--" alone is accepted; it is an argument after it that gets refused in the table above.
        QTest::newRow("an end of options with nothing after it")
            << QStringList{QStringLiteral("--")};
    }
    void qtsOwnOptionsStartTheProgram() {
        QFETCH(QStringList, arguments);
        // The list begins with the program's name, as argv does, so the rows hold only what
        // follows it.
        arguments.prepend(QStringLiteral("tillmark"));
        // An empty optional means that there is nothing to print and no status to exit with, so
        // the start goes on. Asking the function directly needs no display and opens no window.
        QCOMPARE(commandLineAnswer(arguments), std::nullopt);
    }
};

// Creates only a QCoreApplication, so the test itself runs without a display too.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
