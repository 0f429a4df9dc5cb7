/*
 * Tests the Table class on tables opened without files and on the table definitions themselves.
 * They cover column widths, typed assignment, the append/edit/post/cancel protocol, deletion,
 * locate and findNearest, index switching, filters with register stamping, the change log, bulk
 * deletion, refusal of non-finite numbers, and the column and index names the files depend on. The
 * Articles fixture opens an empty article table. Its add appends and posts one full row, and
 * numbers walks the current view from first to eof, which leaves the cursor at eof.
 */
#include <gtest/gtest.h>

#include <limits>

#include "shell/errors.h"
#include "tables/table.h"

using namespace kovra;

namespace {

// An open article table with rows (register, number, name, bar code, price).
struct Articles : ::testing::Test {
    // Opened in SetUp with no file name set, so every test starts from an empty article table.
    Table t{robaDef()};

    void SetUp() override { t.open(); }

    // F_ID_KASE is set explicitly after append, so it overrides any register stamp. post throws on
    // a duplicate primary key.
    void add(double reg, double number, const QString& name, const QString& bar = QString(), double price = 0) {
        t.append();
        t.setFloat(QStringLiteral("F_ID_KASE"), reg);
        t.setFloat(QStringLiteral("F_SIFRA_ROBE"), number);
        t.setString(QStringLiteral("F_NAZIV_ROBE"), name);
        t.setString(QStringLiteral("F_BAR_CODE"), bar);
        t.setFloat(QStringLiteral("F_CIJENA_ROBE"), price);
        t.post();
    }
    // Follows the active index and filter, and leaves the cursor at eof, so callers relocate
    // before reading a row.
    QList<int> numbers() {
        QList<int> out;
        for (t.first(); !t.eof(); t.next()) out << int(t.asFloat(QStringLiteral("F_SIFRA_ROBE")));
        return out;
    }
};

}  // namespace

// Widths are 32 for the name and 14 for the bar code and F_ID. Longer strings are cut on
// assignment, not at post.
TEST_F(Articles, StringsAreCutOnAssignment) {
    const QString name = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");  // 36
    add(1, 1, name, QStringLiteral("123456789012345678"));
    EXPECT_EQ(t.asString(QStringLiteral("F_NAZIV_ROBE")), name.left(32));
    EXPECT_EQ(t.asString(QStringLiteral("F_BAR_CODE")), QStringLiteral("12345678901234"));
    t.edit();
    // 'č' is two bytes in UTF-8, yet 14 of them remain, so the width counts characters.
    t.setString(QStringLiteral("F_ID"), QString(20, u'č'));
    t.post();
    EXPECT_EQ(t.asString(QStringLiteral("F_ID")), QString(14, u'č'));
}

TEST_F(Articles, TypedValues) {
    t.append();
    t.setValue(QStringLiteral("F_SIFRA_ROBE"), QStringLiteral(" 12 "));
    t.setValue(QStringLiteral("F_CIJENA_ROBE"), 2.675);
    t.setValue(QStringLiteral("F_NW"), 1.9);  // integer column truncates
    EXPECT_THROW(t.setValue(QStringLiteral("F_SIFRA_GRUPA"), QStringLiteral("abc")), Error);
    // 1e12 is outside the integer column's range, so it is refused rather than wrapped.
    EXPECT_THROW(t.setValue(QStringLiteral("F_NW"), 1e12), Error);
    EXPECT_THROW(t.setValue(QStringLiteral("F_NEMA"), 1), Error);
    // The refused assignments left the buffer as it was, so the post succeeds with the earlier
    // values.
    t.post();
    EXPECT_EQ(t.asFloat(QStringLiteral("F_SIFRA_ROBE")), 12.0);
    EXPECT_EQ(t.asFloat(QStringLiteral("f_cijena_robe")), 2.675);  // names ignore case
    EXPECT_EQ(t.asInteger(QStringLiteral("F_NW")), 1);
    EXPECT_EQ(t.value(QStringLiteral("F_NW")).typeId(), QMetaType::Int);
}

