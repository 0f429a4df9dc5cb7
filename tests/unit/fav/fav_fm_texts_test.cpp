// The text forms of fiscal-memory records and customer pages: field formats,
// each record type, and bytes too short for their record.
#include <gtest/gtest.h>

#include "fav/fav_fm_texts.h"

using namespace kovra;

namespace {

// Builds a zero-filled record of the full record size that starts with the given bytes, so each
// test states only the head it needs.
QByteArray record(std::initializer_list<int> head) {
    QByteArray r(kFavFmRecordBytes, '\0');
    int i = 0;
    for (int b : head) r[i++] = char(b);
    return r;
}

// Writes an amount as a 32-bit little-endian whole part and one byte of hundredths; the hundredths
// add to the signed whole, so -3 with 50 reads as -2.50.
void putAmount(QByteArray& r, int at, qint32 whole, int hundredths) {
    for (int i = 0; i < 4; ++i) r[at + i] = char(quint32(whole) >> (8 * i));
    r[at + 4] = char(hundredths);
}

// Splits on CRLF, so trailing line ends give empty last elements.
QStringList lines(const QString& text) { return text.split(QStringLiteral("\r\n")); }

}  // namespace

TEST(FavFmTexts, FieldFormats) {
    // The 16-bit date holds years since 2000 in its top seven bits, then four bits of month and
    // five of day: 24<<9 | 3<<5 | 5 is 0x3065.
    EXPECT_EQ(favFmDate(0x3065), QStringLiteral("05-03-2024"));
    EXPECT_EQ(favFmDate(0x0000), QStringLiteral("00-00-2000"));
    // Times are hours times 100 plus minutes: 1422 is 14:22.
    EXPECT_EQ(favFmTime(1422), QStringLiteral("14:22"));
    EXPECT_EQ(favFmTime(5), QStringLiteral("00:05"));
    // Counts are right-aligned to the width but never cut when longer.
    EXPECT_EQ(favFmCount(7, 4), QStringLiteral("   7"));
    EXPECT_EQ(favFmCount(65535, 2), QStringLiteral("65535"));  // never cut
    EXPECT_EQ(favFmRate(1700), QStringLiteral("17.00"));
    EXPECT_EQ(favFmRate(0), QStringLiteral(" 0.00"));
    // 0xFFFF marks an unset rate; other values are hundredths, so 1700 is 17.00.
    EXPECT_EQ(favFmRate(0xFFFF), QStringLiteral("**.**"));
    QByteArray a(5, '\0');
    putAmount(a, 0, 1234, 5);
    EXPECT_EQ(favFmAmount(a, 0), QStringLiteral("  1234.05"));
    putAmount(a, 0, -3, 50);
    EXPECT_EQ(favFmAmount(a, 0), QStringLiteral("    -2.50"));
}

TEST(FavFmTexts, KindLetters) {
    const struct {
        int byte;
        QString letter;
    } cases[] = {{0x82, "V"}, {0xB9, "dž"}, {0x41, "A"}, {0x80, "A"}, {0x9F, "LJ"}, {0xBF, "lj"},
                 {0x9B, "?"}, {0xBB, "?"}, {0x86, "Ž"},  {0xA6, "ž"},  {0x97, "Č"}, {0x9A, "Đ"}};
    // Unknown kind bytes give "?"; a failing case prints its byte.
    for (const auto& c : cases) EXPECT_EQ(favKindLetter(quint8(c.byte)), c.letter) << c.byte;
}

