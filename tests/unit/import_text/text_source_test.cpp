/*
 * Tests the delimited-text reader that textSourceOf builds from raw bytes and a delimiter. The
 * first line gives the column names, and each later line becomes a row padded or cut to that
 * width. Quoted fields may hold the delimiter and doubled quotes, and a line with more than 31
 * fields folds the rest into the last column. Bytes decode as UTF-8 when they are valid UTF-8,
 * otherwise as code page 1250. textLineCount is checked on its own, against files written into a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "import/text_source.h"
#include "shell/codepage.h"
#include "support/source_rows.h"

namespace kovra {
namespace {

using test::allRows;

TEST(TextSource, ColumnsFromTheFirstLineAndRowsPaddedToThem) {
    // The empty line between rows gives no row. "2;Mlijeko" gets an empty third value, and the
    // fourth value of "3;Sir;9;extra" is dropped.
    const auto r = textSourceOf("SIFRA;NAZIV;CIJENA\r\n1;Hljeb;1,20\r\n\r\n2;Mlijeko\r\n3;Sir;9;extra\r\n", u';');
    EXPECT_EQ(r->columns(), (QStringList{"SIFRA", "NAZIV", "CIJENA"}));
    EXPECT_EQ(allRows(*r), (QList<QStringList>{{"1", "Hljeb", "1,20"}, {"2", "Mlijeko", ""}, {"3", "Sir", "9"}}));
}

TEST(TextSource, QuotedFieldsMayHoldTheDelimiterAndQuotes) {
    // The second field uses a doubled quote for each quote character, so it reads back as say
    // "hi".
    const auto r = textSourceOf("A\tB\tC\n\"x\ty\"\t\"say \"\"hi\"\"\"\tz\n", u'\t');
    EXPECT_EQ(allRows(*r), (QList<QStringList>{{"x\ty", "say \"hi\"", "z"}}));
}

TEST(TextSource, TheThirtyFirstColumnRunsToTheEndOfTheLine) {
    QStringList names;
    for (int i = 1; i <= 40; ++i) names << QStringLiteral("c%1").arg(i);
    // With 40 names only 31 columns come out: c1 to c30 each stand alone, and the thirty-first
    // keeps the rest of the line, delimiters included.
    const auto r = textSourceOf(names.join(u';').toUtf8(), u';');
    const QStringList columns = r->columns();
    ASSERT_EQ(columns.size(), 31);
    EXPECT_EQ(columns.last(), QStringLiteral("c31;c32;c33;c34;c35;c36;c37;c38;c39;c40"));
}

TEST(TextSource, Utf8WhenValidOtherwiseCodePage1250) {
    const QString name = QStringLiteral("Čokolada šećer");
    // The UTF-8 input opens with a byte-order mark, which the column name must not keep.
    const auto utf8 = textSourceOf("\xEF\xBB\xBFN\n" + name.toUtf8() + "\n", u';');
    const auto cp1250 = textSourceOf("N\n" + encodeCodePage(name, CodePage::Cp1250) + "\n", u';');
    EXPECT_EQ(utf8->columns(), QStringList{"N"});
    EXPECT_EQ(allRows(*utf8), QList<QStringList>{{name}});
    EXPECT_EQ(allRows(*cp1250), QList<QStringList>{{name}});
}

TEST(TextSource, LinesCountedAsAListOfLinesCountsThem) {
    QTemporaryDir dir;
    const struct {
        QByteArray bytes;
        int lines;
    } cases[] = {{"", 0}, {"a", 1}, {"a\n", 1}, {"a\r\nb\r\n", 2}, {"a\n\nb", 3}, {"a\rb\rc\r", 3}};
    for (const auto& c : cases) {
        // The same file name is reused for every case; Truncate makes each write replace the
        // previous case's bytes.
        const QString path = dir.filePath(QStringLiteral("t.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        // A final line ending adds no line, while a CR, LF or CRLF each end one, and an empty line
        // in between still counts: "a\n\nb" is three.
        EXPECT_EQ(textLineCount(path), c.lines) << c.bytes.toStdString();
    }
}

}  // namespace
}  // namespace kovra
