// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on an X server of its own: its window caption is exactly the designed one,
// with no suffix of the application's name.
#include "xserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Starts a private X server once, runs a copy of the built program on it and reads the window
// title back through X tools, as a window manager would see it. The display name set in
// initTestCase goes to every child process through its environment. The test process itself opens
// no window.
class TestCaptions : public QObject {
    Q_OBJECT

    tillmark::test::OwnXServer m_server;
    QString m_display;

    // Returns the trimmed standard output, or an empty string when the tool cannot start or takes
    // over five seconds. The exit code is not looked at, so a search without a match simply reads
    // as empty.
    static QString run(const QString& program, const QStringList& args, const QString& display) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForFinished(5000))
            return QString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

private Q_SLOTS:
    void initTestCase() {
        for (const char* tool : {"Xvfb", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("needs Xvfb and xdotool");
        QVERIFY(m_server.start("1280x1024x24"));
        m_display = QString::fromStdString(m_server.display());
    }

    void theMainWindowIsCaptionedExactlyAsDesigned() {
        // Running from a copy keeps whatever the program writes beside itself out of the build's
        // folder. The folder is declared before the process, so it is removed after the process
        // object is gone.
        QTemporaryDir dir;
        const QString dist = QStringLiteral(TILLMARK_DIST_DIR);
        for (const char* name : {"tillmark", "Data.kvt", "Prices.old", "Beep.wav"})
            QVERIFY(QFile::copy(dist + QLatin1Char('/') + QLatin1String(name),
                                dir.filePath(QLatin1String(name))));
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        // Forces an X11 window even when the caller's environment selects another platform, such
        // as offscreen.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(env);
        program.start(dir.filePath(QStringLiteral("tillmark")), {});
        QVERIFY(program.waitForStarted());
        QString window;
        // The window appears some time after the process starts, so the search is repeated until
        // it prints an id. With several matches, one per line, the first is taken.
        QVERIFY(QTest::qWaitFor(
            [&] {
                window = run(QStringLiteral("xdotool"),
                             {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                              QStringLiteral("--class"), QStringLiteral("tillmark")},
                             m_display)
                             .section(QLatin1Char('\n'), 0, 0);
                return !window.isEmpty();
            },
            20000));
        const QString name =
            run(QStringLiteral("xprop"),
                {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_NAME")}, m_display);
        // The title has to be read before this, while the window still exists.
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
        // Compares the whole xprop line including the closing quote, so a suffix after the title
        // fails too.
        QCOMPARE(name,
                 QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"Грядия - Рентабельность поля\""));
    }
};

QTEST_GUILESS_MAIN(TestCaptions)
#include "tst_captions.moc"
