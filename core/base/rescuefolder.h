// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program puts a rescue copy of its files when its own directory cannot be written.
#pragma once

#include <QDateTime>
#include <QString>

namespace tillmark {

/** The folder for a rescue copy made at `at`:
 *  $XDG_STATE_HOME/tillmark/rescue/<yyyy-MM-dd_HH-mm-ss>, with ~/.local/state in place of
 *  $XDG_STATE_HOME when that is unset, empty or not an absolute path. The only place outside
 *  the program directory that the program writes to. */
QString rescueFolder(const QDateTime& at);

} // namespace tillmark
