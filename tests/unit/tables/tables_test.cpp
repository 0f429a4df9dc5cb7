/*
 * Tests Tables, which opens every code-list table file in a folder, gives each table a register
 * view from settings, and feeds the activity log its header. A missing or unreadable file leaves
 * every table closed and every file byte-identical. The Database fixture offers settings(), which
 * writes settings.ini, and snapshot(), which joins all table files with '|' so a test can compare
 * the files before and after. Further cases check the order in which files are checked, register
 * numbers from settings, rows written back when Tables is destroyed, and the log header taken from
 * the unit row.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

#include "shell/activity_log.h"
#include "shell/clock.h"
#include "shell/errors.h"
#include "shell/format.h"
#include "shell/settings.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "tables/table_file.h"
#include "tables/tables.h"

using namespace kovra;

namespace {

struct Database : ::testing::Test {
    test::TempFolder folder;
    test::ScriptedUi ui;

    void settings(const QByteArray& text) { folder.write(QStringLiteral("settings.ini"), text); }
    // The '|' separators keep a byte moved between two files from going unnoticed.
    QByteArray snapshot() const {
        QByteArray all;
        for (const TableDef* d : codeListDefs()) all += folder.read(d->fileName) + '|';
        return all;
    }
};

}  // namespace

TEST_F(Database, OneMissingFileOpensNothingAndNamesIt) {
    createEmptyTableFiles(folder.path());
    QFile::remove(folder.file(QStringLiteral("f_nivelacija.cds")));
    const QByteArray before = snapshot();
    Settings s(folder.path());
    Tables db(s);
    EXPECT_FALSE(db.OtvoriBazuPodataka(folder.path(), ui));
    EXPECT_FALSE(db.databaseOpen);
    // The message names the file and ends with one blank.
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Ne mogu otvoriti tabelu f_nivelacija.cds ")});
    for (Table* t : db.all()) EXPECT_FALSE(t->active()) << t->def().name.toStdString();
    // After a failed open, closeAll must write no file, which the snapshot comparison checks.
    db.closeAll();
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(folder.exists(QStringLiteral("f_nivelacija.cds")));  // never created here
}

TEST_F(Database, MissingFilesAreCheckedInTheirOrder) {
    // Removing files from the back, the first missing in check order is named.
    const char* order[] = {"f_objekat.cds", "f_kupci.cds", "f_operateri.cds", "f_roba.cds",
                           "f_grupe_roba.cds", "f_por_stope.cds", "f_nivelacija.cds"};
    // Removing order[missingFrom..6] leaves order[missingFrom] as the first missing file in check
    // order, for example missingFrom = 3 removes f_roba.cds onward and f_roba.cds is named. Each
    // round uses a fresh folder.
    for (int missingFrom = 6; missingFrom >= 0; --missingFrom) {
        test::TempFolder f;
        createEmptyTableFiles(f.path());
        for (int i = missingFrom; i < 7; ++i) QFile::remove(f.file(QString::fromLatin1(order[i])));
        test::ScriptedUi u;
        Settings s(f.path());
        Tables db(s);
        EXPECT_FALSE(db.OtvoriBazuPodataka(f.path(), u));
        EXPECT_EQ(u.messages, QStringList{QStringLiteral("Ne mogu otvoriti tabelu ") +
                                          QString::fromLatin1(order[missingFrom]) + u' '});
    }
}

TEST_F(Database, RegisterNumberViews) {
    createEmptyTableFiles(folder.path());
    // FID_ROBA=2 gives the article view the filter F_ID_KASE='2'.
    settings("FID_ROBA=2\r\n");
    {
        Settings s(folder.path());
        Tables db(s);
        ASSERT_TRUE(db.OtvoriBazuPodataka(folder.path(), ui));
        EXPECT_TRUE(db.databaseOpen);
        EXPECT_EQ(db.f_roba.filter(), QStringLiteral("F_ID_KASE='2'"));
        db.f_roba.append();  // stamped with FID_ROBA
        db.f_roba.setFloat(QStringLiteral("F_SIFRA_ROBE"), 7);
        db.f_roba.setString(QStringLiteral("F_NAZIV_ROBE"), QStringLiteral("Pod dvojkom"));
        db.f_roba.post();
        EXPECT_EQ(db.f_roba.recordCount(), 1);
    }  // no explicit save and no closeAll: the data module's end writes it
    EXPECT_TRUE(ui.messages.isEmpty());
    // The same file is reopened under register 1.
    settings("FID_ROBA=1\r\n");
    Settings s(folder.path());
    Tables db(s);
    ASSERT_TRUE(db.OtvoriBazuPodataka(folder.path(), ui));
    EXPECT_EQ(db.f_roba.recordCount(), 0);
    EXPECT_TRUE(db.f_roba.isEmpty());
    EXPECT_FALSE(db.f_roba.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {db.FID_ROBA, 7}));
    // The leveling view follows FID_ROBA too.
    EXPECT_EQ(db.f_nivelacija.filter(), QStringLiteral("F_ID_KASE='1'"));
    // The row is still in the file, under its own number.
    db.f_roba.setFiltered(false);
    ASSERT_EQ(db.f_roba.recordCount(), 1);
    EXPECT_EQ(db.f_roba.asFloat(QStringLiteral("F_ID_KASE")), 2.0);
    // Puts back the register view that was switched off to inspect the hidden row.
    db.restoreViewFilter(db.f_roba);
    EXPECT_EQ(db.f_roba.recordCount(), 0);
}

TEST_F(Database, RegisterNumbersFromSettings) {
    settings("FID_OBJEKTA=3\r\nFID_POR_STOPA=4\r\nFID_OPERATERA=5\r\nFID_ROBA=6\r\nFID_GRUPA_ROBA=7\r\n"
             "FID_KUPACA=8\r\nFID_RACUNA=9\r\n");
    Settings s(folder.path());
    Tables db(s);
    EXPECT_EQ(db.registerNumberOf(db.f_objekat), 3);
    EXPECT_EQ(db.registerNumberOf(db.f_por_stope), 4);
    EXPECT_EQ(db.registerNumberOf(db.f_operateri), 5);
    EXPECT_EQ(db.registerNumberOf(db.f_roba), 6);
    // The leveling table shares FID_ROBA with the articles.
    EXPECT_EQ(db.registerNumberOf(db.f_nivelacija), 6);
    EXPECT_EQ(db.registerNumberOf(db.f_grupe_roba), 7);
    EXPECT_EQ(db.registerNumberOf(db.f_kupci), 8);
    // FID_RACUNA is read as well, though no table here uses it.
    EXPECT_EQ(db.FID_RACUNA, 9);
    settings("FID_ROBA=dva\r\n");
    Tables other(s);
    // A value that is not a number ("dva") leaves FID_ROBA at 1.
    EXPECT_EQ(other.FID_ROBA, 1);
}

TEST_F(Database, ABadFileIsALoadErrorAndNothingOpens) {
    struct Case {
        std::function<void(const QString& folder)> spoil;
        QString message;
    };
    const Case cases[] = {
        {[](const QString& f) {
             // Overwrites the table file so SQLite cannot read it as a database.
             QFile out(QDir(f).filePath(QStringLiteral("f_kupci.cds")));
             ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
             out.write("garbage garbage garbage garbage garbage garbage garbage");
         },
         QStringLiteral("GRESKA! NE MOGU UCITATI  TABELU\r\nf_kupci.cds: file is not a database")},
        // An infinite price written by another program: opening would give a
        // table that can never be saved again.
        {[](const QString& f) {
             sqlite3* db = nullptr;
             // Writes through SQLite directly, past Table's checks. 9e999 is stored as infinity.
             ASSERT_EQ(sqlite3_open(QDir(f).filePath(QStringLiteral("f_roba.cds")).toUtf8().constData(), &db), SQLITE_OK);
             EXPECT_EQ(sqlite3_exec(db, "INSERT INTO f_roba (F_ID_KASE, F_SIFRA_ROBE, F_CIJENA_ROBE) VALUES (1, 1, 9e999)",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         },
         QStringLiteral("GRESKA! NE MOGU UCITATI  TABELU\r\nf_roba.cds: row 1: column F_CIJENA_ROBE holds inf, no finite number")},
    };
    for (const Case& c : cases) {
        test::TempFolder f;
        createEmptyTableFiles(f.path());
        c.spoil(f.path());
        QByteArray before;
        for (const TableDef* d : codeListDefs()) before += f.read(d->fileName) + '|';
        test::ScriptedUi u;
        Settings s(f.path());
        Tables db(s);
        EXPECT_FALSE(db.OtvoriBazuPodataka(f.path(), u));
        EXPECT_EQ(u.messages, QStringList{c.message});
        // Either failure leaves every table closed, and no file is rewritten.
        for (Table* t : db.all()) EXPECT_FALSE(t->active()) << t->def().name.toStdString();
        db.closeAll();
        QByteArray after;
        for (const TableDef* d : codeListDefs()) after += f.read(d->fileName) + '|';
        EXPECT_EQ(after, before) << c.message.toStdString();
    }
}

TEST_F(Database, LogHeaderComesFromTheCurrentHeaderRow) {
    createEmptyTableFiles(folder.path());
    Settings s(folder.path());
    FakeClock clock;
    ActivityLog log(s, clock, folder.path());
    {
        Tables db(s, &log);
        // Tables installs a headerFields hook in the log while it exists. The hook returns nullopt
        // until the database is open.
        ASSERT_TRUE(log.headerFields);
        EXPECT_FALSE(log.headerFields().has_value());  // closed
        ASSERT_TRUE(db.OtvoriBazuPodataka(folder.path(), ui));
        // Open without a header row: five empty lines.
        EXPECT_EQ(log.headerFields(), std::optional<QStringList>(QStringList(5, QString())));
        db.f_objekat.append();
        db.f_objekat.setFloat(QStringLiteral("F_RBR"), 1);
        db.f_objekat.setString(QStringLiteral("F_NAZIV_OBJEKTA"), QStringLiteral("Prodavnica 1"));
        db.f_objekat.setString(QStringLiteral("F_TEL_BROJ"), QStringLiteral("051/123"));
        db.f_objekat.setString(QStringLiteral("F_NAZIV_FIRME"), QStringLiteral("Firma"));
        db.f_objekat.setString(QStringLiteral("F_ADRESA_FIRME"), QStringLiteral("Ulica 2"));
        db.f_objekat.setString(QStringLiteral("F_STAT_BROJ"), QStringLiteral("JIB 44"));
        db.f_objekat.post();
        log.LogWrite(QStringLiteral("start"));
        // The log file name comes from the same clock.now() value used to build the expected
        // stamps below.
        const QByteArray text = folder.read(QFileInfo(log.fileNameFor(clock.now())).fileName());
        // The whole file: the header names unit, firm, address, telephone and
        // statistics number in this order.
        const QByteArray when = FormatDateTime(QStringLiteral("DD-MM-YYYY HH:nn:ss"), clock.now()).toLatin1();
        // Every line, including the header lines, starts with "R <time> : ".
        const QByteArray stamp = "R " + when + " : ";
        QByteArray expected = stamp + "LOG file created : " + when + "\r\n";
        for (const char* line : {"LOG file for Prodavnica 1", "LOG file for Firma", "LOG file for Ulica 2",
                                 "LOG file for 051/123", "LOG file for JIB 44", "start"})
            expected += stamp + line + "\r\n";
        EXPECT_EQ(text, expected);
    }
    // Destroying Tables clears the hook it installed.
    EXPECT_FALSE(log.headerFields);  // the data module took its hook along
}
