// The article table at the size of a full device list: 12000 articles.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "tables/table.h"
#include "tables/table_file.h"

using namespace kovra;

namespace {

constexpr int kArticles = 12000;

void fill(Table& t) {
    for (int n = 1; n <= kArticles; ++n) {
        t.append();
        t.setFloat(QStringLiteral("F_ID_KASE"), n % 4 == 0 ? 2 : 1);
        t.setFloat(QStringLiteral("F_SIFRA_ROBE"), n);
        t.setString(QStringLiteral("F_BAR_CODE"), QString::number(3850000000000LL + (n * 7919) % 100000));
        t.setString(QStringLiteral("F_NAZIV_ROBE"), QStringLiteral("Artikl %1 naziv").arg((n * 104729) % kArticles));
        t.setFloat(QStringLiteral("F_SIFRA_GRUPA"), n % 49 + 1);
        t.setFloat(QStringLiteral("F_SIFRA_POR_STOPE"), n % 4);
        t.setFloat(QStringLiteral("F_CIJENA_ROBE"), (n % 1000) * 1.25);
        t.setInteger(QStringLiteral("F_NW"), n % 2);
        t.post();
    }
}

struct Fixture {
    QTemporaryDir dir;
    QString cds = dir.filePath(QStringLiteral("f_roba.cds"));
    QString xml = dir.filePath(QStringLiteral("f_roba.xml"));
    Table table{robaDef()};
    Fixture() {
        table.open();
        fill(table);
        table.save(cds);
        table.save(xml);
        table.setFilter(QStringLiteral("F_ID_KASE='1'"));
        table.setFiltered(true);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

}  // namespace

static void BM_LoadSqlite(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        Table t(robaDef());
        t.setFileName(f.cds);
        t.open();
        benchmark::DoNotOptimize(t.recordCount());
    }
}
BENCHMARK(BM_LoadSqlite)->Unit(benchmark::kMillisecond);

static void BM_SaveSqlite(benchmark::State& state) {
    auto& f = fixture();
    const QString path = f.dir.filePath(QStringLiteral("save.cds"));
    for (auto _ : state) f.table.save(path);
}
BENCHMARK(BM_SaveSqlite)->Unit(benchmark::kMillisecond);

static void BM_LoadXml(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(loadTableFile(robaDef(), f.xml).size());
}
BENCHMARK(BM_LoadXml)->Unit(benchmark::kMillisecond);

static void BM_SaveXml(benchmark::State& state) {
    auto& f = fixture();
    const QString path = f.dir.filePath(QStringLiteral("save.xml"));
    for (auto _ : state) f.table.save(path);
}
BENCHMARK(BM_SaveXml)->Unit(benchmark::kMillisecond);

// The key lookup of every answer parser and transfer: (register, number).
static void BM_LocateByKey(benchmark::State& state) {
    auto& t = fixture().table;
    t.setIndexName(QString());
    int n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {1, n}));
        n = n % kArticles + 1;
    }
}
BENCHMARK(BM_LocateByKey);

// The same lookup while the grid shows another order.
static void BM_LocateByKeyOnNameIndex(benchmark::State& state) {
    auto& t = fixture().table;
    t.setIndexName(QStringLiteral("I_ASC_F_NAZIV_ROBE"));
    int n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {1, n}));
        n = n % kArticles + 1;
    }
    t.setIndexName(QString());
}
BENCHMARK(BM_LocateByKeyOnNameIndex);

static void BM_FindNearest(benchmark::State& state) {
    auto& t = fixture().table;
    t.setIndexName(QString());
    int n = 1;
    for (auto _ : state) {
        t.findNearest({1, n});
        n = n % kArticles + 1;
    }
}
BENCHMARK(BM_FindNearest);

static void BM_FindNearestBarCode(benchmark::State& state) {
    auto& t = fixture().table;
    t.setIndexName(QStringLiteral("I_ASC_F_BAR_CODE"));
    int n = 0;
    for (auto _ : state) {
        t.findNearest({QStringLiteral("38500000%1").arg(n)});
        n = (n + 1) % 100;
    }
    t.setIndexName(QString());
}
BENCHMARK(BM_FindNearestBarCode);

// Register view -> bar-code search -> register view.
static void BM_FilterSwitch(benchmark::State& state) {
    auto& t = fixture().table;
    for (auto _ : state) {
        t.setFilter(QStringLiteral("f_bar_code Like '38500001%'"));
        t.setFilter(QStringLiteral("F_ID_KASE='1'"));
    }
}
BENCHMARK(BM_FilterSwitch)->Unit(benchmark::kMicrosecond);

static void BM_IndexSwitch(benchmark::State& state) {
    auto& t = fixture().table;
    for (auto _ : state) {
        t.setIndexName(QStringLiteral("I_ASC_F_NAZIV_ROBE"));
        t.setIndexName(QStringLiteral("PK_F_ROBA"));
    }
}
BENCHMARK(BM_IndexSwitch)->Unit(benchmark::kMicrosecond);

// "Obrisi sve" on a full article list: one delete per row through the view.
static void BM_DeleteAllRows(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Table t(robaDef());
        t.open();
        fill(t);
        state.ResumeTiming();
        t.first();
        while (!t.isEmpty()) t.deleteRecord();
        t.mergeChangeLog();
    }
}
BENCHMARK(BM_DeleteAllRows)->Unit(benchmark::kMillisecond);

// An answer parser storing one article: locate, edit or append, post.
static void BM_StoreArticleRow(benchmark::State& state) {
    auto& t = fixture().table;
    t.setIndexName(QString());
    int n = 1;
    for (auto _ : state) {
        if (t.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {1, n})) t.edit();
        else t.append();
        t.setFloat(QStringLiteral("F_ID_KASE"), 1);
        t.setFloat(QStringLiteral("F_SIFRA_ROBE"), n);
        t.setString(QStringLiteral("F_NAZIV_ROBE"), QStringLiteral("Procitani artikl"));
        t.setInteger(QStringLiteral("F_NW"), 0);
        t.post();
        n = n % kArticles + 1;
    }
}
BENCHMARK(BM_StoreArticleRow);

BENCHMARK_MAIN();
