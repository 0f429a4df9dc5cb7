/*
 * Tests conversion between text and the two single-byte code pages. It covers Latin and Cyrillic
 * national letters in both directions and checks that every byte value survives a decode and
 * re-encode. It also checks that characters a page cannot hold become '?', and how a charset
 * number picks a page.
 */
#include <gtest/gtest.h>

#include "shell/codepage.h"

using namespace kovra;

TEST(CodePage, NationalLettersBothWays) {
    const QString latin = QStringLiteral("ČĆŽŠĐčćžšđ");
    const QByteArray cp1250 = "\xC8\xC6\x8E\x8A\xD0\xE8\xE6\x9E\x9A\xF0";
    EXPECT_EQ(encodeCodePage(latin, CodePage::Cp1250), cp1250);
    EXPECT_EQ(decodeCodePage(cp1250, CodePage::Cp1250), latin);

    const QString cyr = QStringLiteral("ЉубљанаЂЋЏ");
    const QByteArray cp1251 = "\x8A\xF3\xE1\x9A\xE0\xED\xE0\x80\x8E\x8F";
    EXPECT_EQ(encodeCodePage(cyr, CodePage::Cp1251), cp1251);
    EXPECT_EQ(decodeCodePage(cp1251, CodePage::Cp1251), cyr);
}

TEST(CodePage, UndefinedBytesRoundTripAndForeignCharactersBecomeQuestionMarks) {
    QByteArray all;
    // Builds all 256 byte values in order, so bytes with no letter assigned in a page are covered
    // as well.
    for (int b = 0; b < 256; ++b) all.append(char(b));
    for (CodePage cp : {CodePage::Cp1250, CodePage::Cp1251})
        EXPECT_EQ(encodeCodePage(decodeCodePage(all, cp), cp), all);
    // Both non-ASCII characters have no Cp1250 byte, so each turns into one '?', while ASCII 'a'
    // passes through.
    EXPECT_EQ(encodeCodePage(QStringLiteral("a\u4e2dЖ"), CodePage::Cp1250), QByteArray("a??"));
    EXPECT_EQ(codePageForCharset(204), CodePage::Cp1251);
    EXPECT_EQ(codePageForCharset(238), CodePage::Cp1250);
    // A charset number other than 204, here 1, gives Cp1250 just as 238 does.
    EXPECT_EQ(codePageForCharset(1), CodePage::Cp1250);
}
