// CPU cost of one VNT and one FAV exchange without the wire: build the frame,
// write it to a port that answers at once from memory, receive, check, route.
// Argument 1 turns the communication trace on: both frames appended to a
// trace file in the temporary folder at every exchange.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "null_ui.h"
#include "link/fav_link.h"
#include "link/link.h"
#include "link/serial_port.h"
#include "link/vnt_link.h"
#include "bench/memory_port.h"
#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/session.h"
#include "shell/settings.h"

using namespace kovra;

namespace {

using bench::MemoryPort;

struct BenchApp {
    QTemporaryDir dir;
    Session s;
    NullUi ui;
    FakeClock clock;
    Settings settings{dir.path()};
    ActivityLog log{settings, clock, dir.path()};
    MemoryPort port;
    Link link;
    App app{s, ui, clock, settings, log, &port, nullptr, dir.path(), &link};

    explicit BenchApp(const benchmark::State& state) {
        s.CommLogOn = state.range(0) != 0;
        s.CommLogFile = dir.filePath(QStringLiteral("trace.txt"));
    }
};

QByteArray vntAnswer(char seq, char cmd, const QByteArray& data) {
    QByteArray body = QByteArray(1, seq) + cmd + data + '\x04' + QByteArray(6, '\x80') + '\x05';
    QByteArray covered = char(0x21 + body.size()) + body;
    return '\x01' + covered + vntCheckChars(covered.constData(), covered.size()) + '\x03';
}

// The frame sizes of one exchange, so the report can set the trace's cost
// against this family's own wire time.
void wireCounters(benchmark::State& state, qsizetype request, qsizetype answer) {
    state.counters["request_bytes"] = double(request);
    state.counters["answer_bytes"] = double(answer);
}

}  // namespace

static void BM_VntExchange(benchmark::State& state) {
    BenchApp b(state);
    // A tax-rate answer with data, so the answer goes past the status check
    // to its parser.
    QByteArray answers[256];
    for (int seq = 0x20; seq < 0xFF; ++seq) answers[seq] = vntAnswer(char(seq), 97, "17.00,7.50,-1,-1");
    b.port.device = [&](const QByteArray& req) { return answers[uchar(req[2])]; };
    int parsed = 0;
    b.link.vntParsers.insert(97, [&](App&) { ++parsed; });
    b.s.CmdLabel = QStringLiteral(" CITANJE PORESKIH STOPA ");
    qsizetype requestBytes = 0;
    for (auto _ : state) {
        NextSeqVnt(b.s);
        const QByteArray frame = BuildVntFrame(b.s.SeqNo, 97);
        requestBytes = frame.size();
        Send_Fn3(b.app, frame, int(frame.size()));
    }
    if (parsed != int(state.iterations())) state.SkipWithError("answers were not routed");
    wireCounters(state, requestBytes, answers[0x20].size());
}
BENCHMARK(BM_VntExchange)->Arg(0)->Arg(1);

static void BM_FavExchange(benchmark::State& state) {
    BenchApp b(state);
    b.s.DeviceType = 2;
    b.s.IdKasa = 1;
    b.s.VerzDrz = 17;
    Session device = b.s;
    qsizetype answerBytes = 0;
    b.port.device = [&](const QByteArray& req) {
        device.SeqNo = uchar(req[6]);
        QByteArray answer = BuildFavFrame(device, 103, QByteArray(24, '\x11'));
        answerBytes = answer.size();
        return answer;
    };
    int parsed = 0;
    b.link.favParsers.insert(103, [&](App&) { ++parsed; });
    qsizetype requestBytes = 0;
    for (auto _ : state) {
        NextSeqFav(b.s);
        const QByteArray frame = BuildFavFrame(b.s, 103);
        requestBytes = frame.size();
        Send_Fn2(b.app, frame, int(frame.size()));
    }
    if (parsed != int(state.iterations())) state.SkipWithError("answers were not routed");
    wireCounters(state, requestBytes, answerBytes);
}
BENCHMARK(BM_FavExchange)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
