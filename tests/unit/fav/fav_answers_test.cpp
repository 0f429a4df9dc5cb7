// FAV answers without a code-list entry, through Send_Fn2 and the scripted
// port: acknowledgements, confirmations, blocks, parameters, tax rates,
// fiscal-memory records.
#include <gtest/gtest.h>

#include "unit/fav/fav_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

// Packs v into four bytes, low byte first. For example, 120 gives 78 00 00 00.
QByteArray le32(quint32 v) {
    return bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
}

}  // namespace

// An answer starting with 0xFF is a device error. The byte after it is the error number shown in
// Memo2.
TEST(FavAcknowledgement, DeviceErrorLeavesCmdDoneClear) {
    FavCommandFixture f;
    // Preset to true so that the test proves the error answer clears CmdDone, rather than just
    // leaving it unset.
    f.s.CmdDone = true;
    f.answer(31, bytes({0xFF, 7}));
    favCommand31(f.app);
    EXPECT_EQ(f.memo2Texts(), QStringList{"Prijavljena greska broj=7"});
    EXPECT_FALSE(f.s.CmdDone);
}

TEST(FavAcknowledgement, ExecutedCommandNamesItself) {
    FavCommandFixture f;
    f.answer(31, bytes({0, 0}));
    favCommand31(f.app);
    EXPECT_EQ(f.memo2Texts(), QStringList{"Komanda 031 ZATVOREN FISKAL PRINTER MOD -izvrsena!"});
    EXPECT_TRUE(f.s.CmdDone);
    // The drawer is acknowledged with answer 31 too, under its own number.
    f.answer(31, bytes({0, 0}));
    // The printed command number comes from the request, 041, not from the answer number 31.
    favCommand41(f.app);
    EXPECT_EQ(f.memo2Texts().last(), "Komanda 041 OTVARANJE LADICE -izvrsena!");
}

TEST(FavWriteConfirmations, EchoOfTheNumberBeingWritten) {
    FavCommandFixture f;
    // The device echoes the index it was sent; the third echo is wrong.
    int requests = 0;
    // Byte 9 of each request carries the index being written, and the reply echoes it back.
    f.port.onWrite = [&](const QByteArray& req, ScriptedSerialPort& p) {
        const int index = quint8(req[9]);
        // The third request, for index 2, is echoed as 3. The failure line therefore names the
        // echoed number 3, not the requested 2. The fourth write, index 3, succeeds, and that
        // leaves CmdDone true.
        p.queue(favAnswer(1, 17, 0, 108, bytes({++requests == 3 ? index + 1 : index})));
    };
    f.s.taxRates = {17.0, 8.0, 0.0, kTaxRateUnset};
    favCommand108(f.app);
    EXPECT_EQ(f.memo2Texts(), (QStringList{"Funkcija 108 - UPIS PORESKE STOPE  broj 0 uradjen korektno ",
                                           "Funkcija 108 - UPIS PORESKE STOPE  broj 1 uradjen korektno ",
                                           "Funkcija 108 -  UPIS PORESKE STOPE  broj 3 nije uradjen ",
                                           "Funkcija 108 - UPIS PORESKE STOPE  broj 3 uradjen korektno "}));
    EXPECT_TRUE(f.s.CmdDone);

    f.ui.clearMemo2();
    f.ui.events.clear();
    // The hook is removed so that the answers queued with f.answer reach the link again.
    f.port.onWrite = nullptr;
    f.answer(112, bytes({4}));
    favCommand112(f.app, "Meso", 4, 0, 0, 1);
    EXPECT_TRUE(f.s.CmdDone);
    f.answer(112, bytes({5}));
    // An echo of 5 for department 4 is refused, and the failure line names 5.
    favCommand112(f.app, "Meso", 4, 0, 0, 1);
    EXPECT_FALSE(f.s.CmdDone);
    f.s.op = CurrentOperator{25, "Ana", 1};
    // Operator 25 is confirmed by the echo 24, so this answer carries the number minus one.
    f.answer(118, bytes({24}));
    favCommand118(f.app);
    EXPECT_TRUE(f.s.CmdDone);
    // Bytes 2B 01 read low byte first give 299, which is customer 300 minus one. Bytes 2B 00 give
    // 43, and the failure line reports it as 44.
    f.answer(126, bytes({0x2B, 0x01}));
    favCommand126(f.app, CurrentCustomer{300, "4200123456789", "K", {}});
    EXPECT_TRUE(f.s.CmdDone);
    f.answer(126, bytes({0x2B, 0x00}));
    favCommand126(f.app, CurrentCustomer{300, "4200123456789", "K", {}});
    EXPECT_FALSE(f.s.CmdDone);
    EXPECT_EQ(f.memo2Texts(),
              (QStringList{"Funkcija 112 - UPIS POGRUPE/ODJELJENJA  broj 4 uradjen korektno \r\n",
                           "Funkcija 112 - UPIS POGRUPE/ODJELJENJA broj 5 nije uradjena \r\n",
                           "Funkcija 118 - UPIS OPERATERA  broj 25 uradjena korektno ",
                           "Funkcija 126 - UPIS KUPCA  broj 300 uradjena korektno \r\n",
                           "Funkcija 126 - UPIS KUPCA  broj 44 nije uradjena \r\n"}));
}

