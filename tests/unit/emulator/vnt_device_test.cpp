// The VNT device model driven with hand-built request frames: the answers it
// gives to reads, its framing, and what it refuses.
#include <gtest/gtest.h>

#include "device.h"
#include "vnt_wire.h"

using namespace kovra::emu;
using namespace kovra::test;

namespace {

const QDateTime kHostTime(QDate(2024, 5, 15), QTime(10, 15, 0));

std::unique_ptr<Device> device() {
    return makeVntDevice([] { return kHostTime; });
}

// One request, one answer frame that passes the program's check.
VntAnswer ask(Device& d, unsigned char cmd, const QByteArray& data, unsigned char seq = 0x20) {
    const QList<Reply> replies = d.receive(vntRequest(seq, cmd, data));
    EXPECT_EQ(replies.size(), 1);
    if (replies.isEmpty()) return {};
    const auto answer = vntCheck(replies[0].frame, seq);
    EXPECT_TRUE(answer.has_value()) << replies[0].frame.toHex(' ').toStdString();
    EXPECT_EQ(replies[0].command, cmd);
    return answer.value_or(VntAnswer{});
}

QByteArray errorStatus(int error) {
    QByteArray s = kStatusOk;
    s[3] = char(0x80 | error);
    s[4] = char(0xA0);
    return s;
}

}  // namespace

TEST(VntDevice, AnswersTheWorkedStatusRequestByteForByte) {
    auto d = device();
    // 74 without data, SEQ 0x20: the frame the program sends first.
    const QByteArray request = QByteArray::fromHex("0124204A0530303933 03");
    ASSERT_EQ(request, vntRequest(0x20, 74));
    const QList<Reply> replies = d->receive(request);
    ASSERT_EQ(replies.size(), 1);
    // Six status bytes as data, the same six after the separator; the sum
    // 0x06A4 needs the check character ':' for the nibble 10.
    EXPECT_EQ(replies[0].frame.toHex(' '),
              QByteArray("01 31 20 4a 80 80 80 80 80 80 04 80 80 80 80 80 80 05 30 36 3a 34 03"));
}

TEST(VntDevice, AnswersEveryReadInTheLayoutTheProgramReads) {
    struct Case { int cmd; QByteArray data; QByteArray answer; QByteArray status; };
    const QByteArray mlijeko = QByteArray("P,0005,01-03-24,\xC5,12.50,17.500,218.75,Mlijeko 1l\n123,03,1,999999.999");
    const Case cases[] = {
        {62, "", "15-05-24 10:15:00", kStatusOk},
        {68, "", "1764,1800", kStatusOk},
        {64, "", "36,360123.45,186000,72000,0,0,0,0,0,0,200224", kStatusOk},
        {90, "1", "01.23 15-05-24 10:15,BD26,00,BIH,KV100123,AB123456", kStatusOk},
        {90, "2", "F", errorStatus(2)},
        {97, "", "17.00,0.00,-1,-1", kStatusOk},
        {99, "", "4200000000004\t100000000001\t\xCC", kStatusOk},
        {107, "R0005", mlijeko, kStatusOk},
        {107, "R0099", "F,7088", errorStatus(3)},
        {107, "R5", "F,7088", errorStatus(1)},
        {112, "02", QByteArray("240,680;24691.34,3;15.00,0;0.00,1;2.50,\x85or\x95""e \x86""ari\x92\t1;4.99"), kStatusOk},
        {112, "21", "F", errorStatus(2)},
        {128, "", "288,96,4,4,0,0,A,12,32,32,18,8,8,5,13,50,7100,0,0,0,20,12,", kStatusOk},
        {131, "R03", QByteArray("P,03,Mlije\x94ni proizvodi\n\xC5,0.00,37.500,136.50,937.500,3412.50,0"), kStatusOk},
        {131, "R50", "P,50,\n\xC0,0.00,0.000,0.00,0.000,0.00,0", kStatusOk},
        {131, "R51", "F", errorStatus(2)},
        {149, "R40", "  TRGOVINA \"KOVA\x84\"", kStatusOk},
        {149, "R609", "          ", kStatusOk},
        {149, "R48", "F", errorStatus(2)},
        {150, "R27", "27,96", kStatusOk},
        {150, "R43", "F", errorStatus(2)},
        {152, "R4200000000028", "P,4200000000028\tPekara \x87ito\tDoboj\tNjego\x96""eva 12\t74000\t \t", kStatusOk},
        {152, "R4200000000099", "F", errorStatus(3)},
        {160, "P7FFE1", "F", errorStatus(2)},
    };
    for (const Case& c : cases) {
        auto d = device();
        const VntAnswer a = ask(*d, quint8(c.cmd), c.data);
        EXPECT_EQ(a.command, c.cmd);
        EXPECT_EQ(a.data, c.answer) << c.cmd << " " << c.data.toStdString();
        EXPECT_EQ(a.status.toHex(), c.status.toHex()) << c.cmd << " " << c.data.toStdString();
    }
}

