// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window gives each of its pages when it makes one: its data and services, which
// outlive the pages.
#pragma once

#include <functional>

namespace tillmark {

class CropTable;
class DesktopNotifier;
class LocalClock;
class Reminders;
class TfmNoteEdit;
struct FormatSettings;
struct Settings;

struct PageContext {
    /** The crop table; the schedule moves its cursor, the others only read it. */
    CropTable& table;
    const Settings& settings;
    /** "Now" for the ready moments and the pickers. */
    const LocalClock& clock;
    /** Number and date texts. */
    const FormatSettings& fs;
    /** Where the reminders that a page adds go. */
    Reminders& reminders;
    /** Also tells the desktop when a reminder fires; null: only the box does. */
    DesktopNotifier* notifier = nullptr;
    /** The reminder dialog the reminder commands run, which it may make on its first call; a
     *  null function or result: there is none, and those commands do nothing. */
    std::function<TfmNoteEdit*()> noteEdit;
};

} // namespace tillmark
