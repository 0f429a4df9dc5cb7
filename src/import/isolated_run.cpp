#include "import/isolated_run.h"

#include "shell/errors.h"

#if defined(Q_OS_UNIX)
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

namespace kovra {
namespace {

// What the child sends: one status byte, then the work's bytes (status 0)
// or the UTF-8 text of its Error (status 1).
constexpr char kDone = 0;
constexpr char kRaised = 1;
// More than any workbook we read can give; a child that sends more is broken.
constexpr qsizetype kMaxReply = qsizetype(512) << 20;

#if defined(Q_OS_UNIX)
constexpr rlim_t kChildMemory = rlim_t(2048) << 20;

// The process's virtual size, from /proc; 0 where it cannot be read.
rlim_t mappedBytes() {
    FILE* f = fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long pages = 0;
    const bool read = fscanf(f, "%lu", &pages) == 1;
    fclose(f);
    return read ? rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) : 0;
}
#endif

QByteArray answerOf(const QByteArray& reply, const QString& brokenText) {
    if (reply.isEmpty()) throw Error(brokenText);
    if (reply[0] == kRaised) throw Error(QString::fromUtf8(reply.mid(1)));
    if (reply[0] != kDone) throw Error(brokenText);
    return reply.mid(1);
}

}  // namespace

#if defined(Q_OS_UNIX)

QByteArray runIsolated(const std::function<QByteArray()>& work, const QString& brokenText, int timeoutMs) {
    int fds[2];
    if (pipe(fds) != 0) throw Error(QString::fromLocal8Bit(strerror(errno)));
    const pid_t child = fork();
    if (child < 0) {
        const int e = errno;
        close(fds[0]);
        close(fds[1]);
        throw Error(QString::fromLocal8Bit(strerror(e)));
    }
    if (child == 0) {
        close(fds[0]);
        // Room for the work on top of what the process already maps (a
        // sanitizer build maps terabytes of shadow memory up front).
        const rlim_t limit = mappedBytes() + kChildMemory;
        const rlimit memory{limit, limit};
        setrlimit(RLIMIT_AS, &memory);
        QByteArray reply;
        try {
            reply = char(kDone) + work();
        } catch (const Error& e) {
            reply = char(kRaised) + e.text().toUtf8();
        } catch (...) {
            _exit(2);  // out of memory, or a library's own failure: a broken file
        }
        for (qsizetype sent = 0; sent < reply.size();) {
            const ssize_t n = write(fds[1], reply.constData() + sent, size_t(reply.size() - sent));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(3);
            sent += n;
        }
        _exit(0);  // no destructors or exit handlers of the parent's objects
    }

    close(fds[1]);
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    bool broken = false;
    char chunk[65536];
    while (true) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            broken = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            broken = true;
            break;
        }
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the child closed its end
        if (reply.size() + n > kMaxReply) {
            broken = true;
            break;
        }
        reply.append(chunk, qsizetype(n));
    }
    close(fds[0]);
    if (broken) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (broken || !WIFEXITED(status) || WEXITSTATUS(status) != 0) throw Error(brokenText);
    return answerOf(reply, brokenText);
}

#else

QByteArray runIsolated(const std::function<QByteArray()>& work, const QString&, int) { return work(); }

#endif

}  // namespace kovra
