// Wall time of request/answer round trips over a pty: our port layer against
// the same loop written directly on termios. A peer thread echoes every byte.
// The pty ignores the line speed, so this measures the layers, not the wire.
//
// The exchange pair does the same for one whole VNT exchange: the program's
// Send_Fn3 (frame, purge, write, read, check, route) against a termios loop
// that writes the same request and reads the same answer from a peer that
// answers every request as a device would.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QFile>
#include <QDir>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include <thread>

#include "bench/link/null_ui.h"
#include "link/link.h"
#include "link/qt_serial_port.h"
#include "link/vnt_link.h"
#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/session.h"
#include "shell/settings.h"

namespace {

constexpr int kFrame = 60;  // a typical request or answer

// The far end of a pty: a thread that hands what arrives to `respond`, which
// takes what it can use from `pending` and returns the bytes to send back.
class PtyPeer {
public:
    using Respond = std::function<QByteArray(QByteArray& pending)>;
    explicit PtyPeer(Respond respond) : respond_(std::move(respond)) {
        char name[256] = {};
        ::openpty(&master_, &keep_, name, nullptr, nullptr);
        termios t{};
        ::tcgetattr(keep_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(keep_, TCSANOW, &t);
        path = QString::fromLocal8Bit(name);
        thread_ = std::thread([this] {
            QByteArray pending;
            char buf[512];
            while (!stop_) {
                pollfd p{master_, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                const ssize_t n = ::read(master_, buf, sizeof buf);
                if (n <= 0) continue;
                pending.append(buf, n);
                const QByteArray out = respond_(pending);
                if (!out.isEmpty()) (void)!::write(master_, out.constData(), size_t(out.size()));
            }
        });
    }
    ~PtyPeer() {
        stop_ = true;
        thread_.join();
        ::close(master_);
        ::close(keep_);
    }
    QString path;

private:
    Respond respond_;
    int master_ = -1, keep_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Every byte straight back.
PtyPeer echoPeer() {
    return PtyPeer([](QByteArray& pending) { return std::exchange(pending, QByteArray()); });
}

// The termios side of the pair: raw, exclusive, queues flushed.
int openRaw(const QString& path) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ::ioctl(fd, TIOCEXCL);
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::cfsetspeed(&t, B9600);
    ::tcsetattr(fd, TCSANOW, &t);
    ::tcflush(fd, TCIOFLUSH);
    return fd;
}

// Reads until `size` bytes are in `buf`; false when the peer fell silent.
bool readFully(int fd, char* buf, int size) {
    int have = 0;
    while (have < size) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) return false;
        const ssize_t n = ::read(fd, buf + have, size_t(size - have));
        if (n > 0) have += int(n);
    }
    return true;
}

const QByteArray kRequest(kFrame, 'R');

}  // namespace

static void BM_PtyRoundTripOurLayer(benchmark::State& state) {
    PtyPeer peer = echoPeer();
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("ports"));
    QFile::link(peer.path, dir.filePath(QStringLiteral("ports/com9")));
    kovra::QtSerialPort port(dir.path());
    kovra::LineSettings line;
    line.portNumber = 9;
    port.setSettings(line);
    port.open();
    for (auto _ : state) {
        port.write(kRequest);
        const QByteArray answer = port.read(kFrame, 1000);
        if (answer.size() != kFrame) state.SkipWithError("short answer");
    }
    port.close();
}
BENCHMARK(BM_PtyRoundTripOurLayer)->Iterations(1000)->Repetitions(3)->UseRealTime();

static void BM_PtyRoundTripTermios(benchmark::State& state) {
    PtyPeer peer = echoPeer();
    const int fd = openRaw(peer.path);
    char buf[kFrame];
    for (auto _ : state) {
        (void)!::write(fd, kRequest.constData(), kFrame);
        if (!readFully(fd, buf, kFrame)) state.SkipWithError("short answer");
    }
    ::close(fd);
}
BENCHMARK(BM_PtyRoundTripTermios)->Iterations(1000)->Repetitions(3)->UseRealTime();

namespace {

// A tax-rate answer, so the exchange goes past the status check to its parser.
QByteArray vntAnswer(char seq) {
    QByteArray body = QByteArray(1, seq) + char(97) + QByteArray("17.00,7.50,-1,-1") + '\x04' +
                      QByteArray(6, '\x80') + '\x05';
    QByteArray covered = char(0x21 + body.size()) + body;
    return '\x01' + covered + kovra::vntCheckChars(covered.constData(), covered.size()) + '\x03';
}

// Answers every whole request of `requestSize` bytes with the answer of its
// sequence number, at once.
PtyPeer answeringPeer(int requestSize) {
    return PtyPeer([requestSize, answers = std::make_shared<std::vector<QByteArray>>()](QByteArray& pending) {
        if (answers->empty())
            for (int seq = 0; seq < 0x100; ++seq) answers->push_back(vntAnswer(char(seq)));
        QByteArray out;
        while (pending.size() >= requestSize) {
            out += (*answers)[uchar(pending[2])];
            pending.remove(0, requestSize);
        }
        return out;
    });
}

int requestSize() { return int(kovra::BuildVntFrame(0x20, 97).size()); }

}  // namespace

static void BM_PtyExchangeProgram(benchmark::State& state) {
    using namespace kovra;
    PtyPeer peer = answeringPeer(requestSize());
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("ports"));
    QFile::link(peer.path, dir.filePath(QStringLiteral("ports/com9")));
    QtSerialPort port(dir.path());
    LineSettings line;
    line.portNumber = 9;
    port.setSettings(line);
    Session s;
    NullUi ui;
    FakeClock clock;
    Settings settings{dir.path()};
    ActivityLog log{settings, clock, dir.path()};
    Link link;
    App app{s, ui, clock, settings, log, &port, nullptr, dir.path(), &link};
    s.RecTimeout = 1000;
    s.CmdLabel = QStringLiteral(" CITANJE PORESKIH STOPA ");
    int parsed = 0;
    link.vntParsers.insert(97, [&](App&) { ++parsed; });
    for (auto _ : state) {
        NextSeqVnt(s);
        const QByteArray frame = BuildVntFrame(s.SeqNo, 97);
        Send_Fn3(app, frame, int(frame.size()));
    }
    if (parsed != int(state.iterations())) state.SkipWithError("answers were not routed");
    if (port.isOpen()) port.close();
}
BENCHMARK(BM_PtyExchangeProgram)->Iterations(1000)->Repetitions(3)->UseRealTime();

static void BM_PtyExchangeTermios(benchmark::State& state) {
    const int size = requestSize();
    PtyPeer peer = answeringPeer(size);
    const int fd = openRaw(peer.path);
    const int answerSize = int(vntAnswer(0x20).size());
    QByteArray buf(answerSize, '\0');
    int seq = 0x20;
    for (auto _ : state) {
        const QByteArray frame = kovra::BuildVntFrame(seq, 97);
        seq = seq == 0xFE ? 0x20 : seq + 1;
        (void)!::write(fd, frame.constData(), size_t(frame.size()));
        if (!readFully(fd, buf.data(), answerSize)) state.SkipWithError("short answer");
    }
    ::close(fd);
}
BENCHMARK(BM_PtyExchangeTermios)->Iterations(1000)->Repetitions(3)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the port's blocking waits need one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