TEST(VntDevice, AnswersEveryStatusOnlyCommandWithoutData) {
    for (int cmd : {63, 71, 166}) {
        auto d = device();
        const VntAnswer a = ask(*d, quint8(cmd), "");
        EXPECT_TRUE(a.data.isEmpty()) << cmd;
        EXPECT_EQ(a.status, kStatusOk) << cmd;
    }
}

TEST(VntDevice, ReadsMemoryBlocksOf32BytesWithTheAddressInEightFigures) {
    auto d = device();
    const VntAnswer program = ask(*d, 160, "P100");
    ASSERT_EQ(program.data.size(), 73);
    EXPECT_EQ(program.data.left(9), "00000100,");
    EXPECT_EQ(QByteArray::fromHex(program.data.mid(9)).left(18), "KOVRA VNT FIRMWARE");
    const VntAnswer last = ask(*d, 160, "P7FFE0");  // the last block of 512 KiB
    EXPECT_EQ(last.data, "0007FFE0," + QByteArray(64, 'F'));
    EXPECT_EQ(ask(*d, 160, "F1FFFE0").data.size(), 73);  // the last block of 2 MiB
    EXPECT_EQ(ask(*d, 160, "F200000").data, "F");
    EXPECT_EQ(ask(*d, 160, "M00").data.size(), 73);
    EXPECT_EQ(ask(*d, 160, "FG0").data, "F");
}

TEST(VntDevice, LaysOutTheFiscalMemoryAsOneRecordChain) {
    auto d = device();
    QByteArray memory;
    for (int address = 0; address < 8192; address += 32) {
        const VntAnswer a = ask(*d, 160, "F" + QByteArray::number(address, 16).toUpper());
        ASSERT_EQ(a.data.size(), 73);
        memory += QByteArray::fromHex(a.data.mid(9));
    }
    // Walk the chain as the decoder does: type and length at 16 and 17, then
    // each record's last two bytes name the next one.
    QList<int> types;
    int type = quint8(memory[16]), len = quint8(memory[17]), at = 18, daily = 0;
    while (type != 0xFF) {
        ASSERT_GE(len, 3);
        ASSERT_LE(at + len, memory.size());
        const QByteArray record = memory.mid(at, len);
        types.append(type);
        if (type == 3) {
            ++daily;
            ASSERT_EQ(len, 132);
            const int n = quint8(record[6]) | quint8(record[7]) << 8;
            EXPECT_EQ(1800 - n, daily);  // BO counts the reports
        }
        if (type == 17) {
            EXPECT_EQ(len, 25);  // two values
        }
        at += len;
        type = quint8(record[len - 2]);
        len = quint8(record[len - 1]);
    }
    EXPECT_EQ(types.first(), 1);
    EXPECT_EQ(daily, 36);
    for (int t : {2, 4, 5, 8, 9, 17}) EXPECT_TRUE(types.contains(t)) << t;
    // The header record: date 15.01.24 10:00:00, then the IBFM.
    EXPECT_EQ(memory.mid(18, 14), QByteArray::fromHex("0F01180A0000") + "AB123456");
}

TEST(VntDevice, RefusesBadFramesWithNak) {
    const QByteArray good = vntRequest(0x21, 97);
    QByteArray badSum = good;
    badSum[good.size() - 2] = char(badSum[good.size() - 2] + 1);
    QByteArray letters = vntRequest(0x21, 90, "1");  // sum 0xD6: "00=6" written with letters
    ASSERT_EQ(letters.right(5), "00=6\x03");
    letters.replace("00=6", "00D6");
    QByteArray shortLen = good;
    shortLen[1] = 0x23;
    QByteArray noPostamble = good;
    noPostamble[4] = 0x06;
    const QByteArray cases[] = {badSum, letters, noPostamble, vntRequest(0x20, 200),
                                vntRequest(0x20, 107, "X0001"), vntRequest(0x20, 152, "Q")};
    for (const QByteArray& frame : cases) {
        auto d = device();
        const QList<Reply> r = d->receive(frame);
        ASSERT_EQ(r.size(), 1) << frame.toHex(' ').toStdString();
        EXPECT_EQ(r[0].frame, QByteArray(1, 0x15)) << frame.toHex(' ').toStdString();
    }
    auto d = device();
    const QList<Reply> r = d->receive(shortLen + good);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].frame, QByteArray(1, 0x15));
    // After a frame whose ETX came early the device is ready for the next one.
    const QByteArray early = QByteArray::fromHex("012620610503");
    const QList<Reply> afterEarly = d->receive(early + vntRequest(0x22, 74));
    ASSERT_EQ(afterEarly.size(), 2);
    EXPECT_EQ(afterEarly[0].frame, QByteArray(1, 0x15));
    EXPECT_TRUE(vntCheck(afterEarly[1].frame, 0x22).has_value());
}

