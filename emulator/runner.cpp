#include "runner.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTime>
#include <stdexcept>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include "frame_splitter.h"

namespace kovra::emu {

namespace {

int baudOfSpeed(speed_t speed) {
    struct Pair {
        speed_t code;
        int baud;
    };
    static const Pair pairs[] = {{B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},
                                 {B150, 150},       {B200, 200},       {B300, 300},       {B600, 600},
                                 {B1200, 1200},     {B1800, 1800},     {B2400, 2400},     {B4800, 4800},
                                 {B9600, 9600},     {B19200, 19200},   {B38400, 38400},   {B57600, 57600},
                                 {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
    for (const Pair& p : pairs)
        if (p.code == speed) return p.baud;
    return 0;
}

// How long the line must be quiet before a request cut short is dropped: far
// beyond the gap between the bytes of one request, far below the time a
// program waits before it sends its next request.
constexpr int kIdleMs = 300;

[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

qint64 monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void sleepUntilNs(qint64 deadline) {
    timespec t{time_t(deadline / 1000000000), long(deadline % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {}
}

QByteArray hexLine(const QByteArray& bytes) { return bytes.toHex(' ').toUpper(); }

}  // namespace

Runner::Runner(RunnerOptions options, std::unique_ptr<Device> device)
    : options_(std::move(options)), device_(std::move(device)), random_(options_.faults.seed) {}

Runner::~Runner() {
    if (!options_.linkPath.isEmpty() && QFileInfo(options_.linkPath).symLinkTarget() == slavePath_)
        QFile::remove(options_.linkPath);
    for (int fd : {signals_, slave_, master_})
        if (fd >= 0) ::close(fd);
}

int Runner::run() {
    try {
        loadState();
        if (!options_.tracePath.isEmpty()) {
            trace_.setFileName(options_.tracePath);
            if (!trace_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
                fail(QStringLiteral("cannot write the trace file %1: %2").arg(options_.tracePath, trace_.errorString()));
        }
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        sigaddset(&set, SIGINT);
        if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0 || (signals_ = signalfd(-1, &set, SFD_CLOEXEC)) < 0)
            fail(QStringLiteral("cannot watch for stop signals: %1").arg(systemError()));
        openPty();
        makeLink();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kovra-emu: %s\n", e.what());
        return 2;
    }
    std::printf("%s\n", qPrintable(slavePath_));
    std::fflush(stdout);

    FrameSplitter splitter(options_.family);
    while (!stop_) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {signals_, POLLIN, 0}};
        const int ready = poll(fds, 2, kIdleMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            std::fprintf(stderr, "kovra-emu: poll: %s\n", qPrintable(systemError()));
            return 1;
        }
        if (ready == 0) {  // the line is quiet: a request cut short is dropped
            device_->lineIdle();
            continue;
        }
        if (fds[1].revents & POLLIN) break;
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) {  // nobody on the other side right now
            if (!waitMs(10)) break;
            continue;
        }
        const QByteArray received(buffer, int(n));
        if (trace_.isOpen())
            for (const QByteArray& frame : splitter.feed(received)) trace("RX", hexLine(frame));
        serve(received);
    }
    return 0;
}

void Runner::openPty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        fail(QStringLiteral("cannot open a pseudo-terminal: %1").arg(systemError()));
    const char* name = ptsname(master_);
    if (!name) fail(QStringLiteral("cannot name the pseudo-terminal: %1").arg(systemError()));
    slavePath_ = QString::fromLocal8Bit(name);
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) fail(QStringLiteral("cannot open %1: %2").arg(slavePath_, systemError()));
    // Raw both ways: no echo, no line editing, no CR/LF translation.
    termios t{};
    tcgetattr(slave_, &t);
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

void Runner::makeLink() {
    if (options_.linkPath.isEmpty()) return;
    const QFileInfo link(options_.linkPath);
    if (!QDir().mkpath(link.absolutePath()))
        fail(QStringLiteral("cannot create the folder %1").arg(link.absolutePath()));
    if (link.isSymLink()) {
        QFile::remove(options_.linkPath);  // a link left behind by an earlier run
    } else if (link.exists()) {
        fail(QStringLiteral("%1 exists and is not a link; it is left alone").arg(options_.linkPath));
    }
    if (::symlink(slavePath_.toLocal8Bit().constData(), options_.linkPath.toLocal8Bit().constData()) != 0)
        fail(QStringLiteral("cannot create the link %1: %2").arg(options_.linkPath, systemError()));
}

void Runner::loadState() {
    if (options_.statePath.isEmpty()) return;
    if (!QFileInfo::exists(options_.statePath)) {
        saveState();  // the sample contents, as a file to edit or to start the next run from
        return;
    }
    QFile f(options_.statePath);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read the state file %1: %2").arg(options_.statePath, f.errorString()));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        fail(QStringLiteral("the state file %1 is not a JSON object (%2 at offset %3); it is left unchanged")
                 .arg(options_.statePath, error.errorString()).arg(error.offset));
    try {
        device_->setState(doc.object());
    } catch (const std::exception& e) {
        fail(QStringLiteral("the state file %1 does not fit the device: %2; it is left unchanged")
                 .arg(options_.statePath, QString::fromUtf8(e.what())));
    }
}

void Runner::saveState() {
    if (options_.statePath.isEmpty()) return;
    QSaveFile f(options_.statePath);
    if (!f.open(QIODevice::WriteOnly)
        || f.write(QJsonDocument(device_->state()).toJson(QJsonDocument::Indented)) < 0 || !f.commit())
        std::fprintf(stderr, "kovra-emu: cannot write the state file %s: %s\n",
                     qPrintable(options_.statePath), qPrintable(f.errorString()));
}

// A pty carries bytes whatever its speed, but the speed the program set
// with tcsetattr on its end is kept in the terminal's settings, which the
// slave descriptor we hold open reads back.
bool Runner::heardAtOwnSpeed() {
    if (!options_.strictBaud) return true;
    termios t{};
    if (tcgetattr(slave_, &t) != 0) return false;
    const speed_t in = cfgetispeed(&t);
    // An input speed of 0 means "as the output".
    return baudOfSpeed(in != B0 ? in : cfgetospeed(&t)) == options_.baud;
}

void Runner::serve(const QByteArray& received) {
    if (!heardAtOwnSpeed()) {
        trace("--", "noise: sent at another speed");
        return;
    }
    if (options_.faults.loseCommand >= 0) {
        serveLosingWrites(received);
        return;
    }
    for (const Reply& reply : device_->receive(received)) {
        answer(reply);
        if (stop_) break;
    }
    if (device_->takeChanged()) saveState();
}

// Fault "lose": the device answers as it would, but a request of the lost
// command that changed the contents is undone before the answer goes out.
// The bytes go in one at a time so that each request is seen with the state
// it left, and the other requests of the same chunk keep their changes.
void Runner::serveLosingWrites(const QByteArray& received) {
    QJsonObject before = device_->state();
    bool changed = false;
    for (char byte : received) {
        const QList<Reply> replies = device_->receive(QByteArray(1, byte));
        if (replies.isEmpty()) continue;
        if (device_->takeChanged()) {
            if (replies.last().command == options_.faults.loseCommand) {
                device_->setState(before);
                trace("--", "lost: answered as done, old contents kept");
            } else {
                changed = true;
                before = device_->state();
            }
        }
        for (const Reply& reply : replies) {
            answer(reply);
            if (stop_) break;
        }
        if (stop_) break;
    }
    if (changed) saveState();
}

void Runner::answer(const Reply& reply) {
    const Faults& f = options_.faults;
    ++requests_;
    if (f.dropEvery > 0 && requests_ % f.dropEvery == 0) {
        trace("--", "dropped");
        return;
    }
    if (reply.command == f.muteCommand) {
        trace("--", "muted");
        return;
    }
    const bool vnt = options_.family == Family::Vnt;
    if (f.slowMs > 0) {
        // A busy VNT device keeps the line alive with SYN every 60 ms.
        const qint64 end = monotonicNs() + qint64(f.slowMs) * 1000000;
        while (!stop_) {
            const qint64 left = (end - monotonicNs()) / 1000000;
            if (left <= 0) break;
            if (!waitMs(int(qMin<qint64>(left, 60)))) return;
            if (vnt && monotonicNs() < end) send(QByteArray(1, 0x16));
        }
    }
    QByteArray frame = reply.frame;
    if (vnt && f.nakCommand >= 0 && reply.command == f.nakCommand) frame = QByteArray(1, 0x15);
    if (f.badsumEvery > 0 && requests_ % f.badsumEvery == 0 && frame.size() > 1)
        frame = device_->corrupt(frame);
    QByteArray out;
    if (f.noise > 0) out += noiseBytes(random_, f.noise);
    if (vnt && f.syn > 0) out += QByteArray(f.syn, 0x16);
    if (!out.isEmpty()) trace("TX", hexLine(out));
    trace("TX", hexLine(frame));
    out += frame;
    if (f.split <= 0) {
        send(out);
        return;
    }
    for (int at = 0; at < out.size() && !stop_; at += f.split) {
        if (at > 0 && !waitMs(5)) return;
        send(out.mid(at, f.split));
    }
}

void Runner::send(const QByteArray& bytes) {
    if (options_.baud <= 0) {
        writeAll(bytes);
        return;
    }
    // Each byte takes ten bit times on the wire; write it when it would have
    // arrived, against absolute deadlines so that sleeping late never adds up.
    const qint64 perByte = 10LL * 1000000000 / options_.baud;
    const int group = int(qMax<qint64>(1, 1000000 / qMax<qint64>(perByte, 1)));  // about 1 ms per write
    qint64 start = qMax(monotonicNs(), lineFreeNs_);
    for (int at = 0; at < bytes.size(); at += group) {
        const int count = qMin(group, int(bytes.size()) - at);
        sleepUntilNs(start + (at + count) * perByte);
        writeAll(bytes.mid(at, count));
        if (!waitMs(0)) return;  // a slow line must not hold off a stop signal
    }
    lineFreeNs_ = start + bytes.size() * perByte;
}

void Runner::writeAll(const QByteArray& bytes) {
    int done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += int(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // The program is not reading; its queue drains when it does.
            pollfd p[2] = {{master_, POLLOUT, 0}, {signals_, POLLIN, 0}};
            if (poll(p, 2, 100) > 0 && (p[1].revents & POLLIN)) {
                stop_ = true;
                return;
            }
        } else {
            std::fprintf(stderr, "kovra-emu: write: %s\n", qPrintable(systemError()));
            return;
        }
    }
}

bool Runner::waitMs(int ms) {
    pollfd p{signals_, POLLIN, 0};
    if (poll(&p, 1, ms) > 0 && (p.revents & POLLIN)) stop_ = true;
    return !stop_;
}

void Runner::trace(const char* direction, const QByteArray& text) {
    if (!trace_.isOpen()) return;
    trace_.write(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1() + ' ' + direction
                 + ' ' + text + '\n');
    trace_.flush();
}

}  // namespace kovra::emu
