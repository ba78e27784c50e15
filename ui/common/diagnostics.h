// SPDX-License-Identifier: GPL-3.0-or-later
// The trace of failures nobody is shown: a background write, a notification, the sound, a
// refused connection. Each goes to the error output as one line beginning "tillmark:", which
// the desktop session's journal keeps; a normal run prints nothing.
#pragma once

#include <QString>

namespace tillmark {

/** The failures that are traced, each told once until it clears. */
enum class WarningKind {
    Autosave,          ///< a write of the autosave failed
    Notification,      ///< a desktop notification could not be sent
    Sound,             ///< the reminder sound has no device or no plugin
    RefusedConnection, ///< a connection of another user to the running copy was refused
};

/** Writes "tillmark: " and text as one line (line breaks become blanks) to the error output,
 *  unless a warning of this kind was written and has not cleared since: a failure that
 *  repeats at every autosave or every reminder is told once. */
void warnOnce(WarningKind kind, const QString& text);

/** The condition behind kind has cleared (a write, a notification or a sound worked again):
 *  its next failure is told again. */
void clearWarning(WarningKind kind);

/** The line warnOnce writes for text, without its line end. */
QByteArray warningLine(const QString& text);

} // namespace tillmark
