// CPU cost of the FAV command set around one exchange, the wire left out:
// an article read whose answer is parsed and stored into a list of 12000
// articles, and an article write with its IBSA suffix read from vga3d.dat.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <functional>

#include "../link/null_ui.h"
#include "bench/memory_port.h"
#include "fav/fav_answers.h"
#include "fav/fav_requests.h"
#include "link/link.h"
#include "link/serial_port.h"
#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "stores/protected_store.h"
#include "tables/tables.h"

using namespace kovra;

namespace {

using bench::MemoryPort;

// Builds the reply a device would send to a request. It keeps the request's first six bytes with
// bytes 1 and 2 set to 1 and 17, then adds the request's bytes 6 and 7, one length byte, the data,
// two check bytes and a carriage return.
QByteArray answerFrame(const QByteArray& request, const QByteArray& data) {
    QByteArray f = request.left(6);
    f[1] = 1;
    f[2] = 17;
    f += request[6];
    f += request[7];
    // The length is a single byte, so the data must stay under 256 bytes; the article reply below
    // carries 65.
    f += char(data.size());
    f += data;
    // Both check bytes cover every byte before them, the length byte included. sum wraps modulo
    // 256 and x is the XOR, so the bytes 0x01 and 0x02 give a sum of 3 and an XOR of 3.
    unsigned char sum = 0, x = 0;
    for (char c : f) {
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(c));
        x ^= static_cast<unsigned char>(c);
    }
    return f + char(sum) + char(x) + '\r';
}

// Members are built in declaration order. That way dir exists before settings, log and app use its
// path, and app receives the port, tables and link that were built above it.
struct BenchApp {
    QTemporaryDir dir;
    Session s;
    NullUi ui;
    FakeClock clock;
    Settings settings{dir.path()};
    ActivityLog log{settings, clock, dir.path()};
    Tables tables{settings};
    MemoryPort port;
    Link link;
    App app{s, ui, clock, settings, log, &port, &tables, dir.path(), &link};

    BenchApp() {
        s.DeviceType = 2;
        s.IdKasa = 1;
        s.VerzDrz = 17;
        installFavParsers(link);
        // Each table is opened with change logging and its view filter restored before
        // databaseOpen is set, so commands meet an open database.
        for (Table* t : tables.all()) {
            t->open();
            t->setLogChanges(true);
            tables.restoreViewFilter(*t);
        }
        tables.databaseOpen = true;
    }
};

}  // namespace

static void BM_ArticleReadIntoFullList(benchmark::State& state) {
    BenchApp b;
    Table& roba = b.tables.f_roba;
    // Rows numbered 1 to 12000, each with an old name, fill the list that every reply is stored
    // into.
    for (int n = 1; n <= 12000; ++n) {
        roba.append();
        roba.setFloat("F_ID_KASE", 1);
        roba.setFloat("F_SIFRA_ROBE", n);
        roba.setString("F_NAZIV_ROBE", "Stari naziv");
        roba.post();
    }
    // The fake device echoes request bytes 9 and 10 as its first two data bytes. It then sends a
    // new name padded to 36 bytes plus a zero, followed by fixed fields, 65 data bytes in all.
    b.port.device = [](const QByteArray& req) {
        QByteArray d = req.mid(9, 2);
        d += QByteArray("Novi naziv artikla").leftJustified(36, ' ') + '\0';
        d += QByteArray::fromHex("00000000012345");
        d += char(1);
        d += char(0x22);
        d += QByteArray::fromHex("d2040000dc050000fa00000064000000") + char(50);
        return answerFrame(req, d);
    };
    setArticleReadMode(b.s);
    int n = 0;
    for (auto _ : state) {
        // n % 11999 + 1 cycles the requested number through 1 to 11999, so every read names a row
        // that exists; when n reaches 11999 it wraps back to 1.
        favCommand115(b.app, n % 11999 + 1);
        ++n;
        if (!b.s.CmdDone) state.SkipWithError("article not stored");
    }
}
BENCHMARK(BM_ArticleReadIntoFullList);

static void BM_ArticleWriteWithIbsa(benchmark::State& state) {
    BenchApp b;
    // The IBSA value is written once, outside the timed loop, so each timed write only reads it
    // back.
    WriteIbsaStore(b.app, "1234567890123456");
    // The device confirms each write by echoing request bytes 9 and 10 as its only data.
    b.port.device = [](const QByteArray& req) { return answerFrame(req, req.mid(9, 2)); };
    b.s.article = CurrentArticle{1, "Hljeb bijeli 500g", "3870000123456", 1, 0, 1.85};
    for (auto _ : state) {
        favCommand116(b.app);
        if (!b.s.FrameOK) state.SkipWithError("write not confirmed");
    }
}
BENCHMARK(BM_ArticleWriteWithIbsa);

BENCHMARK_MAIN();
