// Wall time of request/answer round trips over a pty: our port layer against
// the same loop written directly on termios. A peer thread echoes every byte.
// The pty ignores the line speed, so this measures the layers, not the wire.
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
#include <thread>

#include "link/qt_serial_port.h"

namespace {

constexpr int kFrame = 60;  // a typical request or answer

class EchoPeer {
public:
    EchoPeer() {
        char name[256] = {};
        int slave = -1;
        ::openpty(&master_, &slave, name, nullptr, nullptr);
        termios t{};
        ::tcgetattr(slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
        keep_ = slave;
        path = QString::fromLocal8Bit(name);
        thread_ = std::thread([this] {
            char buf[512];
            while (!stop_) {
                pollfd p{master_, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                const ssize_t n = ::read(master_, buf, sizeof buf);
                if (n > 0) (void)!::write(master_, buf, size_t(n));
            }
        });
    }
    ~EchoPeer() {
        stop_ = true;
        thread_.join();
        ::close(master_);
        ::close(keep_);
    }
    QString path;

private:
    int master_ = -1, keep_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

const QByteArray kRequest(kFrame, 'R');

}  // namespace

static void BM_PtyRoundTripOurLayer(benchmark::State& state) {
    EchoPeer peer;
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
    EchoPeer peer;
    const int fd = ::open(peer.path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ::ioctl(fd, TIOCEXCL);
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::cfsetspeed(&t, B9600);
    ::tcsetattr(fd, TCSANOW, &t);
    ::tcflush(fd, TCIOFLUSH);
    char buf[kFrame];
    for (auto _ : state) {
        (void)!::write(fd, kRequest.constData(), kFrame);
        int have = 0;
        while (have < kFrame) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) break;
            const ssize_t n = ::read(fd, buf + have, size_t(kFrame - have));
            if (n > 0) have += int(n);
        }
        if (have != kFrame) state.SkipWithError("short answer");
    }
    ::close(fd);
}
BENCHMARK(BM_PtyRoundTripTermios)->Iterations(1000)->Repetitions(3)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the port's blocking waits need one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
