// Wall time of a device scan over eight ports linked in a program folder:
// nobody behind any of them, and a VNT device at 1200 bit/s (the last speed
// tried, at the slowest pace) behind the last one. A port without a device
// should cost well under two seconds.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

#include "link/device_scan.h"
#include "shell/clock.h"

namespace {

// Both benchmarks expect exactly this many entries in a scan result.
constexpr int kPorts = 8;

// Ptys with nobody behind them, linked as ports/comN.
class Folder {
public:
    // Opens one pty per silent port, sets its slave end raw so the terminal layer neither echoes
    // nor edits bytes, and links the slave's name as ports/comN. Both ends stay open until the
    // destructor. A failed openpty leaves that comN unlinked.
    explicit Folder(int silentPorts) {
        QDir(dir_.path()).mkpath(QStringLiteral("ports"));
        for (int n = 1; n <= silentPorts; ++n) {
            int master = -1, slave = -1;
            char name[256] = {};
            if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) continue;
            termios t{};
            ::tcgetattr(slave, &t);
            ::cfmakeraw(&t);
            ::tcsetattr(slave, TCSANOW, &t);
            fds_.push_back(master);
            fds_.push_back(slave);
            QFile::link(QString::fromLocal8Bit(name), port(n));
        }
    }
    // Stops the emulator first, terminating it and killing it if it has not ended after 3000 ms,
    // then closes every pty end.
    ~Folder() {
        if (emu_.state() != QProcess::NotRunning) {
            emu_.terminate();
            if (!emu_.waitForFinished(3000)) emu_.kill();
        }
        for (int fd : fds_) ::close(fd);
    }
    QString path() const { return dir_.path(); }
    QString port(int n) const { return dir_.filePath(QStringLiteral("ports/com%1").arg(n)); }

    // Starts the emulator with --link naming port(n), then waits up to 10000 ms, in 200 ms reads,
    // for its first output line. It returns true only once a line is readable, and gives up early
    // if the process stops running.
    bool startDevice(int n, const QStringList& args) {
        emu_.start(QStringLiteral(KOVRA_EMU_PATH), args + QStringList{QStringLiteral("--link"), port(n)});
        if (!emu_.waitForStarted(5000)) return false;
        QElapsedTimer t;
        t.start();
        while (!emu_.canReadLine() && t.elapsed() < 10000 && emu_.state() == QProcess::Running)
            emu_.waitForReadyRead(200);
        return emu_.canReadLine();
    }

private:
    QTemporaryDir dir_;
    std::vector<int> fds_;
    QProcess emu_;
};

// Each iteration runs a fresh scan that does not stop at the first device, so every port is tried.
// A result with other than kPorts entries, or a found or not-found outcome that differs from
// expectFound, ends the run with an error.
void scan(benchmark::State& state, Folder& folder, bool expectFound) {
    kovra::RealClock clock;
    QElapsedTimer timer;
    // The timer spans every iteration, so ms_per_port is the total wall time divided by the
    // iterations and by 8. Two iterations taking 8000 ms give 500 ms per port.
    timer.start();
    for (auto _ : state) {
        kovra::DeviceScan scan(folder.path(), clock);
        scan.options.stopAtFirst = false;
        const kovra::ScanResult r = scan.run(kPorts);
        if (r.ports.size() != kPorts || (r.firstFound() != nullptr) != expectFound) {
            state.SkipWithError("the scan did not see what it should");
            break;
        }
    }
    // The counter is set only after at least one iteration, which avoids dividing by zero when the
    // first scan failed.
    if (state.iterations() > 0)
        state.counters["ms_per_port"] = double(timer.elapsed()) / double(state.iterations()) / kPorts;
}

void BM_ScanEightSilentPorts(benchmark::State& state) {
    Folder folder(kPorts);
    scan(state, folder, false);
}

void BM_ScanDeviceOnLastPortAt1200(benchmark::State& state) {
    // Seven silent ptys; the eighth port belongs to the emulator.
    Folder folder(kPorts - 1);
    // Asks the emulator for the vnt family at 1200 bit/s only. If it does not start or print a
    // line, the benchmark is skipped.
    if (!folder.startDevice(kPorts, {QStringLiteral("--family"), QStringLiteral("vnt"), QStringLiteral("--baud"),
                                     QStringLiteral("1200"), QStringLiteral("--strict-baud")})) {
        state.SkipWithError("kovra-emu did not start");
        return;
    }
    scan(state, folder, true);
}

}  // namespace

// UseRealTime reports wall time, since the scan mostly waits on ports. Iterations(2) fixes the
// count at two however long each scan takes.
BENCHMARK(BM_ScanEightSilentPorts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ScanDeviceOnLastPortAt1200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the serial layer's blocking waits need one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
