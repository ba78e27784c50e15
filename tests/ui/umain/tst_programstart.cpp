// The start's first steps run before the application exists: the program folder and the format
// settings found then must be the ones the application gives, whatever the locale and however
// the program was started.
#include "base/formatsettings.h"
#include "umain/program.h"
#include "umain/shutdownsignals.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>

using namespace tillmark;

namespace {

constexpr char kReport[] = "--report";
constexpr char kStopEarly[] = "--stop-early";

QString describe(const QString& dir, const FormatSettings& fs) {
    return dir + QLatin1Char('|') + fs.decimalSeparator + QLatin1Char('|') + fs.shortDateFormat +
           QLatin1Char('|') + fs.longTimeFormat + QLatin1Char('|') + fs.locale.name();
}

// The child's run: what is found before the application, then what the application gives.
int report(int argc, char** argv) {
    const QString before = describe(executableDir(), FormatSettings::fromSystem());
    QCoreApplication app(argc, argv);
    const QString after =
        describe(QCoreApplication::applicationDirPath(), FormatSettings::fromSystem());
    std::printf("%s\n%s\n", before.toUtf8().constData(), after.toUtf8().constData());
    return 0;
}

// The child's run: a stop signal before the application exists, then the loop that hears it.
int stopEarly(int argc, char** argv) {
    catchStopSignals();
    ::raise(SIGTERM);
    QCoreApplication app(argc, argv);
    ShutdownSignals stopSignals;
    QObject::connect(&stopSignals, &ShutdownSignals::requested, &app, [](int signalNumber) {
        std::printf("%d\n", signalNumber);
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(5000, &app, [] { QCoreApplication::exit(2); });
    return QCoreApplication::exec();
}

} // namespace

class TestProgramStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void whatIsFoundBeforeTheApplicationIsWhatItGives_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::newRow("no locale set") << QStringList{};
        QTest::newRow("C.UTF-8") << QStringList{u"LANG=C.UTF-8"_qs};
        QTest::newRow("POSIX") << QStringList{u"LC_ALL=POSIX"_qs};
        QTest::newRow("Russian") << QStringList{u"LANG=ru_RU.UTF-8"_qs};
        QTest::newRow("Finnish") << QStringList{u"LANG=fi_FI.UTF-8"_qs};
        QTest::newRow("English numbers, Russian otherwise")
            << QStringList{u"LANG=ru_RU.UTF-8"_qs, u"LC_NUMERIC=en_US.UTF-8"_qs};
        QTest::newRow("LC_ALL over LANG")
            << QStringList{u"LANG=ru_RU.UTF-8"_qs, u"LC_ALL=de_DE.UTF-8"_qs};
    }

    void whatIsFoundBeforeTheApplicationIsWhatItGives() {
        QFETCH(QStringList, environment);
        // Started through a link in another folder, from a third one: the folder is the
        // executable's own.
        QTemporaryDir linkDir, workDir;
        const QString link = linkDir.filePath(u"tillmark"_qs);
        QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), link));
        QProcessEnvironment env;
        env.insert(u"PATH"_qs, qEnvironmentVariable("PATH"));
        for (const QString& setting : environment)
            env.insert(setting.section(QLatin1Char('='), 0, 0),
                       setting.section(QLatin1Char('='), 1));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(workDir.path());
        child.start(link, {QString::fromLatin1(kReport)});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], lines[1]);
        QCOMPARE(lines[0].section(QLatin1Char('|'), 0, 0), QCoreApplication::applicationDirPath());
    }

    // Qt takes a while to start; a signal in that time waits for the loop instead of ending the
    // process unasked.
    void aStopSignalBeforeTheApplicationReachesItsLoop() {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kStopEarly)});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray::number(SIGTERM));
    }
};

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kReport) == 0)
        return report(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], kStopEarly) == 0)
        return stopEarly(argc, argv);
    QCoreApplication app(argc, argv);
    TestProgramStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programstart.moc"
