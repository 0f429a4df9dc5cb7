/*
 * Tests the procedures that store one article locally, empty every code-list table, empty one
 * table and delete a range of articles, each against a database opened from a temporary folder.
 * The Procedures fixture seeds every code-list table file with three rows for register 1 and three
 * for register 2. It then builds settings, the activity log, the Tables object and an App that
 * joins session, scripted UI, clock and database. ArticleRange reseeds the article rows so that
 * name order runs against number order. Tests answer confirmations and prompts through the
 * ScriptedUi queues, then read the files back with rowsInFile or numbersInFile, so they check what
 * reached disk and not only the open register view.
 */
#include <gtest/gtest.h>

#include <algorithm>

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

// Members are declared in dependency order: log is built from settings and clock, db from settings
// and log, and app from all of them. The language destroys members in reverse order, so app goes
// first and settings last.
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
        // The files must exist before any Table is opened on them below, and before
        // OtvoriBazuPodataka, which refuses a folder with a missing file.
        createEmptyTableFiles(folder.path());
        // Rows of register 1 and 2 in every table.
        for (const TableDef* d : codeListDefs()) {
            // Each table is opened directly on its file, outside Tables, so no register filter
            // applies while seeding.
            Table t(*d);
            t.setFileName(folder.file(d->fileName));
            t.open();
            for (int reg = 1; reg <= 2; ++reg)
                for (int n = 1; n <= 3; ++n) {
                    t.append();
                    t.setFloat(QStringLiteral("F_ID_KASE"), reg);
                    // fields[1] is each definition's second column, for example F_SIFRA_ROBE for
                    // articles or F_RBR for units. With reg 1..2 and n 1..3, every table holds
                    // keys (1,1) to (2,3), which is six rows.
                    t.setFloat(d->fields[1].name, n);
                    t.post();
                }
            // Closing writes the posted rows to the file, so the database opened below reads them.
            t.close();
        }
        settings = std::make_unique<Settings>(folder.path());
        log = std::make_unique<ActivityLog>(*settings, clock, folder.path());
        db = std::make_unique<Tables>(*settings, log.get());
        // The default settings give register 1, so every view shows three of the six rows.
        ASSERT_TRUE(db->OtvoriBazuPodataka(folder.path(), ui));
        app.reset(new App{session, ui, clock, *settings, *log, nullptr, db.get(), folder.path()});
    }
    // Reads the file itself, past the open Table and its register filter, and counts the rows
    // whose first column (F_ID_KASE) equals reg. A name that matches no definition gives 0.
    size_t rowsInFile(const char* name, double reg) {
        size_t n = 0;
        for (const TableDef* d : codeListDefs())
            if (d->fileName == QString::fromLatin1(name))
                for (const Row& r : loadTableFile(*d, folder.file(d->fileName))) n += r[0].num == reg;
        return n;
    }
};

}  // namespace

