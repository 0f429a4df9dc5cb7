/*
 * Tests the table-file layer: saveTableFile and loadTableFile in the SQLite ".cds" form and the
 * XML form, which isXmlTableFile chooses from the extension in any case, createEmptyTableFiles,
 * the error texts for bad files, saves built in a temporary file of their own, and what
 * Table::close writes. Files are also made and read outside the code under test, through the
 * sqlite3 C library and the sqlite3 command-line shell, so each format is checked against SQLite
 * itself. Every failure case also checks that the file on disk keeps its bytes and that no stray
 * file is left in the folder.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include "shell/errors.h"
#include "support/temp_folder.h"
#include "tables/table.h"
#include "tables/table_file.h"
#include "tables/tables.h"

using namespace kovra;

namespace {

// The rows test exact round trips: quotes, angle brackets and & in a name, Cyrillic text, 0.1 +
// 0.2 (not exactly 0.3), -1e300, an empty bar code, a null name and a negative integer. The keys
// are appended out of order (2 before 1).
void fill(Table& t) {
    const struct {
        double reg, number;
        const char* bar;
        QString name;
        double price;
        int nw;
    } rows[] = {
        {1, 2, "3850002", QStringLiteral("Čokolada \"mliječna\" <100g> & 'x'"), 2.675, 1},
        {1, 1, "0", QStringLiteral("Жито"), 0.1 + 0.2, 0},
        {2, 1, "", QString(), -1e300, -7},
    };
    for (const auto& r : rows) {
        t.append();
        t.setFloat(QStringLiteral("F_ID_KASE"), r.reg);
        t.setFloat(QStringLiteral("F_SIFRA_ROBE"), r.number);
        t.setString(QStringLiteral("F_BAR_CODE"), QString::fromLatin1(r.bar));
        t.setString(QStringLiteral("F_NAZIV_ROBE"), r.name);
        t.setFloat(QStringLiteral("F_CIJENA_ROBE"), r.price);
        t.setInteger(QStringLiteral("F_NW"), r.nw);
        t.post();
    }
}

// Copies the rows so the comparison does not rest on pointers into the table.
std::vector<Row> rowsOf(Table& t) {
    std::vector<Row> out;
    for (const Row* r : t.allRows()) out.push_back(*r);
    return out;
}

// Every name in the folder, sorted.
QStringList listing(const test::TempFolder& folder) {
    // Hidden and System are listed as well, so a leftover temporary or journal file of any kind
    // shows up in the comparisons.
    QStringList names = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Runs the sqlite3 shell on the file with one command and returns its trimmed standard output;
// standard error is dropped, so a failing command reads as empty text. It waits up to 30 seconds.
QString sqlite3Shell(const QString& file, const QString& sql) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

// The same rows are saved under three names; "F_ROBA.XML" checks that the extension is matched in
// any case.
TEST(TableFile, RoundTripsBothFormsExactly) {
    test::TempFolder folder;
    Table t(robaDef());
    t.open();
    fill(t);
    for (const char* name : {"f_roba.cds", "f_roba.xml", "F_ROBA.XML"}) {
        const QString path = folder.file(QString::fromLatin1(name));
        t.save(path);
        EXPECT_EQ(isXmlTableFile(path), QByteArray(name).toLower().endsWith(".xml"));
        const std::vector<Row> back = loadTableFile(robaDef(), path);
        EXPECT_EQ(back, rowsOf(t)) << name;  // doubles bit for bit, texts unchanged
    }
    // The ".xml" file is saved as XML text, not as a database.
    EXPECT_TRUE(folder.read(QStringLiteral("f_roba.xml")).startsWith("<?xml"));
    // Nothing but the saved files stays behind.
    EXPECT_EQ(listing(folder), (QStringList{QStringLiteral("F_ROBA.XML"), QStringLiteral("f_roba.cds"),
                                            QStringLiteral("f_roba.xml")}));
}

// Skipped where no sqlite3 shell is installed; the rest needs it to read and write the files.
TEST(TableFile, EveryEmptyFileOpensInTheSqliteShell) {
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) GTEST_SKIP() << "no sqlite3 shell";
    test::TempFolder folder;
    const QStringList created = createEmptyTableFiles(folder.path());
    ASSERT_EQ(created.size(), 7);
    for (const TableDef* def : codeListDefs()) {
        const QString file = folder.file(def->fileName);
        // ".tables" printing only def->name shows each file holds that one table and nothing else.
        EXPECT_EQ(sqlite3Shell(file, QStringLiteral(".tables")), def->name);
        const QString schema = sqlite3Shell(file, QStringLiteral(".schema"));
        for (const IndexDef& ix : def->indexes) EXPECT_TRUE(schema.contains(ix.name)) << ix.name.toStdString();
        EXPECT_TRUE(schema.contains(QStringLiteral("\"F_ID_KASE\" DOUBLE")));
    }
    // Rows written by us read in the shell, and the shell's rows read in us.
    Table t(robaDef());
    // With a file name set, close writes the filled rows to it.
    t.setFileName(folder.file(QStringLiteral("f_roba.cds")));
    t.open();
    fill(t);
    t.close();
    const QString file = folder.file(QStringLiteral("f_roba.cds"));
    EXPECT_EQ(sqlite3Shell(file, QStringLiteral("SELECT F_BAR_CODE FROM f_roba WHERE F_SIFRA_ROBE=2")),
              QStringLiteral("3850002"));
    // The shell's row leaves the columns it does not name NULL; reopening must still load it, and
    // locate finds it by the two key fields with the values 1 and 9.
    sqlite3Shell(file, QStringLiteral("INSERT INTO f_roba (F_ID_KASE, F_SIFRA_ROBE, F_NAZIV_ROBE) VALUES (1, 9, 'iz shella')"));
    t.open();
    ASSERT_TRUE(t.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {1, 9}));
    EXPECT_EQ(t.asString(QStringLiteral("F_NAZIV_ROBE")), QStringLiteral("iz shella"));
    // Creating again leaves existing files alone.
    EXPECT_TRUE(createEmptyTableFiles(folder.path()).isEmpty());
    t.close();
    // 3 rows from fill plus the shell's row; close after an unchanged reopen does not write over
    // the file.
    EXPECT_EQ(loadTableFile(robaDef(), file).size(), 4u);
}

// Bad table files are load errors naming the file; the file stays as it was.
TEST(TableFile, BadFilesAreClearErrorsAndStayUntouched) {
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("f_roba.cds"));
    // The file is removed first so sqlite3_open makes a new database holding only what the
    // statement creates; return codes are ignored, and a bad statement shows as a mismatched error
    // text.
    auto viaSql = [&](const char* sql) {
        QFile::remove(path);
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    // The ten columns, with their types and widths, that a good f_roba file has; each case below
    // alters one part of this.
    const QString good = "\"F_ID_KASE\" DOUBLE,\"F_SIFRA_ROBE\" DOUBLE,\"F_BAR_CODE\" VARCHAR(14),"
                         "\"F_NAZIV_ROBE\" VARCHAR(32),\"F_SIFRA_GRUPA\" DOUBLE,\"F_SIFRA_POR_STOPE\" DOUBLE,"
                         "\"F_CIJENA_ROBE\" DOUBLE,\"F_KOLICINA\" DOUBLE,\"F_NW\" INTEGER,\"F_ID\" VARCHAR(14)";
    struct Case {
        std::function<void()> make;
        const char* expected;  // part of the error text
    };
    const QByteArray create = ("CREATE TABLE f_roba (" + good + ");").toUtf8();
    // An empty file opens as a database with no tables, hence "no table f_roba". 4294967296 is
    // 2^32, one more than a 32-bit integer holds, and x'00ff' is a blob, not text. 1e999 overflows
    // to infinity in SQLite, and the text '1e999' in a DOUBLE column becomes a real through column
    // affinity, so both load as inf.
    const Case cases[] = {
        {[&] { folder.write(QStringLiteral("f_roba.cds"), "this is no database at all, just some text........"); },
         "file is not a database"},
        {[&] { folder.write(QStringLiteral("f_roba.cds"), QByteArray()); }, "no table f_roba"},
        {[&] { viaSql("CREATE TABLE f_kupci (a);"); }, "no table f_roba"},
        {[&] { viaSql("CREATE TABLE f_roba (F_ID_KASE DOUBLE, F_SIFRA_ROBE DOUBLE);"); }, "has 2 columns, expected 10"},
        {[&] { viaSql(QString(create).replace(QStringLiteral("VARCHAR(32)"), QStringLiteral("VARCHAR(40)")).toUtf8()); },
         "column F_NAZIV_ROBE is VARCHAR(40), expected VARCHAR(32)"},
        {[&] { viaSql(QString(create).replace(QStringLiteral("\"F_ID\""), QStringLiteral("\"F_IDX\"")).toUtf8()); },
         "unexpected column F_IDX"},
        {[&] { viaSql(create + "INSERT INTO f_roba (F_SIFRA_ROBE) VALUES ('dvanaest');"); },
         "row 1: column F_SIFRA_ROBE holds no number"},
        {[&] { viaSql(create + "INSERT INTO f_roba (F_NW) VALUES (4294967296);"); },
         "row 1: column F_NW holds no 32-bit integer"},
        {[&] { viaSql(create + "INSERT INTO f_roba (F_NAZIV_ROBE) VALUES (x'00ff');"); },
         "row 1: column F_NAZIV_ROBE holds no text"},
        // SQLite stores infinities (it turns NaN into NULL); no table holds one.
        {[&] { viaSql(create + "INSERT INTO f_roba (F_SIFRA_ROBE) VALUES (1);"
                               "INSERT INTO f_roba (F_SIFRA_ROBE, F_CIJENA_ROBE) VALUES (2, 1e999);"); },
         "row 2: column F_CIJENA_ROBE holds inf, no finite number"},
        {[&] { viaSql(create + "INSERT INTO f_roba (F_SIFRA_ROBE) VALUES (-1e999);"); },
         "row 1: column F_SIFRA_ROBE holds -inf, no finite number"},
        {[&] { viaSql(create + "INSERT INTO f_roba (F_KOLICINA) VALUES ('1e999');"); },
         "row 1: column F_KOLICINA holds inf, no finite number"},
        {[&] { viaSql(create + "INSERT INTO f_roba (F_NW) VALUES (1e999);"); },
         "row 1: column F_NW holds inf, no finite number"},
    };
    for (const Case& c : cases) {
        c.make();
        // The snapshot comes after make, so the check below is that loading left the file alone.
        const QByteArray before = folder.read(QStringLiteral("f_roba.cds"));
        try {
            loadTableFile(robaDef(), path);
            ADD_FAILURE() << c.expected;
        } catch (const Error& e) {
            // The error starts with the file's base name and a colon, not the full path.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("f_roba.cds: "))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromLatin1(c.expected))) << e.text().toStdString();
        }
        // A table that fails to open stays closed, the file as it was.
        Table t(robaDef());
        t.setFileName(path);
        // A failed open throws, and the table stays inactive.
        EXPECT_THROW(t.open(), Error);
        EXPECT_FALSE(t.active());
        EXPECT_EQ(folder.read(QStringLiteral("f_roba.cds")), before) << c.expected;
    }
}

// tableFromXml parses bytes already in memory; the path "/p/..." does not exist and serves only to
// name the file, so the message starts with its base name.
TEST(TableFile, BadXmlIsAClearError) {
    // A goods-group packet with the right columns and the given rows.
    const auto withRows = [](const QByteArray& rows) {
        return "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"F_ID_KASE\" fieldtype=\"r8\"/>"
               "<FIELD attrname=\"F_SIFRA_GRUPA\" fieldtype=\"r8\"/><FIELD attrname=\"F_NAZIV_GRUPA\" "
               "fieldtype=\"string\" WIDTH=\"32\"/></FIELDS></METADATA><ROWDATA>" +
               rows + "</ROWDATA></DATAPACKET>";
    };
    struct Case {
        QByteArray xml;
        const char* expected;
    };
    // In turn: a broken document, a wrong root element, one column of three, a width of 30 where
    // 32 is expected, and values that are no number. "nan", "inf", "-INF" and "1e999" can parse as
    // doubles but are still refused, with the raw text quoted in the message.
    const Case cases[] = {
        {"<DATAPACKET", "not an XML data packet"},
        {"<OTHER/>", "no DATAPACKET element"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"F_ID_KASE\" fieldtype=\"r8\"/></FIELDS></METADATA></DATAPACKET>",
         "has 1 columns, expected 3"},
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"F_ID_KASE\" fieldtype=\"r8\"/>"
         "<FIELD attrname=\"F_SIFRA_GRUPA\" fieldtype=\"r8\"/><FIELD attrname=\"F_NAZIV_GRUPA\" fieldtype=\"string\" WIDTH=\"30\"/>"
         "</FIELDS></METADATA></DATAPACKET>",
         "column F_NAZIV_GRUPA has the wrong type or width"},
        {withRows("<ROW F_ID_KASE=\"1\" F_SIFRA_GRUPA=\"x\"/>"), "row 1: column F_SIFRA_GRUPA holds 'x', no number"},
        // NaN and infinity read as numbers but no table holds them.
        {withRows("<ROW F_ID_KASE=\"1\"/><ROW F_SIFRA_GRUPA=\"nan\"/>"),
         "row 2: column F_SIFRA_GRUPA holds 'nan', no number"},
        {withRows("<ROW F_SIFRA_GRUPA=\"inf\"/>"), "row 1: column F_SIFRA_GRUPA holds 'inf', no number"},
        {withRows("<ROW F_ID_KASE=\"-INF\"/>"), "row 1: column F_ID_KASE holds '-INF', no number"},
        {withRows("<ROW F_ID_KASE=\"1e999\"/>"), "row 1: column F_ID_KASE holds '1e999', no number"},
    };
    for (const Case& c : cases) {
        try {
            tableFromXml(grupeRobaDef(), c.xml, QStringLiteral("/p/f_grupe_roba.xml"));
            ADD_FAILURE() << c.expected;
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("f_grupe_roba.xml: "))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromLatin1(c.expected))) << e.text().toStdString();
        }
    }

    // The same from a file: the table does not open and the file stays.
    test::TempFolder folder;
    // "Infinity" is one more spelling of infinity, this time read from a file through Table::open.
    const QByteArray bad = withRows("<ROW F_ID_KASE=\"1\" F_SIFRA_GRUPA=\"Infinity\"/>");
    folder.write(QStringLiteral("grupe.xml"), bad);
    Table t(grupeRobaDef());
    t.setFileName(folder.file(QStringLiteral("grupe.xml")));
    try {
        t.open();
        ADD_FAILURE() << "opened";
    } catch (const Error& e) {
        // The whole text: base name, row number, column and the raw value.
        EXPECT_EQ(e.text(), QStringLiteral("grupe.xml: row 1: column F_SIFRA_GRUPA holds 'Infinity', no number"));
    }
    EXPECT_FALSE(t.active());
    EXPECT_EQ(folder.read(QStringLiteral("grupe.xml")), bad);
}

// A save that fails part-way leaves the old file as it was and no file of
// its own behind.
TEST(TableFile, FailedSaveKeepsTheOldFile) {
    // A good file is saved first; its bytes and the folder listing are what every failed save
    // below must leave.
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("f_roba.cds"));
    Table t(robaDef());
    t.open();
    fill(t);
    t.save(path);
    const QByteArray before = folder.read(QStringLiteral("f_roba.cds"));
    const QStringList names = listing(folder);

    // One row of all default values; listing it twice gives two rows with the same key.
    Row row(size_t(robaDef().fields.size()));
    struct Case {
        std::vector<const Row*> rows;
        QString target;
        const char* expected;  // part of the error text
    };
    // The second target sits in the folder "nema", which does not exist.
    const Case cases[] = {
        // Two rows with one key: the unique index refuses the second one
        // while the new file is being built.
        {{&row, &row}, path, "UNIQUE constraint failed"},
        // No folder to build in.
        {{&row}, folder.file(QStringLiteral("nema/f_roba.cds")), "f_roba.cds: "},
    };
    for (const Case& c : cases) {
        try {
            saveTableFile(robaDef(), c.rows, c.target);
            ADD_FAILURE() << c.expected;
        } catch (const Error& e) {
            // Both failures carry the target's base name at the front, including the one from the
            // unique index.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("f_roba.cds: "))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromLatin1(c.expected))) << e.text().toStdString();
        }
        EXPECT_EQ(folder.read(QStringLiteral("f_roba.cds")), before) << c.expected;
        // An unchanged listing shows the failed save left no temporary file behind.
        EXPECT_EQ(listing(folder), names) << c.expected;
    }
    // Still the 3 rows of the first save.
    EXPECT_EQ(loadTableFile(robaDef(), path).size(), 3u);
}

// The new file cannot take the target's place (a folder stands there): the
// save throws, the table keeps its rows and its changed mark, and close()
// refuses until the file can be written.
TEST(TableFile, FailedSaveKeepsTheTableOpenAndChanged) {
    // The first save writes the file; it is then replaced by a folder of the same name, so the
    // next save's new file cannot take its place.
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("f_roba.cds"));
    Table t(robaDef());
    t.setFileName(path);
    t.open();
    fill(t);
    t.save();
    QFile::remove(path);
    QDir(folder.path()).mkdir(QStringLiteral("f_roba.cds"));
    t.append();
    t.setFloat(QStringLiteral("F_SIFRA_ROBE"), 50);
    t.post();
    // The save fails at the last step, once the new file is built.
    EXPECT_THROW(t.save(), Error);
    // Only the folder is left: the failed save removed its own temporary file.
    EXPECT_EQ(listing(folder), QStringList{QStringLiteral("f_roba.cds")});  // the folder only
    // The failed save keeps the table marked as changed, so close tries to write again and throws.
    EXPECT_TRUE(t.modified());
    EXPECT_THROW(t.close(), Error);
    EXPECT_TRUE(t.active());
    // 3 filled rows plus the row posted after the first save.
    EXPECT_EQ(t.recordCount(), 4);
    // With the folder gone, close can write the file, and all 4 rows are in it.
    QDir(folder.path()).rmdir(QStringLiteral("f_roba.cds"));
    t.close();
    EXPECT_EQ(loadTableFile(robaDef(), path).size(), 4u);
}

// Files beside the table that are not this save's own are left alone: one
// that merely has the name "<file>.saving" (a folder or a file), the
// temporary files of other tables and of running processes. Only those of a
// process that has gone are cleared away.
TEST(TableFile, SavesUseATemporaryFileOfTheirOwn) {
    // The child exits at once and is reaped, so its pid names a process that has gone.
    test::TempFolder folder;
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const QString dead = QString::number(gone);
    const QString self = QString::number(QCoreApplication::applicationPid());
    // Each kept name fails one condition for clearing: no pid and counter, pid 1, this process's
    // own pid, another table's name, a counter that is not a number, or an extra prefix.
    const QStringList kept = {
        QStringLiteral("f_roba.cds.saving"),
        QStringLiteral("f_roba.cds.1.5.saving"),         // process 1 always runs
        QStringLiteral("f_roba.cds.") + self + QStringLiteral(".999999.saving"),
        QStringLiteral("f_kupci.cds.") + dead + QStringLiteral(".1.saving"),
        QStringLiteral("f_roba.cds.") + dead + QStringLiteral(".x.saving"),
        QStringLiteral("xf_roba.cds.") + dead + QStringLiteral(".1.saving"),
    };
    for (const QString& name : kept) folder.write(name, "not ours");
    QDir(folder.path()).mkdir(QStringLiteral("f_roba.cds.saving.d"));
    // A dead process's half-built file and its journal are what a save is to clear away.
    folder.write(QStringLiteral("f_roba.cds.") + dead + QStringLiteral(".3.saving"), "half-built");
    folder.write(QStringLiteral("f_roba.cds.") + dead + QStringLiteral(".3.saving-journal"), "");

    Table t(robaDef());
    t.setFileName(folder.file(QStringLiteral("f_roba.cds")));
    t.open();
    fill(t);
    // Two saves; the listing below shows neither leaves its own temporary file behind.
    t.save();
    t.save();
    QStringList expected = kept;
    expected << QStringLiteral("f_roba.cds") << QStringLiteral("f_roba.cds.saving.d");
    expected.sort();
    // The listing holds the kept names, the table file and the folder; the dead process's
    // ".3.saving" file and its journal are gone.
    EXPECT_EQ(listing(folder), expected);
    for (const QString& name : kept) EXPECT_EQ(folder.read(name), "not ours") << name.toStdString();
    EXPECT_EQ(loadTableFile(robaDef(), t.fileName()).size(), 3u);

    // The old fixed name taken by a folder is no obstacle any more.
    QFile::remove(folder.file(QStringLiteral("f_roba.cds.saving")));
    QDir(folder.path()).mkdir(QStringLiteral("f_roba.cds.saving"));
    t.save();
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("f_roba.cds.saving"))).isDir());
}

// close writes the file when the table was changed or the file is missing, and leaves an unchanged
// file alone.
TEST(TableFile, CloseWritesChangedOrMissingFilesOnly) {
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("f_kupci.cds"));
    Table t(kupciDef());
    t.setFileName(path);
    t.open();  // no file yet: an empty table
    t.close();
    EXPECT_TRUE(folder.exists(QStringLiteral("f_kupci.cds")));  // missing file written

    // Unchanged: not rewritten, so a row another program added meanwhile stays.
    t.open();
    {
        // A row is added straight into the file through the sqlite3 C library while the table is
        // open; close must not write over it.
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, "INSERT INTO f_kupci (F_SIFRA_KUPCA) VALUES (77)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    t.close();
    // The one row is the one added from outside, so the unchanged close did not rewrite the file.
    EXPECT_EQ(loadTableFile(kupciDef(), path).size(), 1u);
    // With the file removed, the next open starts from an empty table.
    QFile::remove(path);

    t.open();
    t.append();
    t.setString(QStringLiteral("F_NAZIV_KUPCA"), QStringLiteral("Kupac"));
    t.post();
    // After mergeChangeLog the table still counts as changed, so close writes it.
    t.mergeChangeLog();
    t.close();  // changed and never saved explicitly: still written
    const auto rows = loadTableFile(kupciDef(), path);
    ASSERT_EQ(rows.size(), 1u);
    // Cell 2 of the reloaded row is F_NAZIV_KUPCA.
    EXPECT_EQ(rows[0][2].str, QStringLiteral("Kupac"));
}