TEST_F(Articles, EditingProtocol) {
    // Setters throw outside edit or insert, and edit throws on an empty table.
    EXPECT_THROW(t.setString(QStringLiteral("F_NAZIV_ROBE"), QStringLiteral("x")), Error);  // not editing
    EXPECT_THROW(t.edit(), Error);  // empty
    add(1, 5, QStringLiteral("five"));
    add(1, 3, QStringLiteral("three"));
    // Rows come back in primary key order, 3 then 5, though they were added 5 then 3.
    EXPECT_EQ(numbers(), (QList<int>{3, 5}));

    // Cancel drops the edit buffer.
    t.first();
    t.edit();
    t.setString(QStringLiteral("F_NAZIV_ROBE"), QStringLiteral("changed"));
    t.cancel();
    EXPECT_EQ(t.asString(QStringLiteral("F_NAZIV_ROBE")), QStringLiteral("three"));

    // A duplicate primary key is refused and the row stays in edit.
    t.append();
    t.setFloat(QStringLiteral("F_ID_KASE"), 1);
    t.setFloat(QStringLiteral("F_SIFRA_ROBE"), 5);
    // The throw keeps the row in Insert with its buffer, so the key can be corrected instead of
    // retyped.
    EXPECT_THROW(t.post(), Error);
    EXPECT_EQ(t.state(), Table::State::Insert);
    t.setFloat(QStringLiteral("F_SIFRA_ROBE"), 4);
    // Moving the cursor posts.
    t.first();
    EXPECT_EQ(numbers(), (QList<int>{3, 4, 5}));
    EXPECT_EQ(t.recordCount(), 3);

    // Changing a key moves the row to its new place, the cursor with it.
    ASSERT_TRUE(t.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {1, 3}));
    t.edit();
    t.setFloat(QStringLiteral("F_SIFRA_ROBE"), 9);
    t.post();
    EXPECT_EQ(t.asFloat(QStringLiteral("F_SIFRA_ROBE")), 9.0);
    // The new key 9 sorts last among 4, 5 and 9, so the zero-based recNo is 2.
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(numbers(), (QList<int>{4, 5, 9}));
    // Posting does not save, so the table still reports changes.
    EXPECT_TRUE(t.modified());
}

TEST_F(Articles, DeleteWhileLoopStopsAtTheEndOfTheRange) {
    for (int n = 1; n <= 6; ++n) add(1, n, QStringLiteral("a%1").arg(n));
    // Delete 4..9: the loop must not walk back into 1..3 after the last row.
    t.findNearest({1, 4});
    while (!t.eof() && t.asFloat(QStringLiteral("F_SIFRA_ROBE")) <= 9) t.deleteRecord();
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 3}));
    // From the middle: the cursor moves to the next row.
    t.first();
    t.deleteRecord();
    // Deleting the first row leaves the cursor on the row that followed it.
    EXPECT_EQ(t.asFloat(QStringLiteral("F_SIFRA_ROBE")), 2.0);
    EXPECT_FALSE(t.eof());
    t.deleteRecord();
    t.deleteRecord();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof());
    // Deleting from an empty table throws.
    EXPECT_THROW(t.deleteRecord(), Error);
}

TEST_F(Articles, LocateAndFindNearest) {
    add(1, 10, QStringLiteral("Mlijeko"), QStringLiteral("3850001"));
    add(1, 20, QStringLiteral("Hljeb"), QStringLiteral("3870002"));
    add(2, 10, QStringLiteral("Sok"), QStringLiteral("5000001"));
    add(1, 30, QStringLiteral("Hljeb"), QStringLiteral("3860003"));

    // The string "10" matches the numeric key 10.
    ASSERT_TRUE(t.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {2, QStringLiteral("10")}));
    EXPECT_EQ(t.asString(QStringLiteral("F_NAZIV_ROBE")), QStringLiteral("Sok"));
    ASSERT_TRUE(t.locate(QStringLiteral("F_SIFRA_ROBE;F_ID_KASE"), {30, 1}));  // any field order
    EXPECT_EQ(t.asString(QStringLiteral("F_BAR_CODE")), QStringLiteral("3860003"));
    // Non-key fields: the first row of the view in order.
    ASSERT_TRUE(t.locate(QStringLiteral("F_NAZIV_ROBE"), {QStringLiteral("Hljeb")}));
    // Rows 20 and 30 are both "Hljeb", and 20 comes first in primary key order.
    EXPECT_EQ(t.asFloat(QStringLiteral("F_SIFRA_ROBE")), 20.0);
    // A miss leaves the cursor alone.
    EXPECT_FALSE(t.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {1, 99}));
    EXPECT_EQ(t.asFloat(QStringLiteral("F_SIFRA_ROBE")), 20.0);
    // Matching is case-sensitive, so "hljeb" finds nothing.
    EXPECT_FALSE(t.locate(QStringLiteral("F_NAZIV_ROBE"), {QStringLiteral("hljeb")}));

    // A filtered-out row cannot be located.
    t.setFilter(QStringLiteral("F_ID_KASE='1'"));
    t.setFiltered(true);
    EXPECT_FALSE(t.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {2, 10}));

    // No key (1,15) exists, so findNearest stops on the next key, (1,20).
    t.findNearest({1, 15});
    EXPECT_EQ(t.asFloat(QStringLiteral("F_SIFRA_ROBE")), 20.0);
    t.findNearest({1, 30});
    EXPECT_EQ(t.asFloat(QStringLiteral("F_SIFRA_ROBE")), 30.0);
    EXPECT_FALSE(t.eof());
    t.findNearest({1, 31});
    EXPECT_EQ(t.asFloat(QStringLiteral("F_SIFRA_ROBE")), 30.0);
    // Past the last key, eof is set but the cursor still reads the last row, 30.
    EXPECT_TRUE(t.eof());

    // On a secondary index the leading values are that index's fields.
    t.setIndexName(QStringLiteral("I_ASC_F_BAR_CODE"));
    // In string order "3850001" < "386" < "3860003", so the nearest bar code is 3860003.
    t.findNearest({QStringLiteral("386")});
    EXPECT_EQ(t.asString(QStringLiteral("F_BAR_CODE")), QStringLiteral("3860003"));
}