TEST(FavWriteConfirmations, TextLineEchoOfAnotherLineIsNoConfirmation) {
    FavCommandFixture f;
    f.s.textLine.text = "Dobro dosli";
    f.answer(102, bytes({2}));
    favCommand102(f.app, 2);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.memo2Texts(), QStringList{"Komanda 102  UPIS REKLAMNIH PORUKA  izvrsena -Unesen red zaglavlja broj =2"});
    f.answer(102, bytes({3}));
    favCommand102(f.app, 2);
    EXPECT_FALSE(f.s.CmdDone);
    EXPECT_EQ(f.memo2Texts().size(), 1);
}

TEST(FavArticleWriteAnswer, SetsFrameOkOnlyForTheArticleWritten) {
    FavCommandFixture f;
    f.s.article = CurrentArticle{300, "A", "", 1, 0, 1.0};
    // Bytes 2B 01 give 299, the article number 300 minus one. Success sets FrameOK only and prints
    // nothing.
    f.answer(116, bytes({0x2B, 0x01}));
    favCommand116(f.app);
    EXPECT_TRUE(f.s.FrameOK);
    EXPECT_FALSE(f.s.CmdDone);
    EXPECT_TRUE(f.memo2Texts().isEmpty());
    // Another number, and the right number in a longer answer, both fail.
    for (const QByteArray& d : {bytes({0x2A, 0x01}), bytes({0x2B, 0x01, 0x00})}) {
        f.answer(116, d);
        favCommand116(f.app);
        EXPECT_FALSE(f.s.FrameOK);
    }
    // One failure line for each of the two rejected answers in the loop.
    EXPECT_EQ(f.memo2Texts(), QStringList(2, "    Funkcija 116 UPIS ARTIKLA 300 nije izvrsena \r\n"));
}

TEST(FavSystemParameters, KeepsParametersModeAndOwnerNumbers) {
    FavCommandFixture f;
    // Layout: P1 and P2 as le32, the logo line count, two mode bytes, then the 13-character IBO.
    f.answer(103, le32(120) + le32(999999) + bytes({40, 1, 1}) + "4200123456789");
    favCommand103(f.app);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.fav.P1, 120u);
    EXPECT_EQ(f.s.fav.P2, 999999u);
    EXPECT_EQ(f.s.fav.logoLines, 40);
    EXPECT_EQ(f.s.fav.tradeMode, "O");
    EXPECT_EQ(f.s.fav.IBO, "4200123456789");
    // IPO is the IBO without its first character.
    EXPECT_EQ(f.s.fav.IPO, "200123456789");
    EXPECT_EQ(f.memo2Texts(),
              QStringList{"  Komanda 103 CITANJE SISTEMSKIH PARAMETARA  izvrsena!\r\nBroj redova loga=40\r\n"
                          "IBO broj =4200123456789\r\nIPO broj = 200123456789\r\n"
                          "Mod rada MALOPRODAJA/VELEPRODAJA \r\n"});
    // Modes of one byte each, and none: the letter stays as it was.
    const struct { int d9, d10; const char* letter; const char* text; } modes[] = {
        {1, 0, "V", "Mod rada VELEPRODAJA "}, {0, 2, "M", "Mod rada MALOPRODAJA "}, {0, 0, "M", ""}};
    for (const auto& m : modes) {
        // The mode bytes sit at offsets 9 and 10. The last case leaves the letter as "M" only
        // because the case before it set it, so the order of modes matters.
        f.answer(103, le32(1) + le32(1) + bytes({0, m.d9, m.d10}) + "0000000000001");
        favCommand103(f.app);
        EXPECT_EQ(f.s.fav.tradeMode, m.letter);
        EXPECT_TRUE(f.memo2Texts().last().endsWith(QString::fromLatin1(m.text) + "\r\n")) << m.letter;
    }
}

