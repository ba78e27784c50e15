// SPDX-License-Identifier: GPL-3.0-or-later
// What the reminders need from the window: showing a reminder that has fired.
#pragma once

#include <QString>

namespace tillmark {

/** Implemented by the UI. */
class ReminderPresenter {
public:
    virtual ~ReminderPresenter() = default;
    /** Shows a fired reminder's text in a modal information box and returns when the user has
     *  pressed OK. May run a nested event loop, inside which further reminders fire and call
     *  this again, or, when too many boxes are open already, return at once and show the text
     *  once one has closed; must not throw. */
    virtual void showReminder(const QString& text) = 0;
};

} // namespace tillmark