// Names: C=1, A=2, B=3. Prices: 5, 9, 1. Bar codes: 3, 1, 2. Each case's order follows from these.
TEST_F(Articles, IndexSwitchKeepsTheRowAndOrders) {
    add(1, 1, QStringLiteral("C"), QStringLiteral("3"), 5.0);
    add(1, 2, QStringLiteral("A"), QStringLiteral("1"), 9.0);
    add(1, 3, QStringLiteral("B"), QStringLiteral("2"), 1.0);
    ASSERT_TRUE(t.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {1, 3}));

    struct Case {
        const char* index;
        QList<int> order;
    };
    const Case cases[] = {
        {"I_ASC_F_NAZIV_ROBE", {2, 3, 1}},
        {"I_ASC_F_CIJENA_ROBE", {3, 1, 2}},
        {"i_asc_f_bar_code", {2, 3, 1}},
        {"PK_F_ROBA", {1, 2, 3}},
        {"", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        t.setIndexName(QString::fromLatin1(c.index));
        EXPECT_EQ(t.asFloat(QStringLiteral("F_SIFRA_ROBE")), 3.0) << c.index;  // same row
        EXPECT_EQ(numbers(), c.order) << c.index;
        // numbers() left the cursor at eof, so row 3 is found again before the next switch.
        ASSERT_TRUE(t.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {1, 3}));
    }
    EXPECT_EQ(t.indexName(), QStringLiteral("PK_F_ROBA"));
    // An unknown index name throws.
    EXPECT_THROW(t.setIndexName(QStringLiteral("I_ASC_F_NEMA")), Error);

    Table niv(nivelacijaDef());
    EXPECT_EQ(niv.indexName(), QString());  // no default order index
}

TEST_F(Articles, FilterAndRegisterStamp) {
    // Rows appended without F_ID_KASE get register 2, as the next check shows.
    t.setRegisterNumber(2);
    t.append();
    t.setFloat(QStringLiteral("F_SIFRA_ROBE"), 1);
    t.post();
    EXPECT_EQ(t.asFloat(QStringLiteral("F_ID_KASE")), 2.0);
    add(1, 1, QStringLiteral("one"), QStringLiteral("385"));
    add(1, 2, QStringLiteral("two"), QStringLiteral("400"));

    t.setFilter(QStringLiteral("F_ID_KASE='1'"));
    // setFilter only stores the expression, and the view changes once setFiltered(true) is called.
    EXPECT_EQ(t.recordCount(), 3);  // not yet switched on
    t.setFiltered(true);
    EXPECT_EQ(numbers(), (QList<int>{1, 2}));
    // A row posted outside the view disappears from it; the cursor stays put.
    t.append();
    // Stamped with register 2, so the new row falls outside the F_ID_KASE='1' view.
    t.setFloat(QStringLiteral("F_SIFRA_ROBE"), 7);
    t.post();
    EXPECT_EQ(t.recordCount(), 2);
    // A malformed filter throws and keeps the previous expression.
    EXPECT_THROW(t.setFilter(QStringLiteral("F_ID_KASE=")), Error);
    EXPECT_EQ(t.filter(), QStringLiteral("F_ID_KASE='1'"));  // the old one stays
    t.setFiltered(false);
    // 4 = (2,1), (1,1), (1,2) and (2,7).
    EXPECT_EQ(t.recordCount(), 4);
}

