/*
 * Pins the behaviour of the shell's formatting helpers through tables of expected strings. It
 * covers FormatFloat patterns (zero and hash digit slots, grouping commas, optional decimals,
 * literal text and semicolon sections), FormatDateTime letter codes, the padding helpers, rounding
 * of money to cents and strict integer parsing. Each table is walked in a loop that streams the
 * input into the failure message, so a failing row names itself. The locale test changes
 * process-wide C and Qt locale state and puts both back before it ends.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "shell/errors.h"
#include "shell/format.h"

using namespace kovra;

namespace {

// One row of the float table: the pattern, the input value and the exact text FormatFloat must
// return for them.
struct FloatCase {
    const char* pattern;
    double value;
    const char* expected;
};

// Several rows pin rounding rules. The double nearest 2.675 lies just below it, yet the result is
// 2.68. A value of -0.001 rounds to zero and loses its sign. 999.995 carries into a new thousands
// group. Pattern "#" gives empty text for zero. A three-section pattern uses the second section
// for negatives and the third for values that round to zero.
const FloatCase kFloatCases[] = {
    {"0000000000.00", 1234.5, "0000001234.50"},
    {"0000000000.00", -12.345, "-0000000012.35"},  // half away from zero
    {"0000000000.00", 2.675, "0000000002.68"},     // on the decimal value, not the binary
    {"#,##0.00", 1234567.891, "1,234,567.89"},
    {"#,##0.00", 0.0, "0.00"},
    {"#,##0.00", -0.001, "0.00"},  // rounds to zero: no sign
    {"#,##0.00", 999.995, "1,000.00"},
    {"###,###,##0.00#######", 1.1, "1.10"},
    {"###,###,##0.00#######", 1234.123456789, "1,234.123456789"},
    {"###,###,##0.00#######", 0.1234567894, "0.123456789"},
    {"#,##0.00#######", 12.5, "12.50"},
    {"#,##0.000", 1.0005, "1.001"},
    {"#0.000", 0.0, "0.000"},
    {"#0.00", 17.0, "17.00"},
    {"#0", 0.0, "0"},
    {"##0", 7.0, "7"},
    {"##0", 12345.0, "12345"},
    {"##0.00", 3.14159, "3.14"},
    {"00000", 123.0, "00123"},
    {"00000", 1234567.0, "1234567"},
    {"00", 5.0, "05"},
    {"0", 2.5, "3"},
    {"0", -2.5, "-3"},
    {"000000000.000", 1.0, "000000001.000"},
    {"0000000000000", 1234567890123.0, "1234567890123"},
    {"0000000000000000", 0.0, "0000000000000000"},
    {"0.00", 1e-20, "0.00"},
    {"0.00", 123456789012345678.0, "123456789012345680.00"},
    {"#", 0.0, ""},
    {"Rate: 0.00 %", 18.0, "Rate: 18.00 %"},
    {"0.00;(0.00);nula", -1.5, "(1.50)"},
    {"0.00;(0.00);nula", 0.001, "nula"},
};

TEST(FormatFloat, Patterns) {
    for (const FloatCase& c : kFloatCases) {
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.pattern), c.value), QString::fromLatin1(c.expected))
            << c.pattern << " " << c.value;
    }
}

TEST(FormatFloat, IndependentOfSystemLocale) {
    // A comma-decimal locale must not leak into the program's formats.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The text setlocale returns may be overwritten by the next setlocale call, so it is copied
    // into a std::string before the locale is switched.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1,234.50"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 1234.5), QStringLiteral("1234.50"));
    // Both locales are reset because they are global to the test process; a leaked German default
    // would change every later test.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(FormatFloat, CommaDecimalSeparatorForExports) {
    // The optional third argument replaces only the decimal point; with no grouping in the
    // pattern, 12.5 becomes "12,50".
    EXPECT_EQ(FormatFloat(QStringLiteral("#0.00"), 12.5, u','), QStringLiteral("12,50"));
}

TEST(FormatDateTime, Patterns) {
    // The 7 milliseconds make "zzz" show its zero padding as "007".
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 2, 9, 7));
    // "mm" is read as the month after a day field and as minutes after an hour field, while "nn"
    // is always minutes. A "/" in the pattern comes out as "-", and quoted text is copied as it
    // stands.
    const QList<QPair<const char*, const char*>> cases = {
        {"dd-mm-yyyy", "05-03-2024"},
        {"HH:mm:ss", "14:02:09"},
        {"DD-MM-YYYY hh:nn:ss", "05-03-2024 14:02:09"},
        {"DD-MM-YYYY HH:nn:ss", "05-03-2024 14:02:09"},
        {"dd-mm-yy hh:nn:ss", "05-03-24 14:02:09"},
        {"YYYYMMDD", "20240305"},
        {"YYYYMMDDHH", "2024030514"},
        {"dd/mm/yyyy", "05-03-2024"},
        {"d.m.yy 'u' h:n", "5.3.24 u 14:2"},
        {"hh:nn:ss.zzz", "14:02:09.007"},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(FormatDateTime(QString::fromLatin1(pattern), t), QString::fromLatin1(expected))
            << pattern;
}

// padLeft and padRight only add blanks and never shorten. fitRight gives exactly the width asked
// for, cutting the text or padding it on the right.
TEST(Padding, WidthsNeverCutExceptFit) {
    EXPECT_EQ(padLeft(QStringLiteral("ab"), 5), QStringLiteral("   ab"));    // %5s
    EXPECT_EQ(padRight(QStringLiteral("ab"), 5), QStringLiteral("ab   "));   // %-5s
    EXPECT_EQ(padLeft(QStringLiteral("abcdef"), 3), QStringLiteral("abcdef"));
    EXPECT_EQ(fitRight(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    EXPECT_EQ(fitRight(QStringLiteral("a"), 3), QStringLiteral("a  "));
}

TEST(MoneyToCents, HalvesGoToEvenNeighbour) {
    // Exact halves of a cent round to the even cent: 0.125 gives 12, 0.135 gives 14, 0.005 gives 0
    // and 0.015 gives 2.
    const QList<QPair<double, qint64>> cases = {
        {12.34, 1234}, {17.00, 1700}, {99.99, 9999}, {0.125, 12}, {0.135, 14},
        {0.005, 0},    {0.015, 2},    {-1.5, -150},  {0.0, 0},    {123456.78, 12345678},
    };
    for (const auto& [value, cents] : cases) EXPECT_EQ(moneyToCents(value), cents) << value;
}

TEST(ToInt, StrictDecimal) {
    EXPECT_EQ(toInt(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(toInt(QStringLiteral("-7")), -7);
    // Blanks around the digits are accepted, but blank-only text, hex, decimals, trailing letters
    // and a value too large for the result all throw Error.
    for (const char* bad : {"", "4a", "0x10", "1.5", "99999999999", " "}) {
        EXPECT_THROW(toInt(QString::fromLatin1(bad)), Error) << bad;
    }
    // The message quotes the rejected text inside single quotes.
    try {
        toInt(QStringLiteral("x1"));
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("'x1' is not a valid integer value"));
    }
}

}  // namespace
