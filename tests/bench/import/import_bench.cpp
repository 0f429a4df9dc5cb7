// The article import of a 12000-row source of every kind into f_roba, the
// table's save included, beside the floor of each kind: reading the same
// file with its library alone, every value touched once. The Access source
// is the largest table of the shared sample database (no tool here writes an
// .mdb); every other source is made here.
#include <benchmark/benchmark.h>
#include <freexl.h>
#include <ibase.h>
#include <mdbtools.h>
#include <shapefil.h>
#include <zip.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <pugixml.hpp>

#include "bench/link/null_ui.h"
#include "unit/import_dbf/dbf_writer.h"
#include "import/access_source.h"
#include "import/article_rows.h"
#include "import/dbf_source.h"
#include "import/firebird_source.h"
#include "import/sheet_source.h"
#include "import/text_source.h"
#include "import/word_source.h"
#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "tables/tables.h"

namespace {

// The row count of every source that is made here. The text file adds one header line, so it holds
// kRows + 1 lines.
constexpr int kRows = 12000;

// The header names of the made sources, in the order cell() fills columns 0 to 5; ownPairs maps
// them by index onto the f_roba fields.
const QStringList kColumns = {QStringLiteral("SIFRA"), QStringLiteral("NAZIV"), QStringLiteral("BARKOD"),
                              QStringLiteral("GRUPA"), QStringLiteral("POREZ"), QStringLiteral("CIJENA")};

// Gives one cell's value, fixed by row and column, so every made source holds the same data. Row
// 9, for example, gives 9, "Artikl broj 9 čšž", 3870000000009, group 2, rate 1 and price "9.25".
QString cell(int row, int column) {
    switch (column) {
    case 0: return QString::number(row);
    case 1: return QStringLiteral("Artikl broj %1 čšž").arg(row);
    case 2: return QString::number(3870000000000LL + row);
    case 3: return QString::number(1 + row % 8);
    case 4: return QString::number(row % 4);
    // Column 5 and any other index fall through to the price, which always ends in .25 after row %
    // 1000.
    default: return QStringLiteral("%1.25").arg(row % 1000);
    }
}

// Runs a program, writes input to its standard input and then closes that input, so a program that
// reads to end of input can finish. It returns true only if the program started, ended within
// 600000 ms and exited with code 0; on failure it prints the program's error output.
bool run(const QString& program, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted()) return false;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Every source, made once for all benchmarks.
struct Sources {
    // Every made file lives in dir, which is removed when the static Sources is destroyed at exit.
    QTemporaryDir dir;
    QString text, dbf, firebird, docx, xls, xlsx;
    // The Access source is not made here but read from the path that KOVRA_NWIND gives, table
    // "Order Details".
    QString mdb = QStringLiteral(KOVRA_NWIND);
    QString mdbTable = QStringLiteral("Order Details");
    // ok stays true only if every step succeeded. Each step is written as run(...) && ok, so run
    // is called first and later tools still run after an earlier one fails.
    bool ok = true;

