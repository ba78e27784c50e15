// SPDX-License-Identifier: GPL-3.0-or-later
#include "programcopy.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace tillmark::test {

const QByteArray kCopyCatalogue =
    cp1251(QStringLiteral("1|Морковь|10|0|072:00|2|5|1|Салатомешатель|\r\n"
                          "2|Салат|5|0|010:00|1|5|1|Салатомешатель|\r\n"));
const QByteArray kCopyPricesOld = "5|0|0|0|0|0|0|0|\r\n12,50\r\n";
const QByteArray kCopyPricesNew = "5|0|0|0|0|0|0|0|\r\n12,5\r\n5\r\n";
const QByteArray kCopyReminder = cp1251(QStringLiteral("01.02.2031 7:00:00\r\nПолить тыкву\r\n"));
const QByteArray kCopyMemoOld = cp1251(QStringLiteral("первая\nвторая"));
const QByteArray kCopyMemoNew = cp1251(QStringLiteral("первая\r\nвторая"));

namespace {

const QString kDist = QStringLiteral(TILLMARK_DIST_DIR);
const QString kAssets = QStringLiteral(TILLMARK_SOURCE_DIR "/assets");
// How long a program on a file system without access times is given for its start.
constexpr int kFixedLoadMs = 4500;

} // namespace

ProgramCopy::ProgramCopy(const QString& at, bool withFiles) {
    if (at.isEmpty()) {
        m_own = std::make_unique<QTemporaryDir>();
        m_path = m_own->path();
    } else {
        m_path = at;
    }
    const QString program = file(QStringLiteral("tillmark"));
    if (!QFile::copy(QDir(kDist).filePath(QStringLiteral("tillmark")), program) ||
        !QFile::copy(kAssets + QStringLiteral("/Beep.wav"), file(QStringLiteral("Beep.wav"))))
        throw std::runtime_error("cannot copy the program into " + m_path.toStdString());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!withFiles)
        return;
    put(QStringLiteral("Data.kvt"), kCopyCatalogue);
    put(QStringLiteral("Prices.old"), kCopyPricesOld);
    put(QStringLiteral("notes/7.zmt"), kCopyReminder);
    put(QStringLiteral("notes/note.not"), kCopyMemoOld);
}

QString ProgramCopy::file(const QString& name) const {
    return QDir(m_path).filePath(name);
}

bool ProgramCopy::filesAreOld() const {
    return read(QStringLiteral("Prices.old")) == kCopyPricesOld &&
           read(QStringLiteral("notes/7.zmt")) == kCopyReminder &&
           read(QStringLiteral("notes/note.not")) == kCopyMemoOld;
}

void ProgramCopy::markUnread(const QString& name) const {
    const timespec times[2] = {{1, 0}, {0, UTIME_OMIT}};
    ::utimensat(AT_FDCWD, QFile::encodeName(file(name)).constData(), times, 0);
}

bool ProgramCopy::wasRead(const QString& name) const {
    struct stat st {};
    return ::stat(QFile::encodeName(file(name)).constData(), &st) == 0 && st.st_atim.tv_sec != 1;
}

bool ProgramCopy::keepsAccessTimes() const {
    const QString probe = QStringLiteral(".atime-probe");
    put(probe, "x");
    markUnread(probe);
    read(probe);
    const bool kept = wasRead(probe);
    QFile::remove(file(probe));
    return kept;
}

bool ProgramCopy::waitLoaded(const QString& reminder) const {
    if (!keepsAccessTimes()) {
        QTest::qWait(kFixedLoadMs);
        return true;
    }
    const bool read = QTest::qWaitFor([&] { return wasRead(reminder); }, kCopyLoadLimitMs);
    QTest::qWait(300);
    return read;
}

std::unique_ptr<QProcess> ProgramCopy::start(const Start& how) const {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (how.tempDir.isEmpty()) {
        // A runtime folder of the copy's own: the socket a killed program leaves goes with it.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
    } else {
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("TMPDIR"), how.tempDir);
    }
    if (how.display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), how.display);
    }
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    env.insert(QStringLiteral("XDG_STATE_HOME"),
               how.stateHome.isEmpty() ? stateHome() : how.stateHome);
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    process->setProcessEnvironment(env);
    if (const qint64 limit = how.fileSizeLimit; limit > 0) {
        process->setChildProcessModifier([limit] {
            const rlimit l{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            ::setrlimit(RLIMIT_FSIZE, &l);
            ::signal(SIGXFSZ, SIG_IGN);
        });
    }
    if (!how.reminder.isEmpty())
        markUnread(how.reminder);
    process->start(file(QStringLiteral("tillmark")), {});
    process->waitForStarted(5000);
    return process;
}

void stop(QProcess& p, int signalNumber) {
    ::kill(static_cast<pid_t>(p.processId()), signalNumber);
}

bool keepsRunning(QProcess& p, int ms) {
    return !p.waitForFinished(ms) && p.state() == QProcess::Running;
}

bool endsNormally(QProcess& p, int exitCode, int ms) {
    return p.waitForFinished(ms) && p.exitStatus() == QProcess::NormalExit &&
           p.exitCode() == exitCode;
}

bool killed(QProcess& p) {
    stop(p, SIGKILL);
    return p.waitForFinished(5000) && p.exitStatus() == QProcess::CrashExit;
}

} // namespace tillmark::test
