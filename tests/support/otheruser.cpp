// SPDX-License-Identifier: GPL-3.0-or-later
#include "otheruser.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace tillmark::test {

namespace {

// useradd and userdel take a lock on the user database and give up at once when another holds
// it, as under a parallel test run: they are asked again.
bool runUserTool(const QString& tool, const QStringList& arguments) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        QProcess p;
        p.start(tool, arguments);
        if (!p.waitForFinished(10000))
            return false;
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        if (p.error() == QProcess::FailedToStart)
            return false;
        QThread::msleep(50);
    }
    return false;
}

} // namespace

OtherUser::OtherUser() {
    if (::geteuid() != 0)
        return;
    static std::atomic<int> made{0};
    m_name = QStringLiteral("tmk%1u%2").arg(::getpid()).arg(made++);
    if (!runUserTool(QStringLiteral("useradd"),
                     {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                      QStringLiteral("--no-user-group"), QStringLiteral("--gid"),
                      QStringLiteral("nogroup"), QStringLiteral("--shell"),
                      QStringLiteral("/usr/sbin/nologin"), m_name}))
        return;
    const passwd* entry = ::getpwnam(m_name.toLocal8Bit().constData());
    if (entry == nullptr) {
        runUserTool(QStringLiteral("userdel"), {m_name});
        return;
    }
    m_uid = entry->pw_uid;
    m_gid = entry->pw_gid;
    m_exists = true;
}

OtherUser::~OtherUser() {
    if (m_exists)
        runUserTool(QStringLiteral("userdel"), {m_name});
}

bool OtherUser::own(const QString& path) const {
    return m_exists && ::lchown(QFile::encodeName(path).constData(), m_uid, m_gid) == 0;
}

std::function<void()> OtherUser::become() const {
    return [uid = m_uid, gid = m_gid] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(127);
    };
}

} // namespace tillmark::test
