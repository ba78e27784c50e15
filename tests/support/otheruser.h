// SPDX-License-Identifier: GPL-3.0-or-later
// A second local user for tests of what another user on the machine can and cannot do.
#pragma once

#include <QString>
#include <functional>
#include <sys/types.h>

namespace tillmark::test {

/** A local user made for the test with useradd and removed with userdel; needs root. Its name is
 *  the process's and the call's own, so tests that run at once never share one. exists() tells
 *  whether it worked, so tests can skip. */
class OtherUser {
public:
    OtherUser();
    ~OtherUser();
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

    bool exists() const { return m_exists; }
    QString name() const { return m_name; }
    uid_t uid() const { return m_uid; }
    gid_t gid() const { return m_gid; }

    /** Makes path (a link itself, not what it names) this user's. */
    bool own(const QString& path) const;
    /** For QProcess::setChildProcessModifier: the child drops root and becomes this user. */
    std::function<void()> become() const;

private:
    QString m_name;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_exists = false;
};

} // namespace tillmark::test