    Sources() {
        // The Firebird lock and temporary folders are pointed into dir before isql-fb runs, so the
        // engine's files land inside the temporary folder.
        qputenv("FIREBIRD_LOCK", dir.filePath(QStringLiteral("fblock")).toLocal8Bit());
        qputenv("FIREBIRD_TMP", dir.path().toLocal8Bit());
        text = dir.filePath(QStringLiteral("artikli.txt"));
        QFile t(text);
        // ok starts out as whether the text file could be opened for writing.
        ok = t.open(QIODevice::WriteOnly);
        // The text source is tab-separated UTF-8 with CRLF line ends and the header line first.
        QByteArray bytes = kColumns.join(u'\t').toUtf8() + "\r\n";
        for (int r = 1; r <= kRows; ++r) {
            QStringList v;
            for (int c = 0; c < 6; ++c) v << cell(r, c);
            bytes += v.join(u'\t').toUtf8() + "\r\n";
        }
        t.write(bytes);
        t.close();

        dbf = dir.filePath(QStringLiteral("artikli.dbf"));
        kovra::fixtures::writeArticleDbf(dbf, kRows);

        firebird = dir.filePath(QStringLiteral("artikli.fdb"));
        // The script creates the database and a six-column table, then fills kRows rows in one
        // EXECUTE BLOCK loop with the same values cell() gives, and commits. SET TERM switches the
        // statement terminator to ^, so the semicolons inside the block do not end the statement
        // early.
        const QByteArray script =
            "CREATE DATABASE '" + firebird.toUtf8() +
            "' USER 'SYSDBA' PASSWORD 'masterkey' DEFAULT CHARACTER SET UTF8;\n"
            "CREATE TABLE ARTIKLI (SIFRA INTEGER, NAZIV VARCHAR(40), BARKOD VARCHAR(20), GRUPA INTEGER,"
            " POREZ INTEGER, CIJENA NUMERIC(15,2));\n"
            "SET TERM ^ ;\n"
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " +
            QByteArray::number(kRows) +
            ") DO BEGIN INSERT INTO ARTIKLI VALUES (:I, 'Artikl broj ' || :I || ' čšž', 3870000000000 + :I,"
            " 1 + MOD(:I, 8), MOD(:I, 4), MOD(:I, 1000) + 0.25); I = I + 1; END END^\n"
            "SET TERM ; ^\nCOMMIT;\n";
        // The script is fed to isql-fb on standard input, with UTF8 as the connection character
        // set so the č, š and ž arrive intact.
        ok = run(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8")},
                 script) && ok;

        const QString fixtures = QStringLiteral(KOVRA_SOURCE_DIR "/tests/fixtures/");
        docx = dir.filePath(QStringLiteral("artikli.docx"));
        xls = dir.filePath(QStringLiteral("artikli.xls"));
        xlsx = dir.filePath(QStringLiteral("artikli.xlsx"));
        const QString python = QStringLiteral("/usr/bin/python3");
        // Each Python generator gets the row count and the output path. The xls and xlsx calls to
        // make_sheet.py differ only in the path.
        ok = run(python, {fixtures + QStringLiteral("make_docx.py"), QString::number(kRows), docx}) && ok;
        ok = run(python, {fixtures + QStringLiteral("make_sheet.py"), QString::number(kRows), xls}) && ok;
        ok = run(python, {fixtures + QStringLiteral("make_sheet.py"), QString::number(kRows), xlsx}) && ok;
    }
};

// This function-local static is built on the first call, which main makes before any timing; later
// calls return the same files.
Sources& sources() {
    static Sources s;
    return s;
}

// --- the import: a fresh program folder per run, the save included ---------

// Keeps what the import showed last, to say why a run failed.
struct MessageUi : NullUi {
    // Holds only the latest message, since each call overwrites it.
    QString last;
    void message(const QString& text) override { last = text; }
};

using Open = std::function<std::unique_ptr<kovra::SourceReader>(const Sources&)>;

// Each iteration builds a fresh program folder of empty table files and opens it while timing is
// paused. Only opening the source, the import and its save are measured, and every import starts
// from an empty f_roba.
void importKind(benchmark::State& state, const Open& open, const QList<kovra::ColumnPair>& pairs,
                bool autoNumber = false) {
    Sources& src = sources();
    // If any source could not be made, every import benchmark reports an error instead of running.
    if (!src.ok) {
        state.SkipWithError("the sources could not be made");
        return;
    }
    int imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        kovra::createEmptyTableFiles(home.path());
        kovra::Session s;
        MessageUi ui;
        kovra::RealClock clock;
        kovra::Settings settings(home.path());
        kovra::ActivityLog log(settings, clock, home.path());
        kovra::Tables db(settings);
        // The App gets nullptr for both the port and the link, so the import runs with no device
        // attached.
        kovra::App app{s, ui, clock, settings, log, nullptr, &db, home.path(), nullptr};
        db.OtvoriBazuPodataka(home.path(), ui);
        state.ResumeTiming();
        // The reader is opened inside the timed part, so the cost of opening the source counts.
        const auto reader = open(src);
        kovra::ArticleImportOptions options;
        options.autoNumber = autoNumber;
        if (!kovra::importArticleRows(app, *reader, pairs, options, 1, QStringLiteral("bench")))
            state.SkipWithError(("the import failed: " + ui.last.toStdString()).c_str());
        // Because the tables start empty each time, recordCount after the import equals the rows
        // it stored; the counter reports the last iteration's value.
        imported = db.f_roba.recordCount();
    }
    state.counters["rows"] = imported;
}

