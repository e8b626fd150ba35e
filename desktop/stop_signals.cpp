// The one place of the window's programs that catches signals, since Qt has no call for it.
// The POSIX way: the handler writes a byte into a pipe of the program's own, which the event
// loop watches (a "self-pipe"); write() is one of the few calls a handler may make.
#include "desktop/stop_signals.h"

#include <QSocketNotifier>

#ifndef Q_OS_WIN
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace nestwright {

#ifndef Q_OS_WIN
namespace {

constexpr std::array<int, 3> kStopSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's two ends, and what each signal did before: plain storage the handler can reach.
int g_pipe[2] = {-1, -1};
struct sigaction g_before[kStopSignals.size()];
bool g_caught[kStopSignals.size()] = {};

void note_stop_signal(int) {
    const int saved_errno = errno;
    const char byte = 1;
    (void)!::write(g_pipe[1], &byte, 1); // a full pipe has news enough already
    errno = saved_errno;
}

bool open_pipe() {
    if (::pipe(g_pipe) != 0) {
        return false;
    }
    for (const int end : g_pipe) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC); // not handed to the game
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

} // namespace
#endif

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
#ifndef Q_OS_WIN
    if (!open_pipe()) {
        return; // the signals keep ending the program as they always did
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::take_arrived_signals);
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        sigaction(kStopSignals[i], nullptr, &g_before[i]);
        if (g_before[i].sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction handler {};
        handler.sa_handler = note_stop_signal;
        sigemptyset(&handler.sa_mask);
        handler.sa_flags = SA_RESTART;
        g_caught[i] = sigaction(kStopSignals[i], &handler, nullptr) == 0;
    }
#endif
}

StopSignals::~StopSignals() {
#ifndef Q_OS_WIN
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        if (g_caught[i]) {
            sigaction(kStopSignals[i], &g_before[i], nullptr);
            g_caught[i] = false;
        }
    }
    delete m_notifier;
    for (int& end : g_pipe) {
        if (end >= 0) {
            ::close(end);
            end = -1;
        }
    }
#endif
}

void StopSignals::take_arrived_signals() {
#ifndef Q_OS_WIN
    char bytes[64];
    bool arrived = false;
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        arrived = true;
    }
    if (arrived) {
        emit stop_asked();
    }
#endif
}

} // namespace nestwright
