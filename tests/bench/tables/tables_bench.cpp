// The article table at the size of a full device list: 12000 articles.
// Each operation has a floor beside it: SQLite alone reading every value of
// the saved file, building the same file (schema, rows, indexes, flushed and
// renamed into place), and a binary search over the sorted keys.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "tables/table.h"
#include "tables/table_file.h"

using namespace kovra;

namespace {

// Also the range that key lookups cycle through: n = n % kArticles + 1 runs 1, 2, … 12000, 1.
constexpr int kArticles = 12000;

// Every fourth article goes to register 2, so 9000 rows are in register 1 and 3000 in register 2;
// n = 4 gives F_ID_KASE 2.
void fill(Table& t) {
    for (int n = 1; n <= kArticles; ++n) {
        t.append();
        t.setFloat(QStringLiteral("F_ID_KASE"), n % 4 == 0 ? 2 : 1);
        t.setFloat(QStringLiteral("F_SIFRA_ROBE"), n);
        // 7919 shares no factor with 100000, so the 12000 bar codes are all different, from
        // 3850000000000 to 3850000099999.
        t.setString(QStringLiteral("F_BAR_CODE"), QString::number(3850000000000LL + (n * 7919) % 100000));
        // The name number is (n * 104729) % 12000, so n = 1 gives "Artikl 8729 naziv" and names
        // are not in key order.
        t.setString(QStringLiteral("F_NAZIV_ROBE"), QStringLiteral("Artikl %1 naziv").arg((n * 104729) % kArticles));
        t.setFloat(QStringLiteral("F_SIFRA_GRUPA"), n % 49 + 1);
        t.setFloat(QStringLiteral("F_SIFRA_POR_STOPE"), n % 4);
        t.setFloat(QStringLiteral("F_CIJENA_ROBE"), (n % 1000) * 1.25);
        t.setInteger(QStringLiteral("F_NW"), n % 2);
        t.post();
    }
}

// Builds the full table once, writes it to a .cds and a .xml file for the load benchmarks, and
// leaves the register 1 filter on, as the program shows it.
struct Fixture {
    // Declared first so it exists before the paths below are built from it.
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

// One table shared by every benchmark and built on the first call, before that benchmark's timed
// loop; the index, filter and rows each benchmark leaves behind carry into the next.
Fixture& fixture() {
    static Fixture f;
    return f;
}

}  // namespace

// A new Table per iteration, so every pass reads the whole file.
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
    // The same path is overwritten each time.
    for (auto _ : state) f.table.save(path);
}
BENCHMARK(BM_SaveSqlite)->Unit(benchmark::kMillisecond);

static void BM_LoadXml(benchmark::State& state) {
    auto& f = fixture();
    // Reads the file through loadTableFile instead of opening a Table.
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
    // The index is cleared again at the end so later benchmarks see no index.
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

// Prefixes run "385000000" to "3850000099" as n goes 0 to 99.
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

// Ends on PK_F_ROBA; later benchmarks that need no index clear it themselves.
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
    // Each pass fills its own table with timing paused, so the shared table stays full.
    for (auto _ : state) {
        state.PauseTiming();
        Table t(robaDef());
        t.open();
        fill(t);
        state.ResumeTiming();
        t.first();
        while (!t.isEmpty()) t.deleteRecord();
        // Table t is destroyed at the closing brace, while timing runs, so its teardown counts
        // too.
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

namespace {

// Every value of the saved file, as SQLite hands it out, and the statements
// that made its schema.
struct RawTable {
    // The CREATE statements, the table's first.
    std::vector<std::string> schema;
    std::vector<std::vector<std::variant<double, std::string>>> rows;
    // The INSERT text with one placeholder per column.
    std::string insert;
};

// Read once from the saved .cds file and kept, so the save floor times only the writing.
RawTable& rawTable() {
    static RawTable raw = [] {
        RawTable r;
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(fixture().cds).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        // The table first, then its indexes.
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY type='index'", -1, &s,
                           nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            r.schema.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        sqlite3_prepare_v2(db, "SELECT * FROM f_roba", -1, &s, nullptr);
        // The column count is known after prepare, before any step.
        const int n = sqlite3_column_count(s);
        // n columns give n placeholders: 3 columns give "(?,?,?)".
        r.insert = "INSERT INTO f_roba VALUES (?";
        for (int i = 1; i < n; ++i) r.insert += ",?";
        r.insert += ")";
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto& row = r.rows.emplace_back();
            for (int i = 0; i < n; ++i) {
                // Text keeps its byte length; every other type is read as a double, and NULL
                // becomes 0.0.
                if (sqlite3_column_type(s, i) == SQLITE_TEXT)
                    row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                                 size_t(sqlite3_column_bytes(s, i))));
                else
                    row.emplace_back(sqlite3_column_double(s, i));
            }
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
        return r;
    }();
    return raw;
}

}  // namespace

