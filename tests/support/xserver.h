// SPDX-License-Identifier: GPL-3.0-or-later
// An X server of the test's own, for tests that need a real display.
#pragma once

#include <string>
#include <sys/types.h>

namespace tillmark::test {

/** Xvfb on a display it picks itself and names (-displayfd), so that tests running side by side
 *  never meet. It goes with the test, also when the test dies, and holds none of the test's
 *  pipes open (ctest would wait on them). Stopped when destroyed. */
class OwnXServer {
public:
    OwnXServer() = default;
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    /** Starts the server with one screen of `screen` ("WIDTHxHEIGHTxDEPTH"); false when it
     *  could not be started or named no display. Usable before the application exists. */
    bool start(const char* screen = "1366x768x24");
    /** The display's name (":N") once started. */
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

} // namespace tillmark::test
