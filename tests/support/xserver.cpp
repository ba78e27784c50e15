// SPDX-License-Identifier: GPL-3.0-or-later
#include "xserver.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tillmark::test {

// Forks a child that becomes Xvfb and learns the display number through a pipe, which makes
// start() wait until the server has named one. The process id is kept for the destructor, which
// stops the server and reaps it.
bool OwnXServer::start(const char* screen) {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    m_pid = fork();
    if (m_pid == 0) {
        close(fds[0]);
        // The death signal set here survives the exec, so it reaches the server itself.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy closed, a server that exits early ends the read below instead of
    // leaving it waiting.
    close(fds[1]);
    if (m_pid < 0) {
        close(fds[0]);
        return false;
    }
    std::string number;
    char c = 0;
    ssize_t n = 0;
    while ((n = read(fds[0], &c, 1)) == 1 || (n < 0 && errno == EINTR))
        if (n == 1) {
            if (c == '\n')
                break;
            number += c;
        }
    close(fds[0]);
    if (number.empty())
        return false;
    // A server that writes "99" and a line feed gives ":99".
    m_display = ":" + number;
    return true;
}

OwnXServer::~OwnXServer() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

} // namespace tillmark::test