TEST(FavAnswers, TooShortAnswerIsRefused) {
    FavCommandFixture f;
    f.s.fav.P1 = 7;
    // Four bytes are far too short. The answer is refused before any field is stored, so P1 keeps
    // its preset 7.
    f.answer(103, le32(120));
    favCommand103(f.app);
    EXPECT_FALSE(f.s.CmdDone);
    EXPECT_EQ(f.s.fav.P1, 7u);
    EXPECT_EQ(f.memo2Texts(), QStringList{"Neispravan format odziva!"});
}

TEST(FavTaxRate, StoresTheRateTextOrTheUnsetMark) {
    FavCommandFixture f;
    // The tables are opened so that each tax-rate read also writes its row to f_por_stope.
    f.openTables();
    // lo and hi form a little-endian count of hundredths. For example, A4 06 is 0x06A4, which is
    // 1700, giving "17.00". FF FF marks an unset rate and gives "**.**".
    const struct { int index; int lo, hi; const char* text; const char* letter; } cases[] = {
        {0, 0xA4, 0x06, "17.00", "A"}, {1, 0xFF, 0xFF, "**.**", "E"}, {3, 0x00, 0x00, "00.00", "K"}};
    for (const auto& c : cases) {
        f.ui.events.clear();
        f.answer(107, bytes({c.index, 0, 0, c.lo, c.hi}));
        favCommand107(f.app, c.index);
        EXPECT_TRUE(f.s.CmdDone);
        EXPECT_EQ(f.s.taxRateTexts[size_t(c.index)], c.text);
        Table& t = f.tables.f_por_stope;
        ASSERT_TRUE(t.locate("F_ID_KASE;F_SIFRA_POR_STOPE", {1.0, double(c.index)}));
        EXPECT_EQ(t.asString("F_STOPA_POREZA"), c.text);
        EXPECT_EQ(t.asString("F_NAZIV_POR_STOPE"), c.letter);
        EXPECT_EQ(f.memo2Texts(),
                  (QStringList{QStringLiteral("      Funkcija 107 - CITANJE PORESKE STOPE  broj %1 uradjena korektno "
                                              "\r\nNaziv poreske stope = %2").arg(c.index).arg(c.letter),
                               QStringLiteral("Poreska stopa       = %1 %").arg(c.text), " "}));
    }
    // Three different indices give three rows.
    EXPECT_EQ(f.tables.f_por_stope.recordCount(), 3);
    // A second read of the same index edits its row.
    f.answer(107, bytes({0, 0, 0, 0x20, 0x03}));
    favCommand107(f.app, 0);
    EXPECT_EQ(f.tables.f_por_stope.recordCount(), 3);
    EXPECT_EQ(f.s.taxRateTexts[0], "08.00");
}

TEST(FavTaxRate, ClosedDatabaseStillShowsTheRate) {
    FavCommandFixture f;
    // No openTables call here, yet the rate text is still shown and kept in taxRateTexts.
    f.answer(107, bytes({2, 0, 0, 0xA4, 0x06}));
    favCommand107(f.app, 2);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.memo2Texts()[1], "Poreska stopa       = 17.00 %");
    EXPECT_EQ(f.s.taxRateTexts[2], "17.00");
    // An index the device does not have is no rate.
    f.answer(107, bytes({4, 0, 0, 0xA4, 0x06}));
    favCommand107(f.app, 4);
    EXPECT_FALSE(f.s.CmdDone);
    EXPECT_EQ(f.memo2Texts().last(), "Neispravan format odziva!");
}

