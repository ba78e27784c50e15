// SPDX-License-Identifier: GPL-3.0-or-later
// The stop signals are caught from the start of main: one that comes while Qt starts waits for
// the event loop instead of ending the process unasked.
#include "app/shutdownsignals.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>

using namespace tillmark;

namespace {

constexpr char kStopEarly[] = "--stop-early";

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
    if (argc == 2 && std::strcmp(argv[1], kStopEarly) == 0)
        return stopEarly(argc, argv);
    QCoreApplication app(argc, argv);
    TestProgramStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programstart.moc"
