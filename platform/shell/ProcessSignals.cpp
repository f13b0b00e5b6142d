/*
 * Sets up the process's standard streams and signals for the lifetime of one object, and puts the
 * earlier signal handlers back at its end. The handler only records the signal's number, which the
 * program must poll through stopSignal to end in its own time. The record and the saved handlers
 * are globals, so two of these objects must not be alive together.
 */
#include "platform/shell/ProcessSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace gh {
namespace {

constexpr std::array kStopSignals = {SIGINT, SIGTERM, SIGHUP};
// Ignored, these no longer end the process: a write to a broken pipe fails with EPIPE, one past
// the file size limit with EFBIG.
constexpr std::array kWriteSignals = {SIGPIPE, SIGXFSZ};

volatile sig_atomic_t g_stopSignal = 0;
struct sigaction g_previous[kStopSignals.size() + kWriteSignals.size()];

void AskToStop(int signal) {
    g_stopSignal = signal;
}

bool Closed(int fd) {
    return fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

/// Opens /dev/null on a closed standard stream; true when it was closed.
bool HoldIfClosed(int fd) {
    if (!Closed(fd)) return false;
    const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // Usually open() has already landed on fd itself; otherwise the stream is copied there and the
    // spare descriptor closed.
    if (null >= 0 && null != fd) {
        dup2(null, fd);
        close(null);
    }
    return true;
}

} // namespace

ProcessSignals::ProcessSignals() {
    // Lowest first: open() takes the lowest free descriptor.
    HoldIfClosed(STDIN_FILENO);
    // Remembered now, because from here on the descriptor looks open.
    stdoutClosed_ = HoldIfClosed(STDOUT_FILENO);
    HoldIfClosed(STDERR_FILENO);
    g_stopSignal = 0;
    std::size_t slot = 0;
    for (const int signal : kStopSignals) {
        struct sigaction action {};
        action.sa_handler = AskToStop;
        sigemptyset(&action.sa_mask);
        // The first asks; a second finds the default again and ends a run that did not stop.
        action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
        sigaction(signal, &action, &g_previous[slot++]);
    }
    for (const int signal : kWriteSignals) {
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, &g_previous[slot++]);
    }
}

ProcessSignals::~ProcessSignals() {
    // Must follow the constructor's order: slots 0 to 2 hold the stop signals, 3 and 4 the write
    // signals.
    std::size_t slot = 0;
    for (const int signal : kStopSignals)
        sigaction(signal, &g_previous[slot++], nullptr);
    for (const int signal : kWriteSignals)
        sigaction(signal, &g_previous[slot++], nullptr);
}

int ProcessSignals::stopSignal() {
    return g_stopSignal;
}

std::string ProcessSignals::Name(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal " + std::to_string(signal);
    }
}

} // namespace gh