namespace {

// An answer 127: the record number as two bytes, low byte first, followed by the 114-byte record.
QByteArray fmRecord(int number, const QByteArray& r114) { return bytes({number & 0xFF, number >> 8}) + r114; }

// Builds a header record: two letters at offsets 4 and 5, three BCD bytes at 6 to 8, then the two
// number fields annotated below.
QByteArray headerRecord(const char* letters, QByteArray bcd) {
    QByteArray r(114, '\0');
    r[4] = letters[0];
    r[5] = letters[1];
    r.replace(6, 3, bcd);
    r.replace(9, 4, bytes({0x07, 0x5B, 0xCD, 0x15}));  // 123456789
    r.replace(13, 2, bytes({0x00, 0x2A}));              // 42
    return r;
}

}  // namespace

TEST(FavFiscalRecord, HeaderRecordsBuildTheIbfmAnew) {
    FavCommandFixture f;
    f.answer(127, fmRecord(0, headerRecord("AB", bytes({0x12, 0x34, 0x56}))));
    favCommand127(f.app, 0);
    f.answer(127, fmRecord(0, headerRecord("XY", bytes({0x00, 0x10, 0x99}))));
    favCommand127(f.app, 0);
    // The second header replaces the first. IBFM is the two letters followed by the BCD digits.
    // IBO is 42 padded to four digits, followed by 123456789, and IPO drops IBO's first character.
    EXPECT_EQ(f.s.fav.IBFM, "XY001099");
    EXPECT_EQ(f.s.fav.IBO, "0042123456789");
    EXPECT_EQ(f.s.fav.IPO, "042123456789");
    EXPECT_FALSE(f.s.fav.recordEmpty);
    // 228 is 114 bytes written as two hex characters each.
    EXPECT_EQ(f.s.AnswerText.size(), 228);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_TRUE(f.memo2Texts().last().startsWith("Adresa 0  00 00 00 00 58 59 00 10 99 07 5B CD 15 00 2A 00 "));
}

TEST(FavFiscalRecord, DailyReportStateAndEmptyRecords) {
    FavCommandFixture f;
    QByteArray r(114, '\0');
    r[0] = char(0x31);
    r[1] = char(0x05);  // report 0x105 = 261
    r.replace(10, 4, bytes({0x01, 0x02, 0x00, 0x03}));  // 258 wholesale + 3 refunds
    f.answer(127, fmRecord(300, r));
    favCommand127(f.app, 300);
    EXPECT_EQ(f.s.fav.recordNo, 300);
    EXPECT_EQ(f.s.fav.dailyReportNo, 261);
    EXPECT_EQ(f.s.fav.wholesaleReceipts, 261);
    EXPECT_FALSE(f.s.fav.recordEmpty);

    // Only the first two bytes set: the record counts as empty.
    f.answer(127, fmRecord(301, bytes({0x31, 0x06}) + filled(112, 0xFF)));
    favCommand127(f.app, 301);
    EXPECT_TRUE(f.s.fav.recordEmpty);
    EXPECT_TRUE(f.s.CmdDone);

    // A record of the wrong length resets the state and is no record.
    f.answer(127, fmRecord(302, r.left(100)));
    favCommand127(f.app, 302);
    EXPECT_FALSE(f.s.CmdDone);
    EXPECT_EQ(f.s.fav.dailyReportNo, 0);
    EXPECT_TRUE(f.s.fav.recordEmpty);
    EXPECT_TRUE(f.s.AnswerText.isEmpty());
}

TEST(FavMemoryBlocks, ValidOnlyAtTheirLength) {
    FavCommandFixture f;
    QByteArray block;
    // 64 bytes with the values 0 to 63, so each position shows in the hex dump.
    for (int i = 0; i < 64; ++i) block += char(i);
    f.answer(98, bytes({0x01, 0x02}) + block);
    // Bytes 01 02 give address 0x0201, which is 513, the value shown after "Adresa".
    favCommand98(f.app, 0x201);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.AnswerText, QString::fromLatin1(block.toHex().toUpper()));
    EXPECT_TRUE(f.memo2Texts().last().startsWith("Adresa 513  00 01 02 03 "));
    EXPECT_TRUE(f.memo2Texts().last().endsWith("3E 3F \r\n"));
    f.answer(99, bytes({62}) + block);
    favCommand99(f.app, 62);
    EXPECT_TRUE(f.memo2Texts().last().startsWith("Adresa 62  00 01 "));
    const int lines = int(f.memo2Texts().size());
    // One byte short of 64. The block is refused, AnswerText is cleared and no Memo2 line is
    // added.
    f.answer(99, bytes({62}) + block.left(63));
    favCommand99(f.app, 62);
    EXPECT_FALSE(f.s.CmdDone);
    EXPECT_TRUE(f.s.AnswerText.isEmpty());
    EXPECT_EQ(f.memo2Texts().size(), lines);
}