TEST(FavFmTexts, TaxRateChangeWithUnsetRates) {
    // The high nibble of byte 0 is the record type, here 1, and its low nibble with byte 1 forms a
    // 12-bit number, BP 2. Date, time and rates are 16-bit big-endian: 0x047E is 1150, shown
    // 11:50, and 0x06A4 is 1700 for rate A.
    const QByteArray r = record({0x10, 0x02, 0x30, 0x65, 0x04, 0x7E, 0x06, 0xA4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(lines(favFmRecordText(r, 7)),
              (QStringList{"ZAPIS BROJ 0007  PROMJENA PORESKE STOPE ", "BP: 2", "DATUM:05-03-2024 11:50", "A:17.00",
                           "E:**.**", "J:**.**", "K:**.**", "", ""}));
}

TEST(FavFmTexts, DailyReport) {
    // Type 3, number 12, time 0x0834 = 2100. The counts are 16-bit big-endian: 41, 1, 2 and 0 fill
    // the four bill lines, and 103, 1, 145, 1 interleave, giving BC 103/145 and BZ 1/1.
    QByteArray r = record({0x30, 0x0C, 0x30, 0x65, 0x08, 0x34, 0x00, 0x29, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00,
                           0x67, 0x00, 0x01, 0x00, 0x91, 0x00, 0x01});
    // Amounts sit at fixed offsets: CU at 102, EA at 22 and TK at 97; the other amounts stay zero.
    putAmount(r, 102, 576, 3);
    putAmount(r, 22, 137, 1);   // EA
    putAmount(r, 97, -5, 0);    // TK
    const QStringList l = lines(favFmRecordText(r, 2));
    ASSERT_EQ(l.size(), 29);
    EXPECT_EQ(l.mid(0, 11), (QStringList{"ZAPIS BROJ 0002  DNEVNI IZVJESTAJ", "BROJ:  12", "DATUM:05-03-2024 21:00",
                                         "BROJ MP RAC.         41", "BROJ MP REKL. RAC.    1",
                                         "BROJ VP RAC.          2", "BROJ VP REKL. RAC.    0", "BC:  103/  145",
                                         "BZ:    1/    1", "CU:   576.03", "ZU:     0.00"}));
    EXPECT_EQ(l[11], QStringLiteral("EA:   137.01"));
    EXPECT_EQ(l[15], QStringLiteral("RA:     0.00"));
    EXPECT_EQ(l[26], QStringLiteral("TK:    -5.00"));
}

TEST(FavFmTexts, HeaderResetServiceAndOtherTypes) {
    // Record number 0 of type 0 is the header. "AB" and the packed figures 12 34 56 make IBFM
    // AB123456, time 0x039E = 926 is 09:26, and the rates 0x06A4, 0, 0xFFFF and 0x02BC give 17.00,
    // 0.00, stars and 7.00.
    QByteArray h = record({0x00, 0x00, 0x00, 0x00, 'A', 'B', 0x12, 0x34, 0x56, 0x07, 0x5B, 0xCD, 0x15, 0x00, 0x2A,
                           0x30, 0x65, 0x03, 0x9E, 0x00, 0x01, 0x06, 0xA4, 0x00, 0x00, 0xFF, 0xFF, 0x02, 0xBC});
    // Twelve digit characters from offset 101 print as the second IBO line.
    for (int i = 0; i < 12; ++i) h[101 + i] = char('0' + i % 10);
    EXPECT_EQ(lines(favFmRecordText(h, 0)),
              (QStringList{"ZAPIS BROJ 0000  ZAGLAVLJE ", "IBFM=AB123456", "IBO=0042123456789",
                           "Datum Fiskalizacije=05-03-2024 09:26", "Prvi slobodan zapis=    1", "A:17.00", "E: 0.00",
                           "J:**.**", "K: 7.00", "IBO=012345678901", "", ""}));

    // Reset record: 0x21 0x05 is type 2 with number 0x105, shown as BR:261, and kind byte 0x82
    // reads V.
    EXPECT_EQ(lines(favFmRecordText(record({0x21, 0x05, 0x30, 0x65, 0x00, 0x00, 0x82}), 3)),
              (QStringList{"ZAPIS BROJ 0003  RESET", "BR:261", "DATUM:05-03-2024 00:00", "TIP:V", "", ""}));
    // Service record: number 3, then date-time pairs for the record itself, the start and the end,
    // then kind byte 0xB9.
    EXPECT_EQ(lines(favFmRecordText(
                  record({0x40, 0x03, 0x30, 0x65, 0x00, 0x0A, 0x30, 0x64, 0x00, 0x00, 0x30, 0x65, 0x00, 0x01, 0xB9}), 4)),
              (QStringList{"ZAPIS BROJ 0004  SERVIS", "BS: 3", "DATUM        :05-03-2024 00:10",
                           "DATUM POCETKA:04-03-2024 00:00", "DATUM KRAJA  :05-03-2024 00:01", "TIP:dž", "", ""}));
    // Types 0 and 5 to 15 after the header write nothing; a record cut short
    // reads its missing bytes as zero.
    EXPECT_EQ(favFmRecordText(record({0x00}), 1), QString());
    // All-0xFF bytes are type 15, which prints nothing.
    EXPECT_EQ(favFmRecordText(QByteArray(114, '\xFF'), 9), QString());
    // A one-byte record of type 1 still prints its date line, with every missing byte read as
    // zero.
    EXPECT_EQ(lines(favFmRecordText(QByteArray("\x10", 1), 1)).value(2), QStringLiteral("DATUM:00-00-2000 00:00"));
}

TEST(FavFmTexts, CustomerTurnoverRecord) {
    // The customer and report numbers are stored one less than shown: byte 0 of 4 prints 5, and
    // the little-endian 0x010B, which is 267, prints 268. The four amounts lie five bytes apart
    // from offset 6.
    QByteArray c(32, '\0');
    c[0] = 4;
    c[2] = char(0x0B);
    c[3] = 1;
    putAmount(c, 6, 100, 50);
    putAmount(c, 21, -1, 0);
    EXPECT_EQ(lines(favCustomerTurnoverText(c)), (QStringList{"KUPAC BROJ:         5", "DNEVNI IZV. BROJ: 268",
                                                             "DA-TA:   100.50", "DE-TE:     0.00", "DJ-TJ:     0.00",
                                                             "DK-TK:    -1.00", "", ""}));
}

// Page entries: unused places (customer 4095) and customer 0's zero entry at
// tax 0 write nothing; a report without entries writes no heading.
TEST(FavFmTexts, ReportPages) {
    // 1680 bytes are 240 entries of 7 bytes each: two bytes pack a 12-bit customer number and a
    // 4-bit tax index, and five bytes hold the amount.
    QByteArray pages(1680, '\0');
    const auto entry = [&](int at, int b0, int b1, qint32 whole, int hundredths) {
        pages[7 * at] = char(b0);
        pages[7 * at + 1] = char(b1);
        putAmount(pages, 7 * at + 2, whole, hundredths);
    };
    // 0xFF 0xF0 is customer 4095, an unused place; 0x00 0x21 is customer 2 with tax 1, printed as
    // customer 3 because printed numbers are one more.
    entry(1, 0xFF, 0xF0, 55, 0);   // customer 4095
    entry(2, 0x00, 0x21, 12, 34);  // customer 2, tax 1
    entry(3, 0x00, 0x22, 1, 0);    // customer 2, tax 2
    entry(4, 0x00, 0x00, 0, 1);    // customer 0, tax 0, 0.01: kept
    // Entries 0 and 5 to 239 are all zero (customer 0, tax 0, amount 0) and drop out, so entries 2
    // to 4 remain.
    const QList<FavPageEntry> entries = favPageEntries(pages);
    ASSERT_EQ(entries.size(), 3);
    // Entries of one customer share a line, and the text opens with two line ends before the
    // heading.
    EXPECT_EQ(favReportPagesText(17, entries),
              QStringLiteral("\r\n\r\nIZVJESTAJ BROJ:17\r\n KUPAC BROJ:3  STOPA 1:    12.34  STOPA 2:     1.00  "
                             "\r\n KUPAC BROJ:1  STOPA 0:     0.01  "));

    QByteArray unused(1680, '\0');
    // Every place marked customer 4095: the pages hold no entries.
    for (int i = 0; i < 240; ++i) unused[7 * i] = char(0xFF), unused[7 * i + 1] = char(0xF0);
    EXPECT_TRUE(favPageEntries(unused).isEmpty());
    // Pages of zeros also give no entries, and then no heading is written.
    EXPECT_EQ(favReportPagesText(3, favPageEntries(QByteArray(1680, '\0'))), QString());
}
