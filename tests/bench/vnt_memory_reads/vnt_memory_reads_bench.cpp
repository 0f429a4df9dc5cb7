// A fiscal-memory read through the real serial layer against kovra-emu paced
// at 115200 bit/s: the whole loop (one VNT 160 exchange per 32 bytes, the
// copy into dy.bin, the decoded report) against the wire-time floor of the
// bytes that crossed the line, both ways, 10 bits per byte.
//
// Arguments: bytes read, RecTimeout (ms). Each read of an answer lasts
// RecTimeout unless 500 bytes come sooner, and an answer is some 90 bytes, so
// the second argument shows what that wait costs per request.
//
//   bench_vnt_memory_reads                            32 KiB (1024 requests)
//   bench_vnt_memory_reads --benchmark_filter=Whole   the whole 2 MiB (most of an hour)
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/counting_port.h"
#include "bench/emulated_device.h"
#include "link/link.h"
#include "link/qt_serial_port.h"
#include "bench/link/null_ui.h"
#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "vnt/vnt_memory_reads.h"
#include "vnt/vnt_status_answers.h"

namespace {

using kovra::bench::CountingPort;
using kovra::bench::EmulatedDevice;

constexpr int kBaud = 115200;

void fiscalRead(benchmark::State& state) {
    EmulatedDevice device("vnt", kBaud);
    if (!device.ok) {
        state.SkipWithError("kovra-emu did not start");
        return;
    }
    const qint64 bytes = state.range(0);
    kovra::Session s;
    s.RecTimeout = int(state.range(1));
    NullUi ui;
    kovra::RealClock clock;
    kovra::Settings settings(device.dir.path());
    kovra::ActivityLog log(settings, clock, device.dir.path());
    kovra::QtSerialPort serial(device.dir.path());
    kovra::LineSettings line;
    line.portNumber = 1;
    line.baudRate = line.namedBaud = kBaud;
    serial.setSettings(line);
    CountingPort port(serial);
    kovra::Link link;
    kovra::installVntStatusParsers(link);
    kovra::App app{s, ui, clock, settings, log, &port, nullptr, device.dir.path(), &link};
    const QString report = device.dir.filePath(QStringLiteral("fm.txt"));

    double floorSeconds = 0, answerFloorSeconds = 0, totalSeconds = 0;
    for (auto _ : state) {
        port.sent = port.received = 0;
        QElapsedTimer timer;
        timer.start();
        if (kovra::GetMorlaMemory(app, report, 'F', bytes, 0) != kovra::ReadEnd::Complete) {
            state.SkipWithError("the read did not complete");
            break;
        }
        totalSeconds += double(timer.nsecsElapsed()) / 1e9;
        floorSeconds += double(port.sent + port.received) * 10.0 / kBaud;
        answerFloorSeconds += double(port.received) * 10.0 / kBaud;
    }
    const double n = double(state.iterations());
    if (n == 0) return;
    const double requests = double(bytes / 32);
    state.counters["requests"] = requests;
    state.counters["floor_s"] = floorSeconds / n;
    state.counters["answer_floor_s"] = answerFloorSeconds / n;
    state.counters["total_s"] = totalSeconds / n;
    state.counters["total_per_floor"] = totalSeconds / floorSeconds;
    state.counters["over_floor_ms_per_request"] = (totalSeconds - floorSeconds) / n / requests * 1000.0;
    state.counters["over_answer_floor_ms_per_request"] = (totalSeconds - answerFloorSeconds) / n / requests * 1000.0;
}

void BM_FiscalMemoryRead(benchmark::State& state) { fiscalRead(state); }
void BM_FiscalMemoryReadWhole(benchmark::State& state) { fiscalRead(state); }

}  // namespace

BENCHMARK(BM_FiscalMemoryRead)
    ->Args({32 * 1024, 40})  // the program's default RecTimeout
    ->Args({32 * 1024, 5})
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The whole memory takes most of an hour: only when asked for by name.
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]).startsWith("--benchmark_filter") && QByteArray(argv[i]).contains("Whole")) {
            benchmark::RegisterBenchmark("BM_FiscalMemoryReadWhole", BM_FiscalMemoryReadWhole)
                ->Args({2 * 1024 * 1024, 40})
                ->Iterations(1)
                ->UseRealTime()
                ->Unit(benchmark::kSecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
