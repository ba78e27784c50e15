// SPDX-License-Identifier: GPL-3.0-or-later
#include "connectionflood.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tillmark::test {

ConnectionFlood::ConnectionFlood(const QByteArray& address, int threads, int limitMs) {
    sockaddr_un to{};
    to.sun_family = AF_UNIX;
    const size_t size = std::min(static_cast<size_t>(address.size()), sizeof to.sun_path - 1);
    std::memcpy(to.sun_path, address.constData(), size);
    // The path with its ending zero byte.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + size + 1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (int i = 0; i < threads; ++i) {
        m_threads.emplace_back([this, to, length, until] {
            while (!m_stop && std::chrono::steady_clock::now() < until) {
                // Not blocking: a full queue must not hold the thread once it is to stop.
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
                if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), length) == 0 &&
                    ++m_connects % 2 == 0)
                    ::send(fd, "sh", 2, MSG_NOSIGNAL);
                ::close(fd);
            }
        });
    }
}

ConnectionFlood::~ConnectionFlood() {
    stop();
}

void ConnectionFlood::stop() {
    m_stop = true;
    for (std::thread& t : m_threads)
        if (t.joinable())
            t.join();
}

} // namespace tillmark::test
