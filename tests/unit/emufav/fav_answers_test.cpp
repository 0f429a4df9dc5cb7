// Every read of the device, answered from the sample contents in the layouts
// the program reads: request data -> answer command and data.
#include <gtest/gtest.h>

#include "fav_requests.h"

namespace kovra::emu::favtest {
namespace {

// Five zero bytes, used for the five-byte fields that the expected answers hold at zero.
QByteArray amount0() { return QByteArray(5, '\0'); }

// One read: the request's command and data, and the answer command and data the device must
// return. A refusal is answer command 31 with an error pair.
struct Case {
    const char* name;
    quint8 command;
    QByteArray data;
    quint8 answerCommand;
    QByteArray answer;
};

// Indexes in requests are the number minus one, low byte first. So article 12000 is asked for as
// DF 2E (11999), and article 12001 as E0 2E. Errors here are FF 01 for a command the device lacks,
// FF 02 for a request of the wrong length, FF 03 for an index past its table, and FF 04 for an
// IBSA that is missing or holds a letter.
QList<Case> readCases() {
    const QByteArray noError = hex("00 00");
    const QByteArray outOfRange = hex("FF 03");
    const QByteArray badLength = hex("FF 02");
    QByteArray header = hex("00 00 00 00") + "AB" + hex("12 34 56  07 5B CD 15  10 68  30 2F 03 A2  00 01"
                                                          "06 A4 00 00 FF FF FF FF");
    // Pads the 29 fixed bytes above with zeros to 101, then adds 12 characters and a zero. That
    // gives 114 bytes, the same size as the unused record ff(114) further down.
    header += QByteArray(101 - header.size(), '\0') + "200123456789" + QByteArray(1, '\0');
    // The ranges checked: fiscal-memory record BA 07 (1978) still answers and BB 07 does not.
    // Customer index CF 07 (1999) answers and D0 07 does not. Program block FF 07 and
    // fiscal-memory program block 3F 00 are past their ends.
    return {
        {"close fiscal-printer mode", 31, {}, 31, noError},
        {"paper feed", 40, {}, 31, noError},
        {"drawer with IBSA", 41, ibsa(), 31, noError},
        {"drawer without IBSA", 41, {}, 31, hex("FF 04")},
        {"drawer with a letter in the IBSA", 41, "123456789012345X", 31, hex("FF 04")},
        {"status", 103, {}, 103, hex("78 00 00 00  60 09 00 00  18 01 01") + "4200123456789"},
        {"status with data", 103, hex("00"), 31, badLength},
        {"header line 0", 101, hex("00"), 101, hex("00") + padded("SAMOPOSLUGA ]ERGA", 18)},
        {"unused line 7", 101, hex("07"), 101, hex("07") + ff(18)},
        {"line 8", 101, hex("08"), 31, outOfRange},
        {"tax rate A", 107, hex("00"), 107, hex("00 00 00 A4 06")},
        {"tax rate K", 107, hex("03"), 107, hex("03 00 00 C4 09")},
        {"tax rate 4", 107, hex("04"), 31, outOfRange},
        {"tax rate, two bytes", 107, hex("00 01"), 31, badLength},
        {"department 1", 111, hex("00"), 111,
         hex("00") + padded("PREHRANA", 18) + hex("00 10 00000000 F3050000 32 BC070000 4B")},
        {"empty department 8", 111, hex("07"), 111, hex("07") + ff(18) + hex("00 00 00000000") + amount0() + amount0()},
        {"department 9", 111, hex("08"), 31, outOfRange},
        {"group 0", 113, hex("00"), 113, hex("00") + padded("OP^TA GRUPA", 18) + hex("00 0300") + amount0()},
        {"group 1", 113, hex("01"), 113, hex("01") + padded("HRANA", 18) + hex("00 0D00 6C030000 37")},
        {"group 12", 113, hex("0C"), 31, outOfRange},
        {"article 5", 115, hex("04 00"), 115,
         hex("04 00") + padded("_VAKA\\E GUME VO\\NE", 36) +
             hex("00  03 87 00 00 00 00 59  00 10  AC260000 905F0100 5C440000 C4060000 32")},
        {"unused article 12000", 115, hex("DF 2E"), 115, hex("DF 2E") + ff(63)},
        {"article 12001", 115, hex("E0 2E"), 31, outOfRange},
        {"operator 1", 117, hex("00"), 117,
         hex("00") + padded("ADMINISTRATOR", 18) + hex("00 01000000 C409000000") + amount0() + amount0() +
             hex("C409000000")},
        {"operator 26", 117, hex("19"), 31, outOfRange},
        {"logo line 0", 119, hex("00"), 119, hex("00") + ff(27)},
        {"logo line 5", 119, hex("05"), 119,
         hex("05 01 00 00 00 00 00 FF") + QByteArray(19, '\0') + hex("80")},
        {"logo line 196, past the picture", 119, hex("C4"), 119, hex("C4") + QByteArray(27, '\0')},
        {"logo line 197", 119, hex("C5"), 31, outOfRange},
        {"end of PC dialogue", 121, {}, 121, {}},
        {"customer 1", 125, hex("00 00"), 125,
         hex("00 00") + "4200000000011" + padded("TRGOVINA ^UMA DOO", 18) + padded("SARAJEVO", 18) +
             padded("ZMAJA OD BOSNE 7", 18) + ff(18) + hex("E200000000") + amount0() + hex("320100003C") +
             amount0() + hex("01")},
        {"unused customer 2000", 125, hex("CF 07"), 125, hex("CF 07") + ff(106)},
        {"customer 2001", 125, hex("D0 07"), 31, outOfRange},
        {"unknown IBK", 125, hex("03 00") + "4200000000099", 125, hex("FF FF") + "4200000000099" + ff(93)},
        {"customer, five bytes", 125, hex("03 00 41 42 43"), 31, badLength},
        {"fiscal-memory header", 127, hex("00 00"), 127, hex("00 00") + header},
        {"last fiscal-memory record, unused", 127, hex("BA 07"), 127, hex("BA 07") + ff(114)},
        {"fiscal-memory record 1979", 127, hex("BB 07"), 31, outOfRange},
        {"electronic book record 0", 68, hex("00 00"), 68, hex("00 00 30 2F 03 A2 80 00 12 34 56 78 90 10")},
        {"unused electronic book record", 68, hex("0A 00"), 68, hex("0A 00")},
        {"electronic book record 9999", 68, hex("0F 27"), 31, outOfRange},
        {"program block 2047", 98, hex("FF 07"), 31, outOfRange},
        {"fiscal-memory program block 63", 99, hex("3F 00"), 31, outOfRange},
        {"customer page of report 1", 123, hex("00 00 00"), 123,
         hex("00 00 00  00 00 0D00000000  00 12 070000001E") + ff(46)},
        {"report 2 without customers", 123, hex("01 00 00"), 123, hex("01 00 00") + ff(60)},
        {"page 28", 123, hex("00 00 1C"), 31, outOfRange},
        {"report 33 does not exist", 123, hex("20 00 00"), 31, outOfRange},
        {"customer 2 in report 1", 124, hex("01 00 00 00"), 124,
         hex("01 00 00 00 01 00") + amount0() + amount0() + hex("070000001E") + amount0()},
        {"customer 2001 in report 1", 124, hex("D0 07 00 00"), 31, outOfRange},
        {"group write is not among the device's commands", 114, hex("00"), 31, hex("FF 01")},
        {"unknown command", 200, {}, 31, hex("FF 01")},
    };
}

// One device serves every case in turn. Comparing hex strings makes a mismatch print readable
// bytes. The final takeChanged shows that no read raised the change flag.
TEST(FavAnswers, EveryReadAnswersInTheLayoutTheProgramReads) {
    auto dev = device();
    for (const Case& c : readCases()) {
        SCOPED_TRACE(c.name);
        const Answer a = exchange(*dev, c.command, c.data);
        EXPECT_EQ(a.command, c.answerCommand);
        EXPECT_EQ(a.data.toHex(' ').toStdString(), c.answer.toHex(' ').toStdString());
    }
    EXPECT_FALSE(dev->takeChanged()) << "reads change nothing";
}

TEST(FavAnswers, StatusRequestOfTheConnectionTestPassesTheProgramsCheck) {
    // The connection test exactly as the program sends it: SEQ 1, address 000000.
    const QByteArray probe = hex("AA 01 11 00 00 00 01 67 00 24 DC 0D");
    // Guards that the test's own frame builder yields exactly the probe bytes, so the rest of the
    // test rests on request().
    ASSERT_EQ(probe, request(103));
    auto dev = device();
    const QList<Reply> replies = dev->receive(probe);
    ASSERT_EQ(replies.size(), 1);
    const QByteArray& frame = replies[0].frame;
    EXPECT_TRUE(checkFavFrame(frame, 1, 17));
    EXPECT_FALSE(checkFavFrame(frame, 4, 1)) << "the settings defaults 04 and 01 refuse every answer";
    // Byte 8 is the data length: 0x18 is 24 data bytes, and with the 12 framing bytes the frame is
    // 36.
    EXPECT_EQ(frame.left(9), hex("AA 01 11 00 00 00 01 67 18"));
    EXPECT_EQ(frame.size(), 24 + 12);
}

// Program blocks answer with two index bytes and 64 content bytes (66). Fiscal-memory program
// blocks answer with one index byte and 64 bytes (65), although both requests carry two index
// bytes.
TEST(FavAnswers, MemoryBlocksCarryTheirNumberAndSixtyFourBytes) {
    auto dev = device();
    const Answer first = exchange(*dev, 98, hex("00 00"));
    ASSERT_EQ(first.data.size(), 66);
    EXPECT_TRUE(first.data.mid(2).startsWith("FAV FISCAL REGISTER"));
    const Answer last = exchange(*dev, 98, hex("FE 07"));
    ASSERT_EQ(last.data.size(), 66);
    EXPECT_EQ(last.data.left(2), hex("FE 07"));
    EXPECT_NE(last.data.mid(2), first.data.mid(2));

    const Answer fm = exchange(*dev, 99, hex("3E 00"));
    ASSERT_EQ(fm.data.size(), 65);
    EXPECT_EQ(quint8(fm.data[0]), 0x3E);
    EXPECT_EQ(exchange(*dev, 99, hex("3E 00")).data, fm.data) << "the same block twice is the same bytes";
}

// Command 125 with 15 bytes of data is a search by IBK. The number asked with (03 00) does not
// matter, and the answer is customer 2 at index 01 00. The answer holds 2 number bytes and 13 IBK
// characters, then the 18-byte name at offset 15, 108 bytes in all.
TEST(FavAnswers, SearchByIbkFindsTheCustomerWhateverNumberIsAsked) {
    auto dev = device();
    const Answer a = exchange(*dev, 125, hex("03 00") + "4200000000028");
    ASSERT_EQ(a.data.size(), 108);
    EXPECT_EQ(a.data.left(2), hex("01 00")) << "customer 2";
    EXPECT_EQ(a.data.mid(2, 13), "4200000000028");
    EXPECT_EQ(a.data.mid(15, 18), padded("UGOSTITELJ MOST", 18));
}

// The fiscal memory holds the record kinds the decoder knows, in order, and
// the daily reports with wholesale receipts have customer pages.
TEST(FavAnswers, FiscalMemoryHoldsHeaderChangesResetsReportsAndServices) {
    auto dev = device();
    QList<int> kinds;
    int wholesaleReports = 0;
    // Reads records 0, 1, 2 and so on up to the first all-0xFF record, which ends the written
    // part. Only the low index byte varies, so this needs fewer than 256 written records.
    for (int n = 0;; ++n) {
        const Answer a = exchange(*dev, 127, QByteArray(1, char(n)) + QByteArray(1, '\0'));
        ASSERT_EQ(a.data.size(), 116);
        const QByteArray r = a.data.mid(2);
        if (r == ff(114)) break;
        kinds.append(quint8(r[0]) >> 4);
        // The record kind is the high nibble of the first byte. A kind-3 record with any of bytes
        // 10 to 13 non-zero counts as a report with wholesale receipts. Its 12-bit report number
        // is the low nibble of byte 0 followed by byte 1. The page request takes report - 1 and
        // page 00 00.
        if ((quint8(r[0]) >> 4) == 3 && (r[10] || r[11] || r[12] || r[13])) {
            ++wholesaleReports;
            const int report = (quint8(r[0]) & 0x0F) << 8 | quint8(r[1]);
            const Answer page = exchange(*dev, 123, QByteArray(1, char(report - 1)) + hex("00 00"));
            EXPECT_EQ(page.command, 123);
            EXPECT_NE(page.data.mid(3, 7), ff(7)) << "report " << report << " lists its customers";
        }
    }
    // These counts are those of the built-in sample contents. Changing the sample records changes
    // them.
    EXPECT_EQ(kinds.first(), 0);
    EXPECT_EQ(kinds.count(1), 2);
    EXPECT_EQ(kinds.count(2), 1);
    EXPECT_EQ(kinds.count(3), 32);
    EXPECT_EQ(kinds.count(4), 2);
    EXPECT_EQ(wholesaleReports, 8);
}

}  // namespace
}  // namespace kovra::emu::favtest
