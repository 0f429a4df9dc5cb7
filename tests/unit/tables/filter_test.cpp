/*
 * Tests the row filter: Filter::parse turns an expression into a Filter for the robaDef columns,
 * matches() applies it to one row, and likeMatch does the pattern matching behind LIKE. The
 * expected values show that numbers compare by value whether quoted or not, that field names and
 * the words and/LIKE are read in any case, and that LIKE patterns take % and _ and are
 * case-sensitive. Each expression the parser does not know throws an Error whose text starts with
 * the same prefix.
 */
#include <gtest/gtest.h>

#include "shell/errors.h"
#include "tables/filter.h"

using namespace kovra;

namespace {

// Sizes the row to robaDef's field count and sets three cells through fieldIndex; all other cells
// keep their default values.
Row article(double reg, const QString& bar, int nw) {
    const TableDef& d = robaDef();
    Row r(size_t(d.fields.size()));
    r[size_t(d.fieldIndex(QStringLiteral("F_ID_KASE")))].num = reg;
    r[size_t(d.fieldIndex(QStringLiteral("F_BAR_CODE")))].str = bar;
    r[size_t(d.fieldIndex(QStringLiteral("F_NW")))].num = nw;
    return r;
}

}  // namespace

// Row a has register 1 and a bar code starting "38"; b and c have register 2 and only c's bar code
// does not start with "38". So "F_ID_KASE='2.0'" matching b and c shows the quoted text is read as
// a number and compared by value, and the empty expression matches every row.
TEST(Filter, TheFormsTheProceduresSet) {
    const Row a = article(1, QStringLiteral("3850001"), 1);
    const Row b = article(2, QStringLiteral("3850002"), 0);
    const Row c = article(2, QStringLiteral("4001"), 1);
    struct Case {
        const char* expr;
        bool a, b, c;
    };
    const Case cases[] = {
        {"", true, true, true},
        {"F_ID_KASE='1'", true, false, false},
        {"F_ID_KASE = 2", false, true, true},
        {"F_ID_KASE='2.0'", false, true, true},
        {"F_NW=1 and F_ID_KASE=2", false, false, true},
        {"F_NW=1 AND F_ID_KASE='1'", true, false, false},
        {"f_bar_code Like '38%'", true, true, false},
        {"F_BAR_CODE LIKE '%0002'", false, true, false},
        {"F_BAR_CODE like '4_01'", false, false, true},
        {"F_BAR_CODE='4001'", false, false, true},
        {"F_BAR_CODE like '%'", true, true, true},
    };
    // Each expression is parsed once and applied to all three rows, so one case checks both the
    // parse and the match.
    for (const Case& k : cases) {
        const Filter f = Filter::parse(QString::fromLatin1(k.expr), robaDef());
        EXPECT_EQ(f.matches(a), k.a) << k.expr;
        EXPECT_EQ(f.matches(b), k.b) << k.expr;
        EXPECT_EQ(f.matches(c), k.c) << k.expr;
    }
}

// These are refused: no operator or value, an unclosed quote, an unknown field, non-numeric text
// for a numeric field, LIKE on a numeric field, an unquoted pattern, or, a trailing and, any
// operator but =, and a missing field name.
TEST(Filter, RejectsWhatItDoesNotKnow) {
    for (const char* bad : {"F_ID_KASE", "F_ID_KASE=", "F_ID_KASE='1", "F_NEMA='1'", "F_ID_KASE='x'",
                            "F_ID_KASE Like '1%'", "F_BAR_CODE Like 38", "F_ID_KASE='1' or F_NW=1",
                            "F_ID_KASE='1' and", "F_ID_KASE>'1'", "='1'"}) {
        try {
            Filter::parse(QString::fromLatin1(bad), robaDef());
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Invalid filter \""))) << bad;
        }
    }
}

// "%bc" against "abcbc" needs % to take "abc", not the first "a" before "bc", so the match must
// try more than the first split; "_" needs exactly one character, so it fails on the empty string
// while "%" matches it.
TEST(Filter, LikeMatch) {
    EXPECT_TRUE(likeMatch(QStringLiteral("abc"), QStringLiteral("a%c")));
    EXPECT_TRUE(likeMatch(QStringLiteral("abcbc"), QStringLiteral("%bc")));
    EXPECT_TRUE(likeMatch(QString(), QStringLiteral("%")));
    EXPECT_FALSE(likeMatch(QString(), QStringLiteral("_")));
    EXPECT_FALSE(likeMatch(QStringLiteral("abd"), QStringLiteral("%bc")));
    EXPECT_FALSE(likeMatch(QStringLiteral("ABC"), QStringLiteral("abc")));
}
