#include "gui/shutdown_requests.h"

#include <QSocketNotifier>
#include <QWidget>

#include <array>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#endif

namespace kovra {

#ifdef Q_OS_UNIX
namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};

// [0] is written by the handler, [1] read by the event loop. Set before any
// handler is installed and cleared after the last one is gone.
int g_pair[2] = {-1, -1};

void onShutdownSignal(int number) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(number);
    // write() is async-signal-safe; with the buffer full a repeat of a
    // request already queued is dropped, never waited for.
    [[maybe_unused]] const ssize_t n = ::write(g_pair[0], &byte, 1);
    errno = savedErrno;
}

}  // namespace

struct ShutdownRequests::Saved {
    std::array<struct sigaction, kSignals.size()> previous{};
    std::array<bool, kSignals.size()> installed{};
};

QList<int> ShutdownRequests::handledSignals() { return {kSignals.begin(), kSignals.end()}; }

ShutdownRequests::ShutdownRequests(QWidget* window, QObject* parent)
    : QObject(parent), window_(window), saved_(std::make_unique<Saved>()) {
    if (g_pair[0] != -1) return;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) return;
    g_pair[0] = pair[0];
    g_pair[1] = pair[1];
    notifier_ = new QSocketNotifier(qintptr(g_pair[1]), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ShutdownRequests::readSignals);

    struct sigaction action {};
    action.sa_handler = onShutdownSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction current {};
        if (::sigaction(kSignals[i], nullptr, &current) != 0) continue;
        // Started under nohup (or with Ctrl+C meant for someone else): the
        // starter's choice stands.
        if (current.sa_handler == SIG_IGN) continue;
        if (::sigaction(kSignals[i], &action, &saved_->previous[i]) == 0)
            saved_->installed[i] = true;
    }
    active_ = true;
}

ShutdownRequests::~ShutdownRequests() {
    if (!active_) return;
    for (size_t i = 0; i < kSignals.size(); ++i)
        if (saved_->installed[i]) ::sigaction(kSignals[i], &saved_->previous[i], nullptr);
    delete notifier_;
    notifier_ = nullptr;
    ::close(g_pair[0]);
    ::close(g_pair[1]);
    g_pair[0] = g_pair[1] = -1;
}

void ShutdownRequests::readSignals() {
    bool any = false;
    unsigned char bytes[16];
    for (;;) {
        const ssize_t n = ::read(g_pair[1], bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) Q_EMIT requested(bytes[i]);
        any = true;
    }
    if (any) closeWindow();
}

#else  // no POSIX signals

struct ShutdownRequests::Saved {};

QList<int> ShutdownRequests::handledSignals() { return {}; }

ShutdownRequests::ShutdownRequests(QWidget* window, QObject* parent)
    : QObject(parent), window_(window), saved_(std::make_unique<Saved>()) {}

ShutdownRequests::~ShutdownRequests() = default;

void ShutdownRequests::readSignals() {}

#endif

void ShutdownRequests::closeWindow() {
    if (window_) window_->close();
}

}  // namespace kovra