TEST(VntDevice, JoinsRequestsFromAnyChunkingAndSkipsNoise) {
    auto d = device();
    const QByteArray stream = QByteArray("\x16\x00zz", 4) + vntRequest(0x30, 97) + vntRequest(0x31, 152, QByteArray("F\x01", 2));
    QList<Reply> replies;
    for (char c : stream) replies += d->receive(QByteArray(1, c));
    ASSERT_EQ(replies.size(), 2);
    EXPECT_EQ(vntCheck(replies[0].frame, 0x30)->data, "17.00,0.00,-1,-1");
    // A start byte of 0x01 inside the data does not restart the frame.
    EXPECT_TRUE(vntCheck(replies[1].frame, 0x31)->data.startsWith("P,4200000000011\t"));
    EXPECT_EQ(d->receive(stream).size(), 2);  // all at once
}

TEST(VntDevice, FindsArticlesInOrderAndEndsWithNotFound) {
    auto d = device();
    QList<QByteArray> numbers{ask(*d, 107, QByteArray("F\0", 2)).data.mid(2, 4)};
    for (;;) {
        const VntAnswer a = ask(*d, 107, "N");
        if (a.data.startsWith("F,")) {
            EXPECT_EQ(a.data, "F,7088");
            break;
        }
        numbers.append(a.data.mid(2, 4));
        ASSERT_LT(numbers.size(), 20);
    }
    EXPECT_EQ(numbers.size(), 12);
    EXPECT_EQ(numbers.first(), "0001");
    EXPECT_EQ(numbers.last(), "0012");
}

TEST(VntDevice, FindNextCustomerComesRoundToTheFirst) {
    auto d = device();
    QList<QByteArray> ibks;
    ibks.append(ask(*d, 152, QByteArray("F\0", 2)).data.mid(2, 13));
    for (int i = 0; i < 4; ++i) ibks.append(ask(*d, 152, "N").data.mid(2, 13));
    EXPECT_EQ(ibks, (QList<QByteArray>{"4200000000011", "4200000000028", "4200000000035",
                                       "4200000000011", "4200000000028"}));
    // Every customer record is long enough for the program to take it.
    for (int i = 0; i < 3; ++i) EXPECT_GE(ask(*d, 152, "N").data.size(), 40);
}

TEST(VntDevice, CorruptedAnswerFailsTheCheckOnlyInItsCheckCharacters) {
    auto d = device();
    const QByteArray frame = d->receive(vntRequest(0x40, 97))[0].frame;
    const QByteArray bad = d->corrupt(frame);
    ASSERT_EQ(bad.size(), frame.size());
    EXPECT_FALSE(vntCheck(bad, 0x40).has_value());
    EXPECT_EQ(bad.left(bad.size() - 5), frame.left(frame.size() - 5));
    for (char c : bad.mid(bad.size() - 5, 4)) EXPECT_TRUE(c >= 0x30 && c <= 0x3F);
}

TEST(VntDevice, AQuietLineDropsTheLeftoversOfAForeignFrame) {
    // A FAV connection test sent to this device before the family switch:
    // its 0x01 bytes look like the start of requests, and the second one
    // announces a long frame that would swallow the next real request.
    const QByteArray foreign = QByteArray::fromHex("AA0111000000016700 24DC0D");
    {
        auto d = device();
        d->receive(foreign);
        const QList<Reply> replies = d->receive(vntRequest(0x20, 74));
        const bool answered = !replies.isEmpty() && vntCheck(replies.last().frame, 0x20).has_value();
        EXPECT_FALSE(answered);  // without a pause the leftovers eat the request
    }
    auto d = device();
    d->receive(foreign);
    d->lineIdle();
    ask(*d, 74, {});
}