// A closed table answers eof, isEmpty and recordCount without throwing, but it refuses to move,
// append or read fields.
TEST(Table, ClosedTableRefusesWork) {
    Table t(kupciDef());
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_THROW(t.first(), Error);
    EXPECT_THROW(t.append(), Error);
    EXPECT_THROW(t.asString(QStringLiteral("F_NAZIV_KUPCA")), Error);
}

TEST(Table, ChangeLogCountsUntilMerged) {
    Table t(grupeRobaDef());
    t.open();
    t.setLogChanges(true);
    for (int g = 1; g <= 3; ++g) {
        t.append();
        t.setFloat(QStringLiteral("F_SIFRA_GRUPA"), g);
        t.post();
    }
    t.first();
    t.deleteRecord();
    // Three appends + one delete = four logged changes.
    EXPECT_EQ(t.changeCount(), 4);
    t.mergeChangeLog();
    EXPECT_EQ(t.changeCount(), 0);
    // Merging clears the log count but not the modified flag.
    EXPECT_TRUE(t.modified());  // merged changes still go to the file on close
    EXPECT_EQ(t.recordCount(), 2);
}

TEST(Table, ManyDeletesKeepKeysAndOrder) {
    // Enough deletes to compact the row store under the cursor.
    Table t(robaDef());
    t.open();
    for (int n = 1; n <= 10000; ++n) {
        t.append();
        t.setFloat(QStringLiteral("F_SIFRA_ROBE"), n);
        t.post();
    }
    t.first();
    for (int n = 1; n <= 9000; ++n) t.deleteRecord();
    EXPECT_EQ(t.recordCount(), 1000);
    // Deleting from the front 9000 times leaves 9001..10000, with the cursor on the first of them.
    EXPECT_EQ(t.asFloat(QStringLiteral("F_SIFRA_ROBE")), 9001.0);
    ASSERT_TRUE(t.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {0, 9500}));
    // 9500 − 9001 = 499 rows precede it.
    EXPECT_EQ(t.recNo(), 499);
    EXPECT_FALSE(t.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {0, 5}));
    t.append();
    t.setFloat(QStringLiteral("F_SIFRA_ROBE"), 5);
    t.post();
    // Number 5 sorts before 9001, so the new row lands at position 0.
    EXPECT_EQ(t.recNo(), 0);
}

// NaN and infinity can be neither saved nor shown: every way in refuses them
// with a text naming the field, and the row keeps what it had.
TEST_F(Articles, NonFiniteNumbersAreRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* field;
        QVariant value;
        const char* expected;  // part of the error text
    };
    const Case cases[] = {
        {"F_CIJENA_ROBE", QStringLiteral("nan"), "'nan' is not a valid floating point value for field 'F_CIJENA_ROBE'"},
        {"F_CIJENA_ROBE", QStringLiteral(" inf "), "' inf ' is not a valid floating point value"},
        {"F_CIJENA_ROBE", QStringLiteral("-INF"), "'-INF' is not a valid floating point value"},
        {"F_CIJENA_ROBE", QStringLiteral("1e999"), "'1e999' is not a valid floating point value"},
        {"F_SIFRA_ROBE", QStringLiteral("NaN"), "for field 'F_SIFRA_ROBE'"},
        {"F_CIJENA_ROBE", nan, "Value nan for field 'F_CIJENA_ROBE' is not a finite number"},
        {"F_KOLICINA", inf, "Value inf for field 'F_KOLICINA' is not a finite number"},
        {"F_SIFRA_GRUPA", -inf, "Value -inf for field 'F_SIFRA_GRUPA' is not a finite number"},
        {"F_NW", QStringLiteral("inf"), "'inf' is not a valid integer value for field 'F_NW'"},
        {"F_NW", nan, "for field 'F_NW'"},
        {"F_NW", -inf, "for field 'F_NW'"},
    };
    add(1, 1, QStringLiteral("one"), QString(), 2.5);
    t.edit();
    for (const Case& c : cases) {
        const QString field = QString::fromLatin1(c.field);
        // Taken before each attempt to show that a refused value leaves the field unchanged.
        const QVariant before = t.value(field);
        try {
            t.setValue(field, c.value);
            // Only reached if setValue did not throw.
            ADD_FAILURE() << c.expected;
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().contains(QString::fromLatin1(c.expected))) << e.text().toStdString();
        }
        EXPECT_EQ(t.value(field), before) << c.expected;
    }
    // setFloat refuses infinity as setValue does.
    EXPECT_THROW(t.setFloat(QStringLiteral("F_CIJENA_ROBE"), inf), Error);
    t.post();
    EXPECT_EQ(t.asFloat(QStringLiteral("F_CIJENA_ROBE")), 2.5);

    // Rows handed in from outside (a loader) are checked as a whole: the
    // table stays closed.
    Table other(robaDef());
    // Two default rows, the second given an infinite price.
    std::vector<Row> rows(2, Row(size_t(robaDef().fields.size())));
    rows[1][size_t(robaDef().fieldIndex(QStringLiteral("F_CIJENA_ROBE")))].num = inf;
    try {
        // openWithRows checks every row before opening, so one bad value keeps the whole table
        // closed.
        other.openWithRows(rows);
        ADD_FAILURE() << "opened with an infinite price";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Value inf for field 'F_CIJENA_ROBE' is not a finite number"));
    }
    EXPECT_FALSE(other.active());
    // replaceRows on the open table refuses the same rows and keeps its single row 1.
    EXPECT_THROW(t.replaceRows(rows), Error);
    EXPECT_EQ(numbers(), QList<int>{1});
}

