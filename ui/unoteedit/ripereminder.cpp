// SPDX-License-Identifier: GPL-3.0-or-later
#include "unoteedit/ripereminder.h"

#include "reminders/reminders.h"
#include "unoteedit/tfmnoteedit.h"

#include <optional>

namespace tillmark {

bool remindWhenRipe(QPointer<Reminders> reminders, QPointer<TfmNoteEdit> dialog,
                    const QDateTime& ready, const QString& cropName) {
    if (!reminders || !dialog)
        return false;
    ReminderDialogValues values = reminders->addDialog();
    values.date = ready.date();
    values.time = ready.time();
    values.text = QStringLiteral("Созрела: ") + cropName;
    dialog->preset(values);
    const bool ok = dialog->exec() == QDialog::Accepted;
    // The dialog's loop may have outlived the program's data.
    if (!reminders || !dialog)
        return false;
    return reminders->addReminder(ok ? std::optional<ReminderInput>(dialog->input())
                                     : std::nullopt);
}

} // namespace tillmark
