/*
 * Checks the DBF table reader end to end. Each test writes a table with the fixture writer into a
 * fresh temporary folder, opens it with openDbfSource, and compares the columns, the rowCount of
 * rows still to come, and the rows drained by allRows. The cases cover deleted records, trimmed
 * text, and numbers padded to their field's decimals. They also cover the code page taken from the
 * driver byte or a .cpg file, tables under any extension, a long table, and damaged bytes fed both
 * from memory through dbfSourceOf and from disk.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "dbf_writer.h"
#include "import/dbf_source.h"
#include "shell/codepage.h"
#include "shell/errors.h"
#include "support/source_rows.h"

namespace kovra {
namespace {

using fixtures::DbfField;
using fixtures::writeDbf;

using test::allRows;

// Gives an empty array when the file cannot be opened, so a failed write shows up as the size
// assertion that follows rather than as a crash.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// ASSERT_TRUE here only returns from this helper, not from the test. Truncate makes sure a shorter
// case does not keep the tail of the bytes written for an earlier, longer one.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The fields are an integer of width 6, text of width 20 and a 10-wide number with 2 decimals.
// With the one-byte deletion flag, a record is 1 + 6 + 20 + 10 = 37 bytes, the figure the
// damaged-file test relies on.
const std::vector<DbfField> kArticleFields = {
    {"SIFRA", FTInteger, 6, 0}, {"NAZIV", FTString, 20, 0}, {"CIJENA", FTDouble, 10, 2}};

// Each test gets its own temporary folder, removed with the fixture, so file names can repeat
// across tests.
class DbfSourceTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

TEST_F(DbfSourceTest, FieldNamesThenLiveRecordsTrimmedNumbersAsWritten) {
    const QString file = path("artikli.dbf");
    // The last argument marks record index 1 deleted, so the row with SIFRA 2 must not come back.
    writeDbf(file, "LDID/200", kArticleFields,
             {{"1", "Hljeb", "1.2"},
              {"2", "obrisan", "5"},
              {"3", "  Mlijeko  ", "0.89"},
              {"4", "", "1234567.5"}},
             {1});
    const auto r = openDbfSource(file);
    EXPECT_EQ(r->columns(), (QStringList{"SIFRA", "NAZIV", "CIJENA"}));
    // Three, not four: deleted records are left out of the count before any row is read.
    EXPECT_EQ(r->rowCount(), 3);
    // "1.2" and "1234567.5" were written into a field of 2 decimals and come back padded to "1.20"
    // and "1234567.50". The blanks around Mlijeko go, and an empty name stays an empty cell.
    EXPECT_EQ(allRows(*r),
              (QList<QStringList>{
                  {"1", "Hljeb", "1.20"}, {"3", "Mlijeko", "0.89"}, {"4", "", "1234567.50"}}));
    // Once allRows has drained the source, no rows remain to be counted.
    EXPECT_EQ(r->rowCount(), 0);
}

// Each case stores bytes already in one code page and expects the reader to settle on the same
// page and decode them. The last case shows an unrecognised .cpg text read as if it named 1250.
TEST_F(DbfSourceTest, TextsDecodedInTheCodePageTheFileNames) {
    const QString croatian = QStringLiteral("Čokolada šećer Žuta");
    const QString serbian = QStringLiteral("Хлеб бели");
    const struct {
        const char* codePage;  // driver byte "LDID/n", or the text of a .cpg file
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"LDID/200", encodeCodePage(croatian, CodePage::Cp1250), croatian},
        {"LDID/0", encodeCodePage(croatian, CodePage::Cp1250), croatian},  // no driver byte: 1250
        {"LDID/100",
         "\xAC"
         "okolada \xE7"
         "e\x86"
         "er \xA6"
         "uta",
         croatian},  // 852
        {"LDID/201", encodeCodePage(serbian, CodePage::Cp1251), serbian},
        {"LDID/38", "\x95\xAB\xA5\xA1", QStringLiteral("Хлеб")},  // 866
        {"LDID/87", "Caf\xE9 M\xFCller", QStringLiteral("Café Müller")},
        {"UTF-8", croatian.toUtf8(), croatian},
        {"1250", encodeCodePage(croatian, CodePage::Cp1250), croatian},
        {"ANSI 1251", encodeCodePage(serbian, CodePage::Cp1251), serbian},
        {"no-such-page", encodeCodePage(croatian, CodePage::Cp1250), croatian},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        // The same table name serves every case. The .cpg left by an earlier case is removed first
        // because the LDID cases write none, and a stale one beside the table could decide the
        // code page instead of the driver byte.
        const QString file = path("cp.dbf");
        QFile::remove(path("cp.cpg"));
        // One text field of width 30 and a single record holding the case's bytes.
        writeDbf(file, c.codePage, {{"NAZIV", FTString, 30, 0}}, {{c.bytes}});
        const auto r = openDbfSource(file);
        EXPECT_EQ(allRows(*r), QList<QStringList>{{c.text}});
    }
}

TEST_F(DbfSourceTest, AnyFileNameOpensAndItsCodePageFileIsFoundBesideIt) {
    // Written as a.dbf with a.cpg, then renamed the way files come from
    // other systems: the table keeps its .cpg beside it under the same name.
    writeDbf(path("Artikli.dbf"), "UTF-8", {{"NAZIV", FTString, 20, 0}},
             {{QStringLiteral("Šljive").toUtf8()}});
    ASSERT_TRUE(QFile::rename(path("Artikli.dbf"), path("Artikli.Dbf")));
    // Artikli.cpg is untouched by both renames, and the UTF-8 it names is the only way the Š
    // decodes correctly, so a matching row proves the .cpg was found through the table's base name
    // whatever its extension.
    EXPECT_EQ(allRows(*openDbfSource(path("Artikli.Dbf"))),
              QList<QStringList>{{QStringLiteral("Šljive")}});
    ASSERT_TRUE(QFile::rename(path("Artikli.Dbf"), path("Artikli.txt")));
    EXPECT_EQ(allRows(*openDbfSource(path("Artikli.txt"))),
              QList<QStringList>{{QStringLiteral("Šljive")}});
}

// writeArticleDbf gives row i GRUPA 1 + i % 20, POREZ i % 4 and CIJENA i % 1000 + 0.5. For i = 1
// that is 2, 1 and "1.50"; for i = 500 it is 1, 0 and "500.50", the values checked below.
TEST_F(DbfSourceTest, ManyRowsReadBackInOrder) {
    fixtures::writeArticleDbf(path("big.dbf"), 500);
    const auto r = openDbfSource(path("big.dbf"));
    EXPECT_EQ(r->columns(), (QStringList{"SIFRA", "NAZIV", "BARKOD", "GRUPA", "POREZ", "CIJENA"}));
    const QList<QStringList> rows = allRows(*r);
    // ASSERT, not EXPECT, so rows[499] is never indexed in a shorter list.
    ASSERT_EQ(rows.size(), 500);
    EXPECT_EQ(rows[0], (QStringList{"1", QStringLiteral("Artikal 1 čćžšđ"), "3850000000001", "2",
                                    "1", "1.50"}));
    EXPECT_EQ(rows[499], (QStringList{"500", QStringLiteral("Artikal 500 čćžšđ"), "3850000000500",
                                      "1", "0", "500.50"}));
}

// Damaged files, each made from a good one: a clean Error with the reader's
// own text, never a read past the bytes.
TEST_F(DbfSourceTest, DamagedFilesRaiseAnErrorThatSaysWhy) {
    // The + 1 after the two records in the size check counts the single byte the writer puts after
    // the last record.
    writeDbf(path("good.dbf"), "LDID/200", kArticleFields,
             {{"1", "Hljeb", "1.2"}, {"2", "Sir", "9"}});
    const QByteArray good = readBytes(path("good.dbf"));
    // header 32 + 3 fields * 32 + end mark = 129; two records of 1 + 6 + 20 + 10 = 37 bytes
    ASSERT_EQ(good.size(), 129 + 2 * 37 + 1);
    // Copies the good file and overwrites bytes in place, keeping its length. The two-byte patches
    // pass an explicit size because their zero byte would otherwise end the literal early.
    const auto patched = [&](int at, QByteArray bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // Cut at 129 + 37 + 20 = 186 bytes, the first record is whole and the second is 17 bytes
    // short. A count of 2147483647 records of 37 bytes each lies past the 32-bit range, yet must
    // still be reported as cut short.
    const struct {
        const char* what;
        QByteArray bytes;
        QString says;
    } cases[] = {
        {"empty file", QByteArray(), QStringLiteral("Not a DBF file: 0 bytes")},
        {"a text file", QByteArray("SIFRA;NAZIV;CIJENA\r\n1;Hljeb;1,20\r\n"),
         QStringLiteral("Not a DBF file (unknown version byte 0x53)")},
        {"cut in the header", good.left(20), QStringLiteral("Not a DBF file: 20 bytes")},
        {"cut in the fields", good.left(100),
         QStringLiteral("The DBF file is cut short: its header of 129 bytes")},
        {"cut in the last record", good.left(129 + 37 + 20),
         QStringLiteral("The DBF file is cut short: 2 records of 37 bytes")},
        {"more records promised", patched(4, QByteArray("\x03\x00", 2)),
         QStringLiteral("The DBF file is cut short: 3 records")},
        {"a huge record count", patched(4, "\xFF\xFF\xFF\x7F"),
         QStringLiteral("The DBF file is cut short: 2147483647 records")},
        {"fields wider than a record", patched(10, QByteArray("\x10\x00", 2)),
         QStringLiteral("Damaged DBF header: its fields need 37 bytes, a record has 16")},
        {"record length 0", patched(10, QByteArray("\x00\x00", 2)),
         QStringLiteral("Damaged DBF header: record length 0")},
        {"header length 0", patched(8, QByteArray("\x00\x00", 2)),
         QStringLiteral("Damaged DBF header: header length 0")},
        {"no fields", patched(32, "\x0D"), QStringLiteral("The DBF file has no fields")},
    };
    // Each case is read twice: from memory through dbfSourceOf, where the message's opening words
    // are checked, and from a file through openDbfSource, where only the Error type is checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            dbfSourceOf(c.bytes);
            // ADD_FAILURE rather than FAIL, so the loop goes on to the remaining cases.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            // startsWith, because several messages carry more text after the part fixed here.
            EXPECT_TRUE(e.text().startsWith(c.says)) << e.text().toStdString();
        }
        writeBytes(path("bad.dbf"), c.bytes);
        EXPECT_THROW(openDbfSource(path("bad.dbf")), Error);
    }
}

TEST_F(DbfSourceTest, AMissingFileRaisesAnError) {
    // A file that does not exist must also end in Error, not in an empty table.
    EXPECT_THROW(openDbfSource(path("nema.dbf")), Error);
}

}  // namespace
}  // namespace kovra