// The column names are the table files' format: every file written before
// must still load. The constants that spell them are pinned here.
TEST(TableDef, ColumnNamesOfTheSevenTables) {
    struct Case {
        const TableDef& def;
        const char* columns;
    };
    const Case cases[] = {
        {objekatDef(), "F_ID_KASE F_RBR F_NAZIV_OBJEKTA F_TEL_BROJ F_NAZIV_FIRME F_ADRESA_FIRME F_STAT_BROJ"},
        {operateriDef(), "F_ID_KASE F_SIFRA_OPERATERA F_NAZIV_OPERATERA F_LOZINKA_OPERATERA"},
        {porStopeDef(), "F_ID_KASE F_SIFRA_POR_STOPE F_NAZIV_POR_STOPE F_STOPA_POREZA"},
        {grupeRobaDef(), "F_ID_KASE F_SIFRA_GRUPA F_NAZIV_GRUPA"},
        {robaDef(), "F_ID_KASE F_SIFRA_ROBE F_BAR_CODE F_NAZIV_ROBE F_SIFRA_GRUPA F_SIFRA_POR_STOPE "
                    "F_CIJENA_ROBE F_KOLICINA F_NW F_ID"},
        {kupciDef(), "F_ID_KASE F_SIFRA_KUPCA F_NAZIV_KUPCA F_ADR_A_KUPCA F_ADR_B_KUPCA F_ADR_C_KUPCA F_IBO_KUPCA"},
        {nivelacijaDef(), "F_ID_KASE F_RBR F_SIFRA_ROBE F_BAR_CODE F_NAZIV_ROBE F_SIFRA_GRUPA F_SIFRA_POR_STOPE "
                          "F_CIJENA_ROBE F_KOLICINA"},
    };
    // Field names are joined with single blanks and compared in declaration order.
    for (const Case& c : cases) {
        QStringList names;
        for (const FieldDef& f : c.def.fields) names << f.name;
        EXPECT_EQ(names.join(u' '), QString::fromLatin1(c.columns)) << c.def.name.toStdString();
    }
    QStringList indexes;
    // Each index is written as name(field;field) so both its name and its fields are pinned.
    for (const IndexDef& ix : robaDef().indexes) indexes << ix.name + u'(' + ix.fields.join(u';') + u')';
    EXPECT_EQ(indexes, (QStringList{QStringLiteral("PK_F_ROBA(F_ID_KASE;F_SIFRA_ROBE)"),
                                    QStringLiteral("I_ASC_F_BAR_CODE(F_BAR_CODE)"),
                                    QStringLiteral("I_ASC_F_CIJENA_ROBE(F_CIJENA_ROBE)"),
                                    QStringLiteral("I_ASC_F_NAZIV_ROBE(F_NAZIV_ROBE)"),
                                    QStringLiteral("I_ASC_F_SIFRA_GRUPA(F_SIFRA_GRUPA)"),
                                    QStringLiteral("I_ASC_F_SIFRA_POR_STOPE(F_SIFRA_POR_STOPE)")}));
    // The leveling key has three fields, adding F_SIFRA_ROBE after the register and the row
    // number.
    EXPECT_EQ(nivelacijaDef().primaryIndex().fields,
              (QStringList{QStringLiteral("F_ID_KASE"), QStringLiteral("F_RBR"), QStringLiteral("F_SIFRA_ROBE")}));
}