// Register 1 starts with numbers 1..3. Storing number 12 appends a fourth row, stamped with the
// view's register 1.
TEST_F(Procedures, LocalArticleStore) {
    Table& t = db->f_roba;
    session.article = {12, QStringLiteral("Novi artikl sa predugim imenom koje se sijece"), QString(), 4, 2, 3.5};
    ASSERT_TRUE(storeArticleLocally(*app));
    ASSERT_TRUE(t.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {1, 12}));
    // The 44-character name is cut to the 32-character column width.
    EXPECT_EQ(t.asString(QStringLiteral("F_NAZIV_ROBE")), session.article.name.left(32));
    // An empty bar code in the session is stored as "0".
    EXPECT_EQ(t.asString(QStringLiteral("F_BAR_CODE")), QStringLiteral("0"));
    EXPECT_EQ(t.asInteger(QStringLiteral("F_NW")), 1);
    EXPECT_EQ(t.asFloat(QStringLiteral("F_SIFRA_GRUPA")), 4.0);
    EXPECT_EQ(t.asFloat(QStringLiteral("F_SIFRA_POR_STOPE")), 2.0);
    EXPECT_EQ(t.asFloat(QStringLiteral("F_CIJENA_ROBE")), 3.5);

    // An existing row is edited, even with an empty name.
    session.article = {2, QString(), QStringLiteral("385123"), 1, 0, 1.0};
    // Number 2 already exists in register 1, so the row is edited in place and the count stays 3 +
    // 1 = 4.
    ASSERT_TRUE(storeArticleLocally(*app));
    ASSERT_TRUE(t.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {1, 2}));
    EXPECT_EQ(t.asString(QStringLiteral("F_BAR_CODE")), QStringLiteral("385123"));
    EXPECT_EQ(t.recordCount(), 4);

    // A new row with an empty name is refused.
    session.article = {40, QStringLiteral("  "), QString(), 1, 0, 1.0};
    // A name of two blanks counts as empty, so no fifth row appears.
    EXPECT_FALSE(storeArticleLocally(*app));
    EXPECT_EQ(t.recordCount(), 4);

    // A bar-code search hides the row with the key: refused, nothing doubled.
    t.setFilter(QStringLiteral("f_bar_code Like '99%'"));
    session.article = {12, QStringLiteral("x"), QString(), 1, 0, 1.0};
    EXPECT_FALSE(storeArticleLocally(*app));
    // Browse rather than Insert shows that the refused store left no half-made row behind.
    EXPECT_EQ(t.state(), Table::State::Browse);

    // With the database closed the procedure returns false before touching the table.
    db->databaseOpen = false;
    EXPECT_FALSE(storeArticleLocally(*app));
}

// Only register 1 rows go. Register 2 rows and the leveling table survive, and a first "No" leaves
// every table untouched.
TEST_F(Procedures, EmptyAllTablesKeepsOtherRegistersAndLeveling) {
    ui.confirmAnswers << false << true;
    EXPECT_EQ(emptyAllTables(*app), Outcome::Cancelled);  // No: nothing happens
    // Three is the register 1 view after the cancelled call.
    EXPECT_EQ(db->f_roba.recordCount(), 3);
    EXPECT_EQ(emptyAllTables(*app), Outcome::Done);
    // One confirmation per call. The text is compared character for character, including its CR
    // LF.
    ASSERT_EQ(ui.eventsOf(QStringLiteral("confirm")).size(), 2);
    EXPECT_EQ(ui.eventsOf(QStringLiteral("confirm"))[0],
              QStringLiteral("Jeste li sigurni da zelite obrisate\r\n sve tabele baze podataka!"));
    for (Table* t : {&db->f_operateri, &db->f_por_stope, &db->f_grupe_roba, &db->f_roba, &db->f_objekat, &db->f_kupci})
        EXPECT_EQ(t->recordCount(), 0) << t->def().name.toStdString();
    // The leveling table is not part of "all tables" and keeps its three register 1 rows.
    EXPECT_EQ(db->f_nivelacija.recordCount(), 3);
    // closeAll writes the files, so rowsInFile reads the result rather than the old contents.
    db->closeAll();
    EXPECT_EQ(rowsInFile("f_roba.cds", 1), 0u);
    EXPECT_EQ(rowsInFile("f_roba.cds", 2), 3u);
    EXPECT_EQ(rowsInFile("f_nivelacija.cds", 1), 3u);
}

// A closed database fails before the confirmation, so no question is asked and no row is lost.
TEST_F(Procedures, EmptyAllTablesNeedsAnOpenDatabase) {
    db->databaseOpen = false;
    EXPECT_EQ(emptyAllTables(*app), Outcome::Failed);
    EXPECT_TRUE(ui.eventsOf(QStringLiteral("confirm")).isEmpty());
    EXPECT_EQ(db->f_roba.recordCount(), 3);
}

// For the six ordinary tables, deleteAllRows asks nothing. It leaves the table open, writes the
// file at once and restores the register 1 view filter.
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
    // Only register 1 rows of the leveling table go, and register 2 keeps all three.
    EXPECT_EQ(rowsInFile("f_nivelacija.cds", 2), 3u);
}