static void BM_LoadSqliteFloor(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(fixture().cds);
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM f_roba", -1, &s, nullptr);
        const int n = sqlite3_column_count(s);
        // Counts text bytes plus one per number, and is kept alive so the reads are not dropped.
        size_t values = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                if (sqlite3_column_type(s, i) == SQLITE_TEXT) {
                    benchmark::DoNotOptimize(sqlite3_column_text(s, i));
                    values += size_t(sqlite3_column_bytes(s, i));
                } else {
                    benchmark::DoNotOptimize(sqlite3_column_double(s, i));
                    ++values;
                }
            }
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_LoadSqliteFloor)->Unit(benchmark::kMillisecond);

static void BM_SaveSqliteFloor(benchmark::State& state) {
    const RawTable& raw = rawTable();
    const QByteArray target = QFile::encodeName(fixture().dir.filePath(QStringLiteral("floor.cds")));
    const QByteArray temp = target + ".saving";
    for (auto _ : state) {
        ::unlink(temp.constData());
        sqlite3* db = nullptr;
        sqlite3_open_v2(temp.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        // No journal and no sync, one transaction for the whole build.
        sqlite3_exec(db,
                     "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE; "
                     "PRAGMA temp_store=MEMORY; PRAGMA cache_size=-32768; BEGIN",
                     nullptr, nullptr, nullptr);
        // The first statement is the CREATE TABLE because the query sorts type='index' false
        // before true.
        sqlite3_exec(db, raw.schema.front().c_str(), nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, raw.insert.c_str(), -1, &ins, nullptr);
        for (const auto& row : raw.rows) {
            for (size_t i = 0; i < row.size(); ++i) {
                if (const auto* text = std::get_if<std::string>(&row[i]))
                    sqlite3_bind_text(ins, int(i + 1), text->data(), int(text->size()), SQLITE_STATIC);
                else
                    sqlite3_bind_double(ins, int(i + 1), std::get<double>(row[i]));
            }
            sqlite3_step(ins);
            // Every column is bound again for each row, so the reset statement carries no old
            // values.
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        // Indexes are built after all rows are in, as one pass each.
        for (size_t i = 1; i < raw.schema.size(); ++i) sqlite3_exec(db, raw.schema[i].c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // With synchronous off, this fsync is what puts the file on disk before the rename.
        FILE* f = std::fopen(temp.constData(), "rb");
        ::fsync(fileno(f));
        std::fclose(f);
        // The rename replaces the previous pass's file in one step.
        std::rename(temp.constData(), target.constData());
    }
    state.counters["rows"] = double(raw.rows.size());
}
BENCHMARK(BM_SaveSqliteFloor)->Unit(benchmark::kMillisecond);

// A binary search over the sorted (register, number) keys.
static void BM_LocateFloor(benchmark::State& state) {
    std::vector<std::pair<int, int>> keys;
    // Sorted, the 9000 register 1 keys come before the 3000 register 2 keys.
    for (int n = 1; n <= kArticles; ++n) keys.emplace_back(n % 4 == 0 ? 2 : 1, n);
    std::sort(keys.begin(), keys.end());
    int n = 1;
    for (auto _ : state) {
        // Searches for the same keys as BM_LocateByKey, so the same quarter misses.
        benchmark::DoNotOptimize(std::binary_search(keys.begin(), keys.end(), std::pair<int, int>(1, n)));
        n = n % kArticles + 1;
    }
}
BENCHMARK(BM_LocateFloor);

BENCHMARK_MAIN();