TEST(FavRecords, GenericRecordAndCustomerPages) {
    FavCommandFixture f;
    // Bytes 0E 27 give 0x270E, which is 9998. Memo2 pads the record number to five digits.
    f.answer(68, bytes({0x0E, 0x27, 0xAB, 0xCD}));
    favCommand68(f.app, 9998);
    EXPECT_EQ(f.s.AnswerText, "05440E27ABCD");
    EXPECT_EQ(f.memo2Texts().last(), "Broj rekorda=09998   05 44 0E 27 AB CD \r\n");
    EXPECT_TRUE(f.s.CmdDone);

    // The answer carries report 4 and page 27, then 60 data bytes that become 120 hex characters.
    // Memo2 shows the answer's report number 4, not the 5 that was requested.
    f.answer(123, bytes({0x04, 0x00, 27}) + filled(60, 0x11));
    favCommand123(f.app, 5, 27);
    EXPECT_EQ(f.s.AnswerText, QString(120, u'1'));
    EXPECT_TRUE(f.memo2Texts().last().startsWith("Broj raporta=4  Broj stranice=27\r\n11 11 "));
    f.answer(124, filled(26, 0xAB));
    // 26 data bytes are followed in AnswerText by six zero bytes, making 32 bytes, or 64 hex
    // characters.
    favCommand124(f.app, 0, 0);
    EXPECT_EQ(f.s.AnswerText, QString("AB").repeated(26) + QString("00").repeated(6));
    EXPECT_TRUE(f.s.CmdDone);
}

TEST(FavTextLine, KeepsTheDeviceBytesAndShowsTheText) {
    FavCommandFixture f;
    // Device-charset bytes: AnswerText keeps them raw, while favTextLineFromAnswer and Memo2 show
    // the converted letters.
    const QByteArray line = bytes({0x5D, 0x41, 0x5E, 0x41}) + QByteArray(14, ' ');
    f.answer(101, bytes({4}) + line);
    favCommand101(f.app, 4);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.AnswerText.toLatin1(), line);
    EXPECT_EQ(favTextLineFromAnswer(f.s), QStringLiteral("ČAŠA") + QString(14, u' '));
    EXPECT_EQ(f.memo2Texts().last(), QStringLiteral("Komanda 101  CITANJE REKLAMNIH PORUKA  izvrsena-Procitan red "
                                                    "zaglavlja broj  4 Text=ČAŠA              \r\n"));
}

TEST(FavEndOfDialogue, ConfirmsOnlyItsOwnRequest) {
    FavCommandFixture f;
    f.answer(121, {});
    favCommand121(f.app);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.memo2Texts().last(), "Komanda 121- KRAJ DIJALOGA  izvrsena!");
    // An answer 121 to another request.
    f.answer(121, {});
    // An answer 121 to command 40 does not confirm it, and the failure line carries the request's
    // number.
    favCommand40(f.app);
    EXPECT_FALSE(f.s.CmdDone);
    EXPECT_EQ(f.memo2Texts().last(), "Komanda -40 POMJERANJE PAPIRA  nije izvrsena!");
}

TEST(FavRouting, EveryAnswerOfTheTableHasItsParser) {
    Link link;
    installFavParsers(link);
    // Numbers 61 to 74 are added by the loop below, between the fixed lists.
    QList<int> expected{28, 31, 51, 53, 54, 55, 56, 58};
    for (int c = 61; c <= 74; ++c) expected << c;
    expected << QList<int>{98, 99, 101, 102, 103, 107, 108, 111, 112, 113, 114, 115, 116, 117, 118, 119, 121,
                           123, 124, 125, 126, 127};
    QList<int> keys = link.favParsers.keys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, expected);
    // Command 103 is routed through its own member of Link, so it is not among the favParsers
    // keys.
    EXPECT_TRUE(bool(link.favCommand103));
}
