#include <gtest/gtest.h>

#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "tables/table_file.h"
#include "tables/table_procedures.h"
#include "tables/tables.h"

using namespace kovra;

namespace {

struct Procedures : ::testing::Test {
    test::TempFolder folder;
    Session session;
    test::ScriptedUi ui;
    FakeClock clock;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<ActivityLog> log;
    std::unique_ptr<Tables> db;
    std::unique_ptr<App> app;

    void SetUp() override {
        createEmptyTableFiles(folder.path());
        // Rows of register 1 and 2 in every table.
        for (const TableDef* d : codeListDefs()) {
            Table t(*d);
            t.setFileName(folder.file(d->fileName));
            t.open();
            for (int reg = 1; reg <= 2; ++reg)
                for (int n = 1; n <= 3; ++n) {
                    t.append();
                    t.setFloat(QStringLiteral("F_ID_KASE"), reg);
                    t.setFloat(d->fields[1].name, n);
                    t.post();
                }
            t.close();
        }
        settings = std::make_unique<Settings>(folder.path());
        log = std::make_unique<ActivityLog>(*settings, clock, folder.path());
        db = std::make_unique<Tables>(*settings, log.get());
        ASSERT_TRUE(db->OtvoriBazuPodataka(folder.path(), ui));
        app.reset(new App{session, ui, clock, *settings, *log, nullptr, db.get(), folder.path()});
    }
    size_t rowsInFile(const char* name, double reg) {
        size_t n = 0;
        for (const TableDef* d : codeListDefs())
            if (d->fileName == QString::fromLatin1(name))
                for (const Row& r : loadTableFile(*d, folder.file(d->fileName))) n += r[0].num == reg;
        return n;
    }
};

}  // namespace

TEST_F(Procedures, LocalArticleStore) {
    Table& t = db->f_roba;
    session.article = {12, QStringLiteral("Novi artikl sa predugim imenom koje se sijece"), QString(), 4, 2, 3.5};
    ASSERT_TRUE(storeArticleLocally(*app));
    ASSERT_TRUE(t.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {1, 12}));
    EXPECT_EQ(t.asString(QStringLiteral("F_NAZIV_ROBE")), session.article.name.left(32));
    EXPECT_EQ(t.asString(QStringLiteral("F_BAR_CODE")), QStringLiteral("0"));
    EXPECT_EQ(t.asInteger(QStringLiteral("F_NW")), 1);
    EXPECT_EQ(t.asFloat(QStringLiteral("F_SIFRA_GRUPA")), 4.0);
    EXPECT_EQ(t.asFloat(QStringLiteral("F_SIFRA_POR_STOPE")), 2.0);
    EXPECT_EQ(t.asFloat(QStringLiteral("F_CIJENA_ROBE")), 3.5);

    // An existing row is edited, even with an empty name.
    session.article = {2, QString(), QStringLiteral("385123"), 1, 0, 1.0};
    ASSERT_TRUE(storeArticleLocally(*app));
    ASSERT_TRUE(t.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {1, 2}));
    EXPECT_EQ(t.asString(QStringLiteral("F_BAR_CODE")), QStringLiteral("385123"));
    EXPECT_EQ(t.recordCount(), 4);

    // A new row with an empty name is refused.
    session.article = {40, QStringLiteral("  "), QString(), 1, 0, 1.0};
    EXPECT_FALSE(storeArticleLocally(*app));
    EXPECT_EQ(t.recordCount(), 4);

    // A bar-code search hides the row with the key: refused, nothing doubled.
    t.setFilter(QStringLiteral("f_bar_code Like '99%'"));
    session.article = {12, QStringLiteral("x"), QString(), 1, 0, 1.0};
    EXPECT_FALSE(storeArticleLocally(*app));
    EXPECT_EQ(t.state(), Table::State::Browse);

    db->databaseOpen = false;
    EXPECT_FALSE(storeArticleLocally(*app));
}

TEST_F(Procedures, EmptyAllTablesKeepsOtherRegistersAndLeveling) {
    ui.confirmAnswers << false << true;
    EXPECT_EQ(emptyAllTables(*app), Outcome::Cancelled);  // No: nothing happens
    EXPECT_EQ(db->f_roba.recordCount(), 3);
    EXPECT_EQ(emptyAllTables(*app), Outcome::Done);
    ASSERT_EQ(ui.eventsOf(QStringLiteral("confirm")).size(), 2);
    EXPECT_EQ(ui.eventsOf(QStringLiteral("confirm"))[0],
              QStringLiteral("Jeste li sigurni da zelite obrisate\r\n sve tabele baze podataka!"));
    for (Table* t : {&db->f_operateri, &db->f_por_stope, &db->f_grupe_roba, &db->f_roba, &db->f_objekat, &db->f_kupci})
        EXPECT_EQ(t->recordCount(), 0) << t->def().name.toStdString();
    EXPECT_EQ(db->f_nivelacija.recordCount(), 3);
    db->closeAll();
    EXPECT_EQ(rowsInFile("f_roba.cds", 1), 0u);
    EXPECT_EQ(rowsInFile("f_roba.cds", 2), 3u);
    EXPECT_EQ(rowsInFile("f_nivelacija.cds", 1), 3u);
}

TEST_F(Procedures, EmptyAllTablesNeedsAnOpenDatabase) {
    db->databaseOpen = false;
    EXPECT_EQ(emptyAllTables(*app), Outcome::Failed);
    EXPECT_TRUE(ui.eventsOf(QStringLiteral("confirm")).isEmpty());
    EXPECT_EQ(db->f_roba.recordCount(), 3);
}

TEST_F(Procedures, DeleteAllRowsOfOneTab) {
    struct Case {
        Table* table;
        const char* file;
    };
    const Case cases[] = {
        {&db->f_por_stope, "f_por_stope.cds"}, {&db->f_operateri, "f_operateri.cds"},
        {&db->f_grupe_roba, "f_grupe_roba.cds"}, {&db->f_roba, "f_roba.cds"},
        {&db->f_objekat, "f_objekat.cds"}, {&db->f_kupci, "f_kupci.cds"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(deleteAllRows(*app, *c.table), Outcome::Done) << c.file;
        EXPECT_TRUE(c.table->active());
        EXPECT_EQ(c.table->recordCount(), 0) << c.file;
        // Closed and reopened: the file already holds the result.
        EXPECT_EQ(rowsInFile(c.file, 1), 0u) << c.file;
        EXPECT_EQ(rowsInFile(c.file, 2), 3u) << c.file;
        EXPECT_EQ(c.table->filter(), QStringLiteral("F_ID_KASE='1'"));
    }
    EXPECT_TRUE(ui.eventsOf(QStringLiteral("confirm")).isEmpty());

    // The leveling tab asks first.
    ui.confirmAnswers << false << true;
    EXPECT_EQ(deleteAllRows(*app, db->f_nivelacija), Outcome::Cancelled);
    EXPECT_EQ(db->f_nivelacija.recordCount(), 3);
    EXPECT_EQ(deleteAllRows(*app, db->f_nivelacija), Outcome::Done);
    EXPECT_EQ(db->f_nivelacija.recordCount(), 0);
    EXPECT_EQ(ui.eventsOf(QStringLiteral("confirm")).value(0),
              QStringLiteral("Da li zaista zelis da obrises stavke tabele nivelacija"));
    EXPECT_EQ(rowsInFile("f_nivelacija.cds", 2), 3u);
}
