// SPDX-License-Identifier: GPL-3.0-or-later
// "Напомнить, когда созреет" and "Напомнить к сбору": a reminder for the moment a crop is ripe,
// or for the visit that takes it, added through the reminder dialog as the add command adds one,
// for every view that knows when a crop will be ready.
#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>

namespace tillmark {

class Reminders;
class TfmNoteEdit;

/** Presets `dialog` as the add command does, with the due moment `due` and the text `text`,
 *  runs it modally and hands its result to the reminders (a cancel, or a moment not after now,
 *  adds nothing). When either goes while the dialog runs, nothing is added. Returns whether a
 *  reminder was added; it is then the reminders' current row. */
bool remindAt(QPointer<Reminders> reminders, QPointer<TfmNoteEdit> dialog, const QDateTime& due,
              const QString& text);

/** remindAt the moment `ready` with the text "Созрела: " followed by `cropName`. */
bool remindWhenRipe(QPointer<Reminders> reminders, QPointer<TfmNoteEdit> dialog,
                    const QDateTime& ready, const QString& cropName);

/** remindAt the visit `visit` that takes the crop, with the text "Собрать " followed by
 *  `cropName`. */
bool remindToHarvest(QPointer<Reminders> reminders, QPointer<TfmNoteEdit> dialog,
                     const QDateTime& visit, const QString& cropName);

} // namespace tillmark
