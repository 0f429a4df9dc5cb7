// The articles tab's "Upisi sve" end to end: the real serial layer against
// kovra-emu paced at the family's line speed, the article table in a real
// file, every article written, read back and confirmed. The total time is
// set against the floor: the wire time of every request and answer at 10
// bits a byte, plus the pauses the write prescribes (none per VNT article,
// 200 ms per FAV article).
//
// A pty carries the program's requests at once, so only the answers really
// take their wire time here; `answer_floor_s` is that part of the floor
// alone, and `total_per_answer_floor` the stricter ratio.
//
//   bench_article_writes                            300 articles of each family
//   bench_article_writes --benchmark_filter=Whole   7100 VNT and 12000 FAV (about an hour)
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/counting_port.h"
#include "bench/emulated_device.h"
#include "bench/link/null_ui.h"
#include "codelists/article_writes.h"
#include "fav/fav_answers.h"
#include "link/link.h"
#include "link/qt_serial_port.h"
#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "stores/protected_store.h"
#include "tables/columns.h"
#include "tables/store_row.h"
#include "tables/tables.h"
#include "vnt/vnt_codelist_answers.h"
#include "vnt/vnt_status_answers.h"

namespace {

using kovra::bench::CountingPort;
using kovra::bench::EmulatedDevice;

// The real clock, adding up the pauses the procedure asked for.
class CountingClock : public kovra::RealClock {
public:
    void pause(int ms) override {
        paused += ms;
        RealClock::pause(ms);
    }
    void delay(int ms) override {
        paused += ms;
        RealClock::delay(ms);
    }
    qint64 paused = 0;
};

struct Family {
    const char* name;
    int baud;
    int pauseMsPerArticle;  // prescribed
};
const Family kVnt{"vnt", 9600, 0};
const Family kFav{"fav", 57600, 200};

void writeAll(benchmark::State& state, const Family& fam) {
    const int articles = int(state.range(0));
    EmulatedDevice device(fam.name, fam.baud);
    if (!device.ok) {
        state.SkipWithError("kovra-emu did not start");
        return;
    }
    const bool fav = fam.pauseMsPerArticle > 0;
    kovra::Session s;
    s.RecTimeout = 40;
    s.FontCharset = 238;
    NullUi ui;
    CountingClock clock;
    kovra::Settings settings(device.dir.path());
    kovra::ActivityLog log(settings, clock, device.dir.path());
    kovra::QtSerialPort serial(device.dir.path());
    kovra::LineSettings line;
    line.portNumber = 1;
    line.baudRate = line.namedBaud = fam.baud;
    serial.setSettings(line);
    CountingPort port(serial);
    kovra::Link link;
    kovra::Tables db(settings);
    kovra::App app{s, ui, clock, settings, log, &port, &db, device.dir.path(), &link};
    if (fav) {
        s.DeviceType = 2;
        s.IdKasa = 1;
        s.VerzDrz = 17;
        kovra::installFavParsers(link);
        kovra::WriteIbsaStore(app, QStringLiteral("1234567890123456"));
    } else {
        s.DeviceType = 3;
        kovra::installVntStatusParsers(link);
        kovra::installVntCodeListParsers(link);
    }
    kovra::createEmptyTableFiles(device.dir.path());
    if (!db.OtvoriBazuPodataka(device.dir.path(), ui)) {
        state.SkipWithError("the tables did not open");
        return;
    }
    for (int n = 1; n <= articles; ++n)
        kovra::storeRow(db.f_roba, db.FID_ROBA, kovra::f_roba::F_SIFRA_ROBE, n, [&](kovra::Table& t) {
            t.setString(kovra::f_roba::F_NAZIV_ROBE, QStringLiteral("Artikl broj %1").arg(n));
            t.setString(kovra::f_roba::F_BAR_CODE, QStringLiteral("%1").arg(3870000000000LL + n));
            t.setFloat(kovra::f_roba::F_SIFRA_GRUPA, 1 + n % 8);
            t.setFloat(kovra::f_roba::F_SIFRA_POR_STOPE, n % 4);
            t.setFloat(kovra::f_roba::F_CIJENA_ROBE, 1.25 + n % 1000);
            t.setInteger(kovra::f_roba::F_NW, 1);
        });
    db.f_roba.save();

    double total = 0, floor = 0, answerFloor = 0, paused = 0;
    int unconfirmed = 0;
    for (auto _ : state) {
        port.sent = port.received = 0;
        clock.paused = 0;
        QElapsedTimer timer;
        timer.start();
        kovra::ArticlesUpisiSve(app);
        total += double(timer.nsecsElapsed()) / 1e9;
        paused += double(clock.paused) / 1e3;
        answerFloor += double(port.received) * 10.0 / fam.baud;
        floor += double(port.sent + port.received) * 10.0 / fam.baud + double(articles) * fam.pauseMsPerArticle / 1e3;
        unconfirmed = 0;
        for (const kovra::Row* r : db.f_roba.allRows())
            unconfirmed += (*r)[size_t(db.f_roba.fieldIndex(kovra::f_roba::F_NW))].num != 0;
    }
    const double runs = double(state.iterations());
    if (runs == 0) return;
    const double perArticleMs = 1000.0 / runs / articles;
    const double requestWire = double(port.sent) * 10.0 / fam.baud;
    const double answerWire = double(port.received) * 10.0 / fam.baud;
    state.counters["articles"] = articles;
    state.counters["unconfirmed"] = unconfirmed;
    state.counters["total_s"] = total / runs;
    state.counters["floor_s"] = floor / runs;
    state.counters["answer_floor_s"] = answerFloor / runs;
    state.counters["total_per_floor"] = total / floor;
    state.counters["total_per_answer_floor"] = total / (answerFloor + paused);
    // Per article: the wire time each way, the pauses, the whole.
    state.counters["ms_request_wire"] = requestWire * 1000.0 / articles;
    state.counters["ms_answer_wire"] = answerWire * 1000.0 / articles;
    state.counters["ms_pauses"] = paused * perArticleMs;
    state.counters["ms_total"] = total * perArticleMs;
    state.counters["ms_over_floor"] = (total - floor) * perArticleMs;
}

void BM_VntWriteAll(benchmark::State& state) { writeAll(state, kVnt); }
void BM_FavWriteAll(benchmark::State& state) { writeAll(state, kFav); }
void BM_VntWriteAllWhole(benchmark::State& state) { writeAll(state, kVnt); }
void BM_FavWriteAllWhole(benchmark::State& state) { writeAll(state, kFav); }

}  // namespace

BENCHMARK(BM_VntWriteAll)->Arg(300)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FavWriteAll)->Arg(300)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The whole lists take most of an hour: only when asked for by name.
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]).startsWith("--benchmark_filter") && QByteArray(argv[i]).contains("Whole")) {
            benchmark::RegisterBenchmark("BM_VntWriteAllWhole", BM_VntWriteAllWhole)
                ->Arg(7100)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
            benchmark::RegisterBenchmark("BM_FavWriteAllWhole", BM_FavWriteAllWhole)
                ->Arg(12000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
