// SPDX-License-Identifier: GPL-3.0-or-later
// A clipboard owner on an X display that takes the selection and answers no request, as a
// program that hangs while it owns the clipboard does.
#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace tillmark::test {

/** Owns CLIPBOARD on the display named by DISPLAY through a connection of its own, whose events
 *  nobody reads: every request for the selection's data goes unanswered. Gives the selection up
 *  when destroyed. */
class SilentClipboardOwner {
public:
    SilentClipboardOwner();
    ~SilentClipboardOwner();
    SilentClipboardOwner(const SilentClipboardOwner&) = delete;
    SilentClipboardOwner& operator=(const SilentClipboardOwner&) = delete;

    /** Whether the server names this owner's window as the selection's owner. */
    bool owns() const;

private:
    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_window = 0;
    std::uint32_t m_clipboard = 0;
};

} // namespace tillmark::test
