#include "bench/virtual_display.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace nestwright::bench {

namespace {

// The descriptor on which the server writes its display number, in the server's process.
constexpr int kDisplayFd = 3;
constexpr int kStartTimeoutMs = 20000;

std::runtime_error failure(const std::string& what) {
    return std::runtime_error("Xvfb: " + what);
}

// Reads the server's display number from `fd`, a line, waiting at most kStartTimeoutMs.
std::string read_display_number(int fd) {
    std::string announced;
    while (announced.find('\n') == std::string::npos) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, kStartTimeoutMs);
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled <= 0) {
            throw failure("named no display in time");
        }
        char buffer[64];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            throw failure("ended before it named a display");
        }
        announced.append(buffer, static_cast<std::size_t>(got));
    }
    announced.resize(announced.find('\n'));
    if (announced.empty() || announced.find_first_not_of("0123456789") != std::string::npos) {
        throw failure("named no display number: " + announced);
    }
    return announced;
}

} // namespace

VirtualDisplay::VirtualDisplay() {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        throw failure(std::strerror(errno));
    }
    // A screen large enough that the windows measured side by side do not cover each other;
    // no cursor, no network, and no reset when the last client leaves.
    std::vector<std::string> words = {"Xvfb",      "-displayfd", std::to_string(kDisplayFd),
                                      "-screen",   "0",          "2560x1600x24",
                                      "-nocursor", "-nolisten",  "tcp",
                                      "-noreset"};
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        // The server ends with the benchmark, even one that crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        if (pipe_ends[0] != kDisplayFd) {
            close(pipe_ends[0]);
        }
        if (pipe_ends[1] != kDisplayFd) {
            dup2(pipe_ends[1], kDisplayFd);
            close(pipe_ends[1]);
        }
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(pipe_ends[1]);
    if (m_pid < 0) {
        close(pipe_ends[0]);
        throw failure(std::string("cannot be started: ") + std::strerror(errno));
    }
    try {
        const std::string number = read_display_number(pipe_ends[0]);
        m_name.assign(1, ':');
        m_name += number;
    } catch (...) {
        close(pipe_ends[0]);
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        throw;
    }
    close(pipe_ends[0]);
}

VirtualDisplay::~VirtualDisplay() {
    kill(m_pid, SIGTERM);
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace nestwright::bench
