// SPDX-License-Identifier: GPL-3.0-or-later
#include "unoteedit/ripereminder.h"

#include "reminders/reminders.h"
#include "unoteedit/tfmnoteedit.h"

#include <optional>
#include <utility>

namespace tillmark {

// Builds a reminder through the modal dialog, with the crop wrappers below only choosing the text
// and passing their pointers on to remindAt. It starts from the values addDialog returns and
// replaces date, time and text, so the caption and the isAhead check stay as supplied. Both
// pointers are tested again after exec, whose nested event loop can see either object deleted.
bool remindAt(QPointer<Reminders> reminders, QPointer<TfmNoteEdit> dialog, const QDateTime& due,
              const QString& text) {
    if (!reminders || !dialog)
        return false;
    ReminderDialogValues values = reminders->addDialog();
    values.date = due.date();
    values.time = due.time();
    values.text = text;
    dialog->preset(values);
    const bool ok = dialog->exec() == QDialog::Accepted;
    // The dialog's loop may have outlived the program's data.
    if (!reminders || !dialog)
        return false;
    // A cancel also goes to addReminder, as an empty optional, so its answer is the result either
    // way.
    return reminders->addReminder(ok ? std::optional<ReminderInput>(dialog->input())
                                     : std::nullopt);
}

bool remindWhenRipe(QPointer<Reminders> reminders, QPointer<TfmNoteEdit> dialog,
                    const QDateTime& ready, const QString& cropName) {
    return remindAt(std::move(reminders), std::move(dialog), ready,
                    QStringLiteral("Созрела: ") + cropName);
}

bool remindToHarvest(QPointer<Reminders> reminders, QPointer<TfmNoteEdit> dialog,
                     const QDateTime& visit, const QString& cropName) {
    return remindAt(std::move(reminders), std::move(dialog), visit,
                    QStringLiteral("Собрать ") + cropName);
}

} // namespace tillmark
