// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/rescuefolder.h"

#include <QDir>

namespace tillmark {

// Only builds the path, from the environment and the given time, and creates nothing; two copies
// made within the same second get the same folder.
QString rescueFolder(const QDateTime& at) {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(state).filePath(QStringLiteral("tillmark/rescue/") +
                                at.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")));
}

} // namespace tillmark
