/*
 * Tests the Firebird table reader against real databases that isql builds once per suite in a
 * temporary folder. It also tests two helpers, firebirdQuotedName and firebirdValueText, with no
 * engine at all. Each suite's setup keeps isql's output instead of asserting, and that suite's
 * SetUp requires the output to be empty, so a broken setup fails each of its tests with the
 * script's error text. The dialect 3 suite covers row counting, each column type as text, how
 * typed table names are quoted, and engine error texts; a second suite reads a dialect 1 database.
 * The last tests feed firebirdValueText raw bytes, including buffers too short for their type.
 */
#include <gtest/gtest.h>
#include <ibase.h>

#include <QTemporaryDir>
#include <cstdint>
#include <limits>

#include "fixtures/firebird_fixture.h"
#include "import/firebird_source.h"
#include "shell/errors.h"
#include "support/source_rows.h"

// The client library keeps its character converters and its login's big
// numbers for the life of the process; not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfbclient.so\nleak:libtommath.so\n"; }

namespace kovra {
namespace {

using test::allRows;

// Turns a raised Error into its text so the engine's message can be compared line by line. "(no
// error)" makes an unexpected success show up as a plain mismatch.
QString openError(const QString& database, const QString& table) {
    try {
        openFirebirdSource(database, table);
    } catch (const Error& e) {
        return e.text();
    }
    return QStringLiteral("(no error)");
}

// One database for the whole suite: isql-fb and the engine's start are the
// slow part of these tests.
class FirebirdSource : public testing::Test {
protected:
    // Static state outlives single tests, so the folder and the error text are heap objects
    // created here and freed in TearDownTestSuite.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        test::useFirebirdFolder();
        database_ = dir_->filePath(QStringLiteral("artikli.fdb"));
        // runIsql's result is kept, empty on success. The script gives ARTIKLI NULLs, an empty
        // string and a number past 32 bits, plus a quoted mixed-case table with a space in its
        // name. TIPOVI has one column per type, and its second row sets only B, so every other
        // cell is NULL.
        setupError_ = new QString(test::runIsql(dir_->path(), test::createFirebirdDatabaseSql(database_) + QStringLiteral(R"(
CREATE TABLE ARTIKLI (SIFRA INTEGER, NAZIV VARCHAR(40), BARKOD VARCHAR(20), CIJENA NUMERIC(15,2), POREZ SMALLINT);
INSERT INTO ARTIKLI VALUES (1, 'Čokolada šumska', '3850001', 12.5, 1);
INSERT INTO ARTIKLI VALUES (2, 'Kafa', NULL, 1234567890123.45, 2);
INSERT INTO ARTIKLI VALUES (3, NULL, '', -0.05, NULL);
CREATE TABLE "Roba Nova" ("Sifra" INTEGER, "Naziv robe" VARCHAR(20));
INSERT INTO "Roba Nova" VALUES (7, 'Sok');
CREATE TABLE TIPOVI (D DATE, T TIME, TS TIMESTAMP, B BOOLEAN, F FLOAT, DP DOUBLE PRECISION, C CHAR(6),
                     BT BLOB SUB_TYPE TEXT, BB BLOB SUB_TYPE BINARY, N18 NUMERIC(18,4), BI BIGINT);
INSERT INTO TIPOVI VALUES ('2024-02-29', '13:45:07.25', '1999-12-31 23:59:59', TRUE, 0.1, 1e20, 'čš',
                           'opis č', x'0102', 922337203685477.5807, -9223372036854775807);
INSERT INTO TIPOVI (B) VALUES (FALSE);
COMMIT;
)")));
    }
    // Deleting the folder removes the database file with it.
    static void TearDownTestSuite() {
        delete setupError_;
        delete dir_;
    }
    // Comparing with an empty string prints isql's text in the failure message.
    void SetUp() override { ASSERT_EQ(*setupError_, QString()); }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline QString database_;
    static inline QString* setupError_ = nullptr;
};

// NUMERIC(15,2) values come back at their full scale, so 12.5 reads "12.50". NULL and an empty
// string both read as an empty cell.
const QList<QStringList> kArticles = {
    {"1", "Čokolada šumska", "3850001", "12.50", "1"},
    {"2", "Kafa", "", "1234567890123.45", "2"},
    {"3", "", "", "-0.05", ""},
};

// rowCount is the number of rows still to be delivered: 3 before reading, 2 after one next, and 0
// at the end, after which next returns false.
TEST_F(FirebirdSource, ColumnsThenEveryRowAsExactText) {
    const auto r = openFirebirdSource(database_, QStringLiteral("ARTIKLI"));
    EXPECT_EQ(r->columns(), (QStringList{"SIFRA", "NAZIV", "BARKOD", "CIJENA", "POREZ"}));
    EXPECT_EQ(r->rowCount(), 3);
    QStringList first;
    ASSERT_TRUE(r->next(first));
    EXPECT_EQ(r->rowCount(), 2);
    const QList<QStringList> rows = QList<QStringList>{first} + allRows(*r);
    EXPECT_EQ(rows, kArticles);
    EXPECT_EQ(r->rowCount(), 0);
    QStringList after;
    EXPECT_FALSE(r->next(after));
}

// The time keeps its fraction, a timestamp joins date and time with T, and booleans read True and
// False. Floats print shortest (0.1, 1e+20), CHAR padding is trimmed, a text blob is read while a
// binary one is empty, and NUMERIC(18,4) and BIGINT keep all their digits. The second row's NULLs
// all read as empty.
TEST_F(FirebirdSource, EveryKindOfColumnAsText) {
    const auto r = openFirebirdSource(database_, QStringLiteral("TIPOVI"));
    EXPECT_EQ(r->columns(), (QStringList{"D", "T", "TS", "B", "F", "DP", "C", "BT", "BB", "N18", "BI"}));
    EXPECT_EQ(allRows(*r), (QList<QStringList>{
                               {"2024-02-29", "13:45:07.25", "1999-12-31T23:59:59", "True", "0.1", "1e+20", "čš",
                                "opis č", "", "922337203685477.5807", "-9223372036854775807"},
                               {"", "", "", "False", "", "", "", "", "", "", ""},
                           }));
}

// The typed name is an identifier, never a piece of the statement.
TEST_F(FirebirdSource, TableNamesAsTheEngineNamesThem) {
    // A plain name typed in lower case finds ARTIKLI, as the engine folds such identifiers. A name
    // with a space and lower-case letters is used exactly as typed, column names included.
    EXPECT_EQ(allRows(*openFirebirdSource(database_, QStringLiteral("artikli"))), kArticles);
    const auto quoted = openFirebirdSource(database_, QStringLiteral("Roba Nova"));
    EXPECT_EQ(quoted->columns(), (QStringList{"Sifra", "Naziv robe"}));
    EXPECT_EQ(allRows(*quoted), (QList<QStringList>{{"7", "Sok"}}));

    // The whole typed text reaches the engine as one quoted name, so it is reported as an unknown
    // table. Reading ARTIKLI again afterwards shows all three rows still there.
    EXPECT_EQ(openError(database_, QStringLiteral("ARTIKLI; DELETE FROM ARTIKLI")).split(QStringLiteral("\r\n")),
              (QStringList{"Dynamic SQL Error", "SQL error code = -204", "Table unknown",
                           "ARTIKLI; DELETE FROM ARTIKLI", "At line 1, column 22"}));
    EXPECT_EQ(allRows(*openFirebirdSource(database_, QStringLiteral("ARTIKLI"))), kArticles);
}

// The engine's status messages are joined with CRLF, one message per line, which is why each error
// is split on it.
TEST_F(FirebirdSource, FailuresCarryTheEnginesTextOneMessageALine) {
    EXPECT_EQ(openError(database_, QStringLiteral("NEMA")).split(QStringLiteral("\r\n")),
              (QStringList{"Dynamic SQL Error", "SQL error code = -204", "Table unknown", "NEMA",
                           "At line 1, column 22"}));

    const QString missing = dir_->filePath(QStringLiteral("nema.fdb"));
    // For a missing database file, the first line names its path. The check after it shows that
    // opening does not create the file.
    EXPECT_EQ(openError(missing, QStringLiteral("ARTIKLI")).split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("I/O error during \"open\" operation for file \"%1\"").arg(missing),
                           "Error while trying to open file", "No such file or directory"}));
    EXPECT_FALSE(QFile::exists(missing));
}

// A database of the old dialect: NUMERIC is a double there, and quoted names
// are still read as names because the statement is prepared in dialect 3.
class FirebirdDialect1Source : public testing::Test {
protected:
    // firebirdLiteral puts the path into the script as an SQL literal. Dialect 1 stores
    // NUMERIC(15,2) as a double, and its DATE carries a time.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        test::useFirebirdFolder();
        database_ = dir_->filePath(QStringLiteral("stara.gdb"));
        setupError_ = new QString(test::runIsql(dir_->path(), QStringLiteral(R"(
SET SQL DIALECT 1;
CREATE DATABASE %1 USER 'SYSDBA' PASSWORD 'masterkey';
CREATE TABLE ARTIKLI (SIFRA INTEGER, NAZIV VARCHAR(40), CIJENA NUMERIC(15,2), DATUM DATE);
INSERT INTO ARTIKLI VALUES (1, 'Hljeb', 12.5, '2024-01-02');
INSERT INTO ARTIKLI VALUES (2, 'Sir', 0.1, NULL);
COMMIT;
)").arg(test::firebirdLiteral(database_))));
    }
    static void TearDownTestSuite() {
        delete setupError_;
        delete dir_;
    }
    void SetUp() override { ASSERT_EQ(*setupError_, QString()); }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline QString database_;
    static inline QString* setupError_ = nullptr;
};

TEST_F(FirebirdDialect1Source, NumericsWithTheirScaleAndDatesWithTheirTime) {
    const auto r = openFirebirdSource(database_, QStringLiteral("artikli"));
    EXPECT_EQ(r->columns(), (QStringList{"SIFRA", "NAZIV", "CIJENA", "DATUM"}));
    // The doubles 12.5 and 0.1 are shown at the column's scale of 2 ("12.50", "0.10"), and the
    // dialect 1 date is shown with a zero time part.
    EXPECT_EQ(allRows(*r), (QList<QStringList>{{"1", "Hljeb", "12.50", "2024-01-02T00:00:00"}, {"2", "Sir", "0.10", ""}}));
}

// The writer the benchmarks fill their databases with: its rows are what
// firebirdArticleRow promises.
TEST(FirebirdArticleWriter, WritesTheRowsItPromises) {
    // writeFirebirdArticles returns an empty string on success. Comparing its five rows with
    // firebirdArticleRow(1..5) keeps the benchmark's writer and its expected rows in step.
    QTemporaryDir dir;
    test::useFirebirdFolder();
    const QString database = dir.filePath(QStringLiteral("artikli.fdb"));
    ASSERT_EQ(test::writeFirebirdArticles(database, 5), QString());
    const auto r = openFirebirdSource(database, QStringLiteral("ARTIKLI"));
    EXPECT_EQ(r->columns(), test::firebirdArticleColumns());
    QList<QStringList> expected;
    for (int i = 1; i <= 5; ++i) expected << test::firebirdArticleRow(i);
    EXPECT_EQ(allRows(*r), expected);
}

// Names of ASCII letters, digits, _ and $ that start with a letter are upper-cased. A leading
// digit or underscore, a space, a non-ASCII letter or an empty name leaves the text as typed. Each
// result shown is wrapped in double quotes with inner quotes doubled, so the case holding a
// semicolon stays one name.
TEST(FirebirdQuotedName, PlainNamesFoldToUpperCaseOthersStayAsTyped) {
    const struct {
        QString typed, quoted;
    } cases[] = {
        {"artikli", "\"ARTIKLI\""},
        {"Art_1$", "\"ART_1$\""},
        {"Roba Nova", "\"Roba Nova\""},
        {"a\"b", "\"a\"\"b\""},
        {"x\"; DELETE FROM ARTIKLI; --", "\"x\"\"; DELETE FROM ARTIKLI; --\""},
        {"1abc", "\"1abc\""},
        {"_abc", "\"_abc\""},
        {"čaj", "\"čaj\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(firebirdQuotedName(c.typed), c.quoted) << c.typed.toStdString();
}

// Copies a value's bytes in host order, the layout the client library's buffers hold.
template <typename T>
QByteArray bytesOf(T value) {
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

// firebirdValueText reads the type, declared length and scale. Scale -2 puts the point two digits
// from the right (1250 gives "12.50"), a positive scale appends zeros (12 with scale 2 gives
// "1200"), and the smallest 64-bit value prints without overflow. Floats with a negative scale
// round to that many places, so 12.499999999 gives "12.50". TEXT loses trailing blanks while
// VARYING keeps them, and each reads no further than both the declared length and the buffer.
TEST(FirebirdValueText, RawValuesAsText) {
    const struct {
        QByteArray bytes;
        int type, length, scale;
        QString text;
    } cases[] = {
        {bytesOf<std::int32_t>(1250), SQL_LONG, 4, -2, "12.50"},
        {bytesOf<std::int32_t>(0), SQL_LONG, 4, -2, "0.00"},
        {bytesOf<std::int16_t>(-5), SQL_SHORT, 2, -2, "-0.05"},
        {bytesOf<std::int16_t>(-5), SQL_SHORT, 2, 0, "-5"},
        {bytesOf<std::int32_t>(12), SQL_LONG, 4, 2, "1200"},
        {bytesOf(std::numeric_limits<std::int64_t>::min()), SQL_INT64, 8, -4, "-922337203685477.5808"},
        {bytesOf(std::numeric_limits<std::int64_t>::min()), SQL_INT64, 8, 0, "-9223372036854775808"},
        {bytesOf(0.1f), SQL_FLOAT, 4, 0, "0.1"},
        {bytesOf(1e6), SQL_DOUBLE, 8, 0, "1000000"},
        {bytesOf(-1.25), SQL_DOUBLE, 8, 0, "-1.25"},
        {bytesOf(1e-7), SQL_DOUBLE, 8, 0, "1e-07"},
        {bytesOf(12.499999999), SQL_DOUBLE, 8, -2, "12.50"},  // a dialect 1 NUMERIC(15,2)
        {bytesOf(-0.1f), SQL_FLOAT, 4, -1, "-0.1"},
        {"ab   ", SQL_TEXT, 5, 0, "ab"},
        {"  ", SQL_TEXT, 2, 0, ""},
        {"abc", SQL_TEXT, 40, 0, "abc"},                       // declared longer than the buffer
        {QByteArray("\xC8\x00" "abcdef", 8), SQL_VARYING, 3, 0, "abc"},  // length beyond the declared
        {QByteArray("\x05\x00" "abc", 5), SQL_VARYING, 10, 0, "abc"},    // length beyond the buffer
        {QByteArray("\x02\x00" "a ", 4), SQL_VARYING, 2, 0, "a "},
        {bytesOf<ISC_DATE>(0), SQL_TYPE_DATE, 4, 0, "1858-11-17"},
        {bytesOf<ISC_TIME>(5 * 10000 + 10), SQL_TYPE_TIME, 4, 0, "00:00:05.001"},
        {bytesOf<ISC_TIMESTAMP>({51544, 0}), SQL_TIMESTAMP, 8, 0, "2000-01-01T00:00:00"},
        {bytesOf<FB_BOOLEAN>(0), SQL_BOOLEAN, 1, 0, "False"},
        {bytesOf<FB_BOOLEAN>(2), SQL_BOOLEAN, 1, 0, "True"},
        {bytesOf<std::int64_t>(42), SQL_BLOB, 8, 0, ""},
        {bytesOf<std::int64_t>(42), 12345, 8, 0, ""},
    };
    // TIME counts ten-thousandths of a second, so 5 * 10000 + 10 reads as 5.001 seconds. Any
    // nonzero boolean is True, and a blob id and an unknown type code both give an empty cell.
    for (const auto& c : cases)
        EXPECT_EQ(firebirdValueText(c.bytes, c.type, c.length, c.scale), c.text) << c.type << " " << c.text.toStdString();
}

// Each buffer is one byte short of its type's fixed size, or of the two-byte length a VARYING
// value starts with. Each must raise Error rather than be read past its end.
TEST(FirebirdValueText, ABufferShortOfItsTypeIsAnError) {
    const struct {
        qsizetype size;
        int type;
    } cases[] = {{3, SQL_LONG}, {1, SQL_SHORT}, {7, SQL_INT64}, {7, SQL_DOUBLE}, {3, SQL_FLOAT},  {1, SQL_VARYING},
                 {3, SQL_TYPE_DATE}, {3, SQL_TYPE_TIME}, {7, SQL_TIMESTAMP}, {0, SQL_BOOLEAN}};
    for (const auto& c : cases) {
        const QByteArray bytes(c.size, '\0');
        EXPECT_THROW(firebirdValueText(bytes, c.type, 8, 0), Error) << c.type;
    }
}

}  // namespace
}  // namespace kovra
