// SPDX-License-Identifier: GPL-3.0-or-later
// "Напомнить, когда созреет": a reminder for the moment a crop is ripe, added through the reminder
// dialog as the add command adds one, for every view that knows when a crop will be ready.
#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>

namespace tillmark {

class Reminders;
class TfmNoteEdit;

/** Presets `dialog` as the add command does, with the due moment `ready` and the text
 *  "Созрела: " followed by `cropName`, runs it modally and hands its result to the reminders (a
 *  cancel, or a moment not after now, adds nothing). When either goes while the dialog runs,
 *  nothing is added. Returns whether a reminder was added; it is then the reminders' current
 *  row. */
bool remindWhenRipe(QPointer<Reminders> reminders, QPointer<TfmNoteEdit> dialog,
                    const QDateTime& ready, const QString& cropName);

} // namespace tillmark