// Pairs source column c with target field c. Only the bar-code source name can differ, because the
// Word source titles that column "BAR KOD".
QList<kovra::ColumnPair> ownPairs(const QString& barCode = QStringLiteral("BARKOD")) {
    const QStringList targets = {QStringLiteral("F_SIFRA_ROBE"),  QStringLiteral("F_NAZIV_ROBE"),
                                 QStringLiteral("F_BAR_CODE"),    QStringLiteral("F_SIFRA_GRUPA"),
                                 QStringLiteral("F_SIFRA_POR_STOPE"), QStringLiteral("F_CIJENA_ROBE")};
    QList<kovra::ColumnPair> pairs;
    for (int c = 0; c < 6; ++c) pairs.append({c == 2 ? barCode : kColumns[c], targets[c]});
    return pairs;
}

// Order Details has five columns and repeats its order numbers: the article
// numbers come from the row's ordinal.
QList<kovra::ColumnPair> mdbPairs() {
    // Five pairs only, with no name column.
    return {{QStringLiteral("OrderID"), QStringLiteral("F_SIFRA_ROBE")},
            {QStringLiteral("ProductID"), QStringLiteral("F_SIFRA_GRUPA")},
            {QStringLiteral("Quantity"), QStringLiteral("F_BAR_CODE")},
            {QStringLiteral("Discount"), QStringLiteral("F_SIFRA_POR_STOPE")},
            {QStringLiteral("UnitPrice"), QStringLiteral("F_CIJENA_ROBE")}};
}

void BM_ImportText(benchmark::State& state) {
    importKind(state, [](const Sources& s) { return kovra::openTextSource(s.text, u'\t'); }, ownPairs());
}
void BM_ImportDbf(benchmark::State& state) {
    importKind(state, [](const Sources& s) { return kovra::openDbfSource(s.dbf); }, ownPairs());
}
void BM_ImportMdb(benchmark::State& state) {
    // This is the only import that passes autoNumber as true.
    importKind(state, [](const Sources& s) { return kovra::openAccessSource(s.mdb, {}, s.mdbTable); }, mdbPairs(),
               true);
}
void BM_ImportFirebird(benchmark::State& state) {
    importKind(state, [](const Sources& s) { return kovra::openFirebirdSource(s.firebird, QStringLiteral("ARTIKLI")); },
               ownPairs());
}
void BM_ImportDocx(benchmark::State& state) {
    importKind(state, [](const Sources& s) { return kovra::openWordSource(s.docx); }, ownPairs(QStringLiteral("BAR KOD")));
}
void BM_ImportXls(benchmark::State& state) {
    importKind(state, [](const Sources& s) { return kovra::openSheetSource(s.xls, QStringLiteral("Roba")); },
               ownPairs());
}
void BM_ImportXlsx(benchmark::State& state) {
    importKind(state, [](const Sources& s) { return kovra::openSheetSource(s.xlsx, QStringLiteral("Roba")); },
               ownPairs());
}

// --- our readers alone: every row through SourceReader, no table ---------

void readKind(benchmark::State& state, const Open& open) {
    // Opens a reader each iteration and pulls rows until next() returns false, reusing one values
    // list. DoNotOptimize keeps the row count from being optimized away.
    for (auto _ : state) {
        const auto reader = open(sources());
        QStringList values;
        int rows = 0;
        while (reader->next(values)) ++rows;
        benchmark::DoNotOptimize(rows);
    }
}

void BM_ReadText(benchmark::State& state) {
    readKind(state, [](const Sources& s) { return kovra::openTextSource(s.text, u'\t'); });
}
void BM_ReadDbf(benchmark::State& state) {
    readKind(state, [](const Sources& s) { return kovra::openDbfSource(s.dbf); });
}
void BM_ReadMdb(benchmark::State& state) {
    readKind(state, [](const Sources& s) { return kovra::openAccessSource(s.mdb, {}, s.mdbTable); });
}
void BM_ReadFirebird(benchmark::State& state) {
    readKind(state, [](const Sources& s) { return kovra::openFirebirdSource(s.firebird, QStringLiteral("ARTIKLI")); });
}
void BM_ReadDocx(benchmark::State& state) {
    readKind(state, [](const Sources& s) { return kovra::openWordSource(s.docx); });
}
void BM_ReadXls(benchmark::State& state) {
    readKind(state, [](const Sources& s) { return kovra::openSheetSource(s.xls, QStringLiteral("Roba")); });
}
void BM_ReadXlsx(benchmark::State& state) {
    readKind(state, [](const Sources& s) { return kovra::openSheetSource(s.xlsx, QStringLiteral("Roba")); });
}

