// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/diagnostics.h"

#include <QByteArray>
#include <array>
#include <cstdio>
#include <unistd.h>

namespace tillmark {

namespace {

// One flag per kind, for the run; only the user-interface thread warns.
std::array<bool, 4> told{};

bool& toldOf(WarningKind kind) {
    return told[static_cast<std::size_t>(kind)];
}

} // namespace

QByteArray warningLine(const QString& text) {
    QString line = text.simplified();
    return QByteArrayLiteral("tillmark: ") + line.toLocal8Bit();
}

void warnOnce(WarningKind kind, const QString& text) {
    bool& done = toldOf(kind);
    if (done)
        return;
    done = true;
    // One write of the whole line, so that lines of other processes sharing the journal's
    // stream are not mixed into it.
    const QByteArray line = warningLine(text) + '\n';
    std::fflush(stderr);
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.constData(), line.size());
}

void clearWarning(WarningKind kind) {
    toldOf(kind) = false;
}

} // namespace tillmark
