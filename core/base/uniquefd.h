// SPDX-License-Identifier: GPL-3.0-or-later
// A file descriptor closed with its owner.
#pragma once

#include <unistd.h>

namespace tillmark {

class UniqueFd {
public:
    /** Owns fd; a negative one (a failed open) owns nothing. */
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace tillmark