// --- the floors: each library alone ------------------------------------------

void BM_FloorText(benchmark::State& state) {
    // Reads the whole file, decodes it as UTF-8, splits it on newlines and splits each line on
    // tabs. The empty piece after the last line end still counts as one field, so 12001 lines of 6
    // fields give 72007.
    for (auto _ : state) {
        QFile f(sources().text);
        f.open(QIODevice::ReadOnly);
        const QString all = QString::fromUtf8(f.readAll());
        qsizetype fields = 0;
        for (const QStringView line : QStringView(all).split(u'\n')) fields += line.split(u'\t').size();
        benchmark::DoNotOptimize(fields);
    }
}

// Reads every field of every record as a string and sums their lengths, so each value is touched
// once.
void BM_FloorDbf(benchmark::State& state) {
    for (auto _ : state) {
        DBFHandle h = DBFOpen(sources().dbf.toLocal8Bit().constData(), "rb");
        const int records = DBFGetRecordCount(h), fields = DBFGetFieldCount(h);
        size_t bytes = 0;
        for (int r = 0; r < records; ++r)
            for (int c = 0; c < fields; ++c) bytes += strlen(DBFReadStringAttribute(h, r, c));
        DBFClose(h);
        benchmark::DoNotOptimize(bytes);
    }
}

// Opens the database, reads its table catalog, finds Order Details and reads its columns. It binds
// one buffer per column, then fetches every row into those buffers.
void BM_FloorMdb(benchmark::State& state) {
    for (auto _ : state) {
        MdbHandle* mdb = mdb_open(sources().mdb.toLocal8Bit().constData(), MDB_NOFLAGS);
        mdb_read_catalog(mdb, MDB_TABLE);
        MdbTableDef* table = mdb_read_table_by_name(mdb, const_cast<char*>("Order Details"), MDB_TABLE);
        mdb_read_columns(table);
        mdb_rewind_table(table);
        std::vector<std::vector<char>> values(table->num_cols, std::vector<char>(MDB_BIND_SIZE));
        std::vector<int> lengths(table->num_cols);
        // Columns are bound from 1, hence c + 1, and each column gets its own buffer of
        // MDB_BIND_SIZE bytes and a length slot.
        for (unsigned c = 0; c < table->num_cols; ++c) mdb_bind_column(table, int(c) + 1, values[c].data(), &lengths[c]);
        size_t rows = 0;
        while (mdb_fetch_row(table)) ++rows;
        mdb_free_tabledef(table);
        mdb_close(mdb);
        benchmark::DoNotOptimize(rows);
    }
}

// Attaches, starts a transaction and prepares SELECT * in dialect 3 into a descriptor for six
// columns. It then gives each column a buffer and a null indicator, executes, and fetches until
// isc_dsql_fetch stops returning 0. Last, it frees the statement, commits and detaches.
void BM_FloorFirebird(benchmark::State& state) {
    for (auto _ : state) {
        ISC_STATUS_ARRAY status;
        isc_db_handle db = 0;
        isc_tr_handle tr = 0;
        isc_stmt_handle stmt = 0;
        const QByteArray path = sources().firebird.toLocal8Bit();
        const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A'};
        // A failed attach ends the benchmark with an error before any other handle is used.
        if (isc_attach_database(status, 0, path.constData(), &db, short(sizeof dpb), dpb)) {
            state.SkipWithError("attach failed");
            return;
        }
        isc_start_transaction(status, &tr, 1, &db, 0, nullptr);
        isc_dsql_allocate_statement(status, &db, &stmt);
        // XSQLDA_LENGTH(6) makes room for six sqlvar entries. sqln tells the prepare how many it
        // may fill, and sqld afterwards tells how many it did.
        std::vector<char> da(XSQLDA_LENGTH(6));
        auto* out = reinterpret_cast<XSQLDA*>(da.data());
        out->version = SQLDA_VERSION1;
        out->sqln = 6;
        isc_dsql_prepare(status, &tr, &stmt, 0, "SELECT * FROM ARTIKLI", 3, out);
        std::vector<std::vector<char>> buffers(6);
        std::vector<short> nulls(6);
        for (int i = 0; i < out->sqld; ++i) {
            // Two bytes more than sqllen leave room for the length that comes before VARCHAR data.
            buffers[i].resize(size_t(out->sqlvar[i].sqllen) + 2);
            out->sqlvar[i].sqldata = buffers[i].data();
            out->sqlvar[i].sqlind = &nulls[i];
        }
        isc_dsql_execute(status, &tr, &stmt, 3, nullptr);
        size_t rows = 0;
        while (isc_dsql_fetch(status, &stmt, 3, out) == 0) ++rows;
        isc_dsql_free_statement(status, &stmt, DSQL_drop);
        isc_commit_transaction(status, &tr);
        isc_detach_database(status, &db);
        benchmark::DoNotOptimize(rows);
    }
}

