/*
 * Tests storeRow and deleteRow on a goods-group table that holds rows of two registers but is
 * filtered to F_ID_KASE='1'. storeRow looks up the register and key, edits the row it finds, or
 * appends one or skips as WhenMissing says, then runs the fill callback and posts; it returns a
 * StoreResult or throws. The cases check that a throw leaves the table in Browse with its old rows
 * and still able to save, and that a closed table is neither opened nor read. deleteRow answers
 * with a bool.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "shell/errors.h"
#include "support/temp_folder.h"
#include "tables/store_row.h"
#include "tables/table.h"
#include "tables/table_file.h"

using namespace kovra;

namespace {

// Every row of the table, of every register number, as "register|number|name".
QStringList contents(const Table& t) {
    // The expected lists put the appended "1|7" before "2|5", so allRows does not return rows in
    // insertion order.
    QStringList out;
    for (const Row* r : t.allRows())
        out << QStringLiteral("%1|%2|%3").arg(r->at(0).num).arg(r->at(1).num).arg(r->at(2).str);
    return out;
}

}  // namespace

// One entry under its key: edited, appended, skipped or refused, and on a
// refusal the table is as it was.
TEST(StoreRow, EditAppendOrNothing) {
    const QString key = QStringLiteral("F_SIFRA_GRUPA");
    const QString name = QStringLiteral("F_NAZIV_GRUPA");
    // Each fill callback sets only the name column; the text is captured by value so each case
    // keeps its own.
    const auto named = [&](const QString& text) { return [=](Table& t) { t.setString(name, text); }; };
    const QStringList start = {QStringLiteral("1|1|Pice"), QStringLiteral("1|2|Hrana"), QStringLiteral("2|5|Druga kasa")};
    struct Case {
        const char* what;
        bool open;
        double reg, number;
        std::function<void(Table&)> fill;
        WhenMissing whenMissing;
        std::optional<StoreResult> result;  // nullopt: throws
        QString error;                      // part of the error text
        QStringList after;
    };
    // The hidden-row case: register 2, key 5 is not in the filtered view, so storeRow appends it
    // and the post then fails with "Key violation." because that key is already among the
    // unfiltered rows. In the infinity case setFloat refuses the value with "not a finite number"
    // and the edit of key 2 is cancelled.
    const Case cases[] = {
        {"a key of the view is edited", true, 1, 2, named(QStringLiteral("Meso")), WhenMissing::Append,
         StoreResult::Edited, {}, {QStringLiteral("1|1|Pice"), QStringLiteral("1|2|Meso"), start[2]}},
        {"a new key is appended", true, 1, 7, named(QStringLiteral("Voce")), WhenMissing::Append,
         StoreResult::Appended, {}, {start[0], start[1], QStringLiteral("1|7|Voce"), start[2]}},
        {"a new key is skipped when asked", true, 1, 7, named(QStringLiteral("Voce")), WhenMissing::Skip,
         StoreResult::NotFound, {}, start},
        {"skipping still edits a key that is there", true, 1, 1, named(QString()), WhenMissing::Skip,
         StoreResult::Edited, {}, {QStringLiteral("1|1|"), start[1], start[2]}},
        {"a closed table is neither opened nor read", false, 1, 7, named(QStringLiteral("Voce")),
         WhenMissing::Append, StoreResult::TableClosed, {}, start},
        {"the key of a row the filter hides: the post is refused", true, 2, 5, named(QStringLiteral("Ista")),
         WhenMissing::Append, std::nullopt, QStringLiteral("Key violation."), start},
        {"a value the column refuses cancels the edit", true, 1, 2,
         [&](Table& t) {
             t.setString(name, QStringLiteral("Meso"));
             t.setFloat(QStringLiteral("F_ID_KASE"), std::numeric_limits<double>::infinity());
         },
         WhenMissing::Append, std::nullopt, QStringLiteral("not a finite number"), start},
        {"a failing fill cancels the new row", true, 1, 9,
         [&](Table&) { throw Error(QStringLiteral("no name")); }, WhenMissing::Append, std::nullopt,
         QStringLiteral("no name"), start},
    };
    for (const Case& c : cases) {
        // A new folder, file and table for each case, so no case sees another's rows or file.
        test::TempFolder folder;
        const QString path = folder.file(QStringLiteral("f_grupe_roba.cds"));
        Table t(grupeRobaDef());
        t.setFileName(path);
        t.open();
        // setValue takes the register and key as text, the name through setString.
        for (const QString& row : start) {
            const QStringList f = row.split(u'|');
            t.append();
            t.setValue(QStringLiteral("F_ID_KASE"), f[0]);
            t.setValue(key, f[1]);
            t.setString(name, f[2]);
            t.post();
        }
        // The filter is set after the rows are posted, so all three rows are stored but only
        // register 1 is visible.
        t.setFilter(QStringLiteral("F_ID_KASE='1'"));
        t.setFiltered(true);
        // After close the file is overwritten with text that is no table file; if storeRow opened
        // or read the table, the later check of the file's bytes would fail.
        if (!c.open) {
            t.close();
            folder.write(QStringLiteral("f_grupe_roba.cds"), "not read while closed");
        }
        try {
            const StoreResult r = storeRow(t, c.reg, key, c.number, c.fill, c.whenMissing);
            // Wrapping the result in an optional lets it be compared with a nullopt expectation,
            // so a case that should throw fails here if it returns.
            EXPECT_EQ(std::optional<StoreResult>(r), c.result) << c.what;
        } catch (const Error& e) {
            EXPECT_FALSE(c.result.has_value()) << c.what << ": " << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(c.error)) << c.what << ": " << e.text().toStdString();
        }
        // storeRow neither opens a closed table nor closes an open one, whatever the outcome.
        EXPECT_EQ(t.active(), c.open) << c.what;
        if (!c.open) {
            EXPECT_EQ(folder.read(QStringLiteral("f_grupe_roba.cds")), "not read while closed") << c.what;
            continue;
        }
        // Browse means no edit or insert is left pending after a refused post or a throwing fill.
        EXPECT_EQ(t.state(), Table::State::Browse) << c.what;
        EXPECT_EQ(contents(t), c.after) << c.what;
        // Whatever happened, the table saves.
        t.close();
        // close writes the file; the reloaded row count equal to the expected list shows a refused
        // store leaves nothing that blocks the save.
        EXPECT_EQ(loadTableFile(grupeRobaDef(), path).size(), size_t(c.after.size())) << c.what;
    }
}

// deleteRow answers false for a closed table, for a row the filter hides and for a missing key;
// only the visible register-1 row is deleted, leaving the register-2 row with its empty name.
TEST(StoreRow, DeleteByKey) {
    Table t(grupeRobaDef());
    EXPECT_FALSE(deleteRow(t, 1, QStringLiteral("F_SIFRA_GRUPA"), 1));  // closed
    t.open();
    for (double reg : {1, 2}) {
        t.append();
        t.setFloat(QStringLiteral("F_ID_KASE"), reg);
        t.setFloat(QStringLiteral("F_SIFRA_GRUPA"), 1);
        t.post();
    }
    t.setFilter(QStringLiteral("F_ID_KASE='1'"));
    t.setFiltered(true);
    EXPECT_FALSE(deleteRow(t, 2, QStringLiteral("F_SIFRA_GRUPA"), 1));  // hidden by the filter
    EXPECT_FALSE(deleteRow(t, 1, QStringLiteral("F_SIFRA_GRUPA"), 3));  // no such key
    EXPECT_TRUE(deleteRow(t, 1, QStringLiteral("F_SIFRA_GRUPA"), 1));
    EXPECT_EQ(contents(t), QStringList{QStringLiteral("2|1|")});
}
