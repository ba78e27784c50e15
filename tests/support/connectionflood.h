// SPDX-License-Identifier: GPL-3.0-or-later
// Connections to a local socket as fast as a few threads can make them.
#pragma once

#include <QByteArray>
#include <atomic>
#include <thread>
#include <vector>

namespace tillmark::test {

/** Threads that connect to the Unix socket at the path `address` and close again, in a loop,
 *  until destroyed or for at most `limitMs`; every other connection first sends half a line. */
class ConnectionFlood {
public:
    ConnectionFlood(const QByteArray& address, int threads, int limitMs = 20000);
    ~ConnectionFlood();
    ConnectionFlood(const ConnectionFlood&) = delete;
    ConnectionFlood& operator=(const ConnectionFlood&) = delete;

    /** Ends the threads; then connects() is final. */
    void stop();
    /** The connections made so far. */
    long connects() const { return m_connects.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_connects{0};
    std::vector<std::thread> m_threads;
};

} // namespace tillmark::test