namespace {

// Register 1 holds articles 1..8, named so that the name order runs against
// the number order; register 2 keeps its articles 1..3. Every bar code
// starts with "38", so a bar-code search shows both registers.
struct ArticleRange : Procedures {
    // The filter is switched off first so that register 2 rows also get "38" bar codes. The
    // register view is then restored, and only register 1 is refilled.
    void SetUp() override {
        Procedures::SetUp();
        Table& t = db->f_roba;
        t.setFiltered(false);
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            t.setString(QStringLiteral("F_BAR_CODE"), QStringLiteral("38%1").arg(t.asInteger(QStringLiteral("F_SIFRA_ROBE"))));
            t.post();
        }
        // Puts back the F_ID_KASE='1' view, so the delete loop below removes register 1 rows only.
        db->restoreViewFilter(t);
        t.first();
        while (!t.isEmpty()) t.deleteRecord();
        for (int n = 1; n <= 8; ++n) {
            t.append();
            t.setFloat(QStringLiteral("F_SIFRA_ROBE"), n);
            // Names run from 'y' for n = 1 down to 'r' for n = 8, so name order is 8, 7, …, 1.
            t.setString(QStringLiteral("F_NAZIV_ROBE"), QString(QChar(u'z' - n)));
            t.setString(QStringLiteral("F_BAR_CODE"), QStringLiteral("38%1").arg(n));
            t.post();
        }
        // New rows carry no F_ID_KASE of their own. They get the view's register 1, and saving
        // puts them in the file that numbersInFile reads.
        t.save();
    }
    // Reads F_SIFRA_ROBE (column 1) of the rows with the given register straight from f_roba.cds,
    // sorted so the file's row order does not matter.
    std::vector<int> numbersInFile(double reg) {
        std::vector<int> out;
        for (const Row& r : loadTableFile(robaDef(), folder.file(QStringLiteral("f_roba.cds"))))
            if (r[0].num == reg) out.push_back(int(r[1].num));
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

// The start number is asked first, and the end only after a valid start. A refused or cancelled
// bound deletes nothing in either register.
TEST_F(ArticleRange, BadBoundsChangeNothing) {
    struct Case {
        const char* name;
        QList<std::optional<QString>> answers;
        Outcome outcome;
        QStringList messages;
    };
    const QString badFrom = QStringLiteral("Pogresan unos pocetne sifre  - pokusaj ponovo");
    const QString badTo = QStringLiteral("Pogresan unos krajnje sifre  - pokusaj ponovo");
    const Case cases[] = {
        {"from not a number", {QStringLiteral("1a")}, Outcome::Failed, {badFrom}},
        {"from empty", {QString()}, Outcome::Failed, {badFrom}},
        {"from cancelled", {std::nullopt}, Outcome::Cancelled, {}},
        {"to not a number", {QStringLiteral("2"), QStringLiteral("4.5")}, Outcome::Failed, {badTo}},
        {"to below from", {QStringLiteral("5"), QStringLiteral("3")}, Outcome::Failed, {badTo}},
        {"to cancelled", {QStringLiteral("2"), std::nullopt}, Outcome::Cancelled, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on every case so each case sees only its own messages and events.
        ui.messages.clear();
        ui.events.clear();
        for (const auto& a : c.answers) ui.inputAnswers.enqueue(a);
        EXPECT_EQ(deleteArticleRange(*app), c.outcome);
        EXPECT_EQ(ui.messages, c.messages);
        // An empty queue shows that each case used exactly the answers it queued, with no extra
        // prompt.
        EXPECT_TRUE(ui.inputAnswers.isEmpty());
        EXPECT_EQ(db->f_roba.recordCount(), 8);
    }
    EXPECT_EQ(numbersInFile(1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(numbersInFile(2), (std::vector<int>{1, 2, 3}));
}

// Each input event is recorded as caption|prompt|default, and the defaults are 1 and 100.
TEST_F(ArticleRange, AsksWithItsCaptionAndDefaults) {
    ui.inputAnswers << QStringLiteral("1") << QStringLiteral("100");
    EXPECT_EQ(deleteArticleRange(*app), Outcome::Done);
    EXPECT_EQ(ui.eventsOf(QStringLiteral("input")),
              (QStringList{QStringLiteral("Ucitavanje iz kase|Unesi od koje sifre robe|1"),
                           QStringLiteral("Ucitavanje iz kase|Unesi do koje sifre robe|100")}));
}

namespace {

struct RangeCase {
    const char* name;
    const char* from;
    const char* to;
    // Empty string means the grid's order is left unset, which is its primary index.
    const char* order;    // the grid's order while it runs ("" the primary one)
    const char* barCode;  // a bar-code search in force ("" none)
    std::vector<int> left;
};

struct ArticleRangeDeletes : ArticleRange, ::testing::WithParamInterface<RangeCase> {};

// Edge cases: blanks around the numbers are accepted, a negative start is accepted, and bounds
// past the last article simply delete what falls inside them, with "6".."100" removing 6, 7 and 8.
const RangeCase kRangeCases[] = {
    {"a_range", "3", "5", "", "", {1, 2, 6, 7, 8}},
    {"one_article", "7", "7", "", "", {1, 2, 3, 4, 5, 6, 8}},
    {"blanks_around_the_numbers", " 2 ", " 3", "", "", {1, 4, 5, 6, 7, 8}},
    {"beyond_the_last_article", "7100", "7100", "", "", {1, 2, 3, 4, 5, 6, 7, 8}},
    {"reaching_past_the_last", "6", "100", "", "", {1, 2, 3, 4, 5}},
    {"negative_start", "-5", "1", "", "", {2, 3, 4, 5, 6, 7, 8}},
    // The grid sorted by name: the walk still follows the numbers.
    {"sorted_by_name", "3", "5", "I_ASC_F_NAZIV_ROBE", "", {1, 2, 6, 7, 8}},
    // The search shows register 2 right after register 1: it stays.
    {"bar_code_search_over_both_registers", "1", "100", "", "38", {}},
};

}  // namespace

// Whatever the grid's order or search, only register 1 numbers in the range go. The order index
// comes back, and the table is saved.
TEST_P(ArticleRangeDeletes, OnlyItsOwnRegisterAndSaves) {
    const RangeCase& c = GetParam();
    const QString order = QString::fromLatin1(c.order);
    Table& t = db->f_roba;
    if (!order.isEmpty()) t.setIndexName(order);
    if (*c.barCode) {
        t.setFilter(QStringLiteral("f_bar_code Like '%1%'").arg(QString::fromLatin1(c.barCode)));
        t.setFiltered(true);
        // 11 = the 8 register 1 rows + the 3 register 2 rows, because every bar code starts with
        // "38".
        ASSERT_EQ(t.recordCount(), 11);
    }
    ui.inputAnswers << QString::fromLatin1(c.from) << QString::fromLatin1(c.to);
    EXPECT_EQ(deleteArticleRange(*app), Outcome::Done);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    // An empty order means the grid ran on its primary index, which reads back as PK_F_ROBA.
    EXPECT_EQ(t.indexName(), order.isEmpty() ? QStringLiteral("PK_F_ROBA") : order);
    // Not modified means the deletions were already written, which numbersInFile confirms below.
    EXPECT_FALSE(t.modified());  // saved
    EXPECT_EQ(numbersInFile(1), c.left);
    EXPECT_EQ(numbersInFile(2), (std::vector<int>{1, 2, 3}));
}

// The case name becomes the test name, hence the underscores in kRangeCases.
INSTANTIATE_TEST_SUITE_P(Cases, ArticleRangeDeletes, ::testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A closed database fails before any prompt or message.
TEST_F(ArticleRange, NeedsAnOpenDatabase) {
    db->databaseOpen = false;
    EXPECT_EQ(deleteArticleRange(*app), Outcome::Failed);
    EXPECT_TRUE(ui.events.isEmpty());
}
