// SPDX-License-Identifier: GPL-3.0-or-later
#include "silentclipboard.h"

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace tillmark::test {

// Takes CLIPBOARD for a window on a private X connection that reads no events. The constructor
// gives up at the first step that fails and leaves m_clipboard zero, which owns() reports as not
// owning. Otherwise owns() asks the server each time, so it also notices when another client has
// taken the selection.
SilentClipboardOwner::SilentClipboardOwner() {
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even when it fails, so the error state is checked here and the
    // destructor can disconnect in either case.
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return;
    m_window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screens.data->root, 0, 0, 1, 1,
                      0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const char name[] = "CLIPBOARD";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr);
    if (!atom)
        return;
    m_clipboard = atom->atom;
    std::free(atom);
    xcb_set_selection_owner(m_connection, m_window, m_clipboard, XCB_CURRENT_TIME);
    // xcb only queues requests, and no reply is awaited after this last one; without the flush it
    // could stay in the buffer.
    xcb_flush(m_connection);
}

SilentClipboardOwner::~SilentClipboardOwner() {
    // Closing the connection destroys the window, which gives the selection up.
    xcb_disconnect(m_connection);
}

bool SilentClipboardOwner::owns() const {
    if (!m_clipboard || xcb_connection_has_error(m_connection))
        return false;
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr);
    const bool owner = reply && reply->owner == m_window;
    std::free(reply);
    return owner;
}

} // namespace tillmark::test