// One zip entry read whole.
QByteArray zipEntry(const QString& file, const char* name) {
    // Opens the archive read-only, takes the named entry's size from zip_stat and reads the entry
    // whole into a buffer of that size. A missing archive or entry gives an empty array.
    int error = 0;
    zip_t* z = zip_open(file.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    zip_stat_t st;
    if (!z || zip_stat(z, name, 0, &st) != 0) {
        if (z) zip_close(z);
        return {};
    }
    QByteArray bytes(qsizetype(st.size), '\0');
    zip_file_t* f = zip_fopen(z, name, 0);
    zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    zip_close(z);
    return bytes;
}

// Parses the document XML and sums the text length of every w:t node under the table that the
// XPath selects.
void BM_FloorDocx(benchmark::State& state) {
    for (auto _ : state) {
        const QByteArray xml = zipEntry(sources().docx, "word/document.xml");
        pugi::xml_document doc;
        doc.load_buffer(xml.constData(), size_t(xml.size()));
        size_t chars = 0;
        for (const pugi::xpath_node& t : doc.select_nodes("//w:tbl[1]//w:t"))
            chars += strlen(t.node().child_value());
        benchmark::DoNotOptimize(chars);
    }
}

// Loads the shared strings and the first sheet, then walks every c cell of every row. The
// comparison binds looser than the addition, so each cell adds 1 when its v text or its is/t text
// is non-empty, and 0 otherwise.
void BM_FloorXlsx(benchmark::State& state) {
    for (auto _ : state) {
        const QByteArray strings = zipEntry(sources().xlsx, "xl/sharedStrings.xml");
        const QByteArray sheet = zipEntry(sources().xlsx, "xl/worksheets/sheet1.xml");
        pugi::xml_document s, d;
        s.load_buffer(strings.constData(), size_t(strings.size()));
        d.load_buffer(sheet.constData(), size_t(sheet.size()));
        size_t cells = 0;
        for (pugi::xml_node row : d.child("worksheet").child("sheetData").children("row"))
            for (pugi::xml_node c : row.children("c"))
                cells += strlen(c.child("v").child_value()) + strlen(c.child("is").child("t").child_value()) > 0;
        benchmark::DoNotOptimize(cells);
    }
}

// Opens the workbook, selects sheet 0, reads its dimensions and asks for every cell. It counts the
// cells that read without error and are not empty.
void BM_FloorXls(benchmark::State& state) {
    for (auto _ : state) {
        const void* handle = nullptr;
        freexl_open(sources().xls.toLocal8Bit().constData(), &handle);
        freexl_select_active_worksheet(handle, 0);
        unsigned int rows = 0;
        unsigned short columns = 0;
        freexl_worksheet_dimensions(handle, &rows, &columns);
        size_t cells = 0;
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, c, &v) == FREEXL_OK && v.type != FREEXL_CELL_NULL) ++cells;
            }
        freexl_close(handle);
        benchmark::DoNotOptimize(cells);
    }
}

}  // namespace

// Registered kind by kind, floor first, then the reader, then the import, so the three results for
// each kind print together.
BENCHMARK(BM_FloorText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorDbf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDbf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportDbf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorMdb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMdb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportMdb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFirebird)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFirebird)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportFirebird)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorDocx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDocx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportDocx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorXls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Created before sources() and the benchmarks, so the Qt file, folder and process classes run
    // inside an application.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Every kind's 12000-row source is written before the first timing, so
    // that no benchmark counts the writing of the files.
    sources();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
