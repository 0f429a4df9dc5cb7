// Writes change the device: what was written reads back as the device bytes
// that were sent; refusals come as answer 31 with an error number.
#include <gtest/gtest.h>

#include <QJsonObject>

#include "fav_requests.h"

namespace kovra::emu::favtest {
namespace {

QByteArray le32(quint32 v) {
    QByteArray b;
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

// The article write of the program: number - 1, name, 0, bar code, tax,
// department - 1, price, 0.
QByteArray article(int number, const QByteArray& name, const QByteArray& barcode, int tax, int department,
                   quint32 price) {
    // For example, number 5 gives 04 00, and 12000 gives 11999, that is DF 2E. Callers pass the
    // name at its full 36 bytes and the barcode at 7. The payload is then 2 + 36 + 1 + 7 + 1 + 1 +
    // 4 + 4 = 56 bytes.
    QByteArray d;
    d.append(char((number - 1) & 0xFF));
    d.append(char((number - 1) >> 8));
    d += name + QByteArray(1, '\0') + barcode;
    d.append(char(tax));
    d.append(char(department - 1));
    d += le32(price) + le32(0);
    return d;
}

// The index is built as in article(), followed by a 13-character IBK, the name and seat padded to
// 18, and two 18-byte fields of 0xFF. That makes 2 + 13 + 4 × 18 = 87 bytes before the IBSA.
QByteArray customer(int number, const QByteArray& ibk, const QByteArray& name, const QByteArray& seat) {
    QByteArray d;
    d.append(char((number - 1) & 0xFF));
    d.append(char((number - 1) >> 8));
    return d + ibk + padded(name, 18) + padded(seat, 18) + ff(18) + ff(18);
}

// confirm is the data of the write's answer. readBack is compared only against that many leading
// bytes of the read answer, so fields after it are not checked.
struct RoundTrip {
    const char* name;
    quint8 writeCommand;
    QByteArray fields;  // without the IBSA
    quint8 confirmCommand;
    QByteArray confirm;
    quint8 readCommand;
    QByteArray readRequest;
    QByteArray readBack;  // the leading part of the read answer's data
};

// Writes confirm with their own command and the index that was written. The department read adds
// 10 zero bytes after the written fields, and the customer read adds 20 zero bytes and a zero. An
// article whose name is written as 0xFF reads back as 63 bytes of 0xFF.
QList<RoundTrip> roundTrips() {
    const QByteArray name5 = padded("]AJ OD KAMILICE", 36);
    return {
        {"header line", 102, hex("06") + "AKCIJA 10% POPUST ", 102, hex("06"), 101, hex("06"),
         hex("06") + "AKCIJA 10% POPUST "},
        {"emptied header line", 102, hex("00") + ff(18), 102, hex("00"), 101, hex("00"), hex("00") + ff(18)},
        {"tax rate K", 108, hex("03 00 00 A4 06"), 108, hex("03"), 107, hex("03"), hex("03 00 00 A4 06")},
        {"tax rate unset", 108, hex("02 00 00 FF FF"), 108, hex("02"), 107, hex("02"), hex("02 00 00 FF FF")},
        {"department 6", 112, hex("05") + padded("KOZMETIKA", 18) + hex("00 31") + le32(1250), 112, hex("05"), 111,
         hex("05"), hex("05") + padded("KOZMETIKA", 18) + hex("00 31") + le32(1250) + QByteArray(10, '\0')},
        {"article 5", 116, article(5, name5, hex("00 00 00 00 00 01 23"), 2, 3, 1234), 116, hex("04 00"), 115,
         hex("04 00"), hex("04 00") + name5 + hex("00 00 00 00 00 00 01 23 02 12") + le32(1234)},
        {"article 12000, the last place", 116, article(12000, padded("ZADNJI", 36), QByteArray(7, '\0'), 0, 8, 1), 116,
         hex("DF 2E"), 115, hex("DF 2E"), hex("DF 2E") + padded("ZADNJI", 36) + QByteArray(8, '\0') + hex("00 07")},
        {"article 3 deleted", 116, article(3, ff(36), QByteArray(7, '\0'), 0, 1, 0), 116, hex("02 00"), 115,
         hex("02 00"), hex("02 00") + ff(63)},
        {"operator 25", 118, hex("18") + padded("NOVI KASIR", 18) + hex("00") + le32(654321), 118, hex("18"), 117,
         hex("18"), hex("18") + padded("NOVI KASIR", 18) + hex("00") + le32(654321)},
        {"customer 7", 126, customer(7, "4209999999999", "KUPAC ^EST", "ZENICA"), 126, hex("06 00"), 125,
         hex("06 00"), customer(7, "4209999999999", "KUPAC ^EST", "ZENICA") + QByteArray(20, '\0') + hex("00")},
    };
}

// A fresh device per write. takeChanged must be true right after the write and false on the next
// call, because taking the flag clears it.
TEST(FavWrites, WriteThenReadReturnsWhatWasWritten) {
    for (const RoundTrip& t : roundTrips()) {
        SCOPED_TRACE(t.name);
        auto dev = device();
        const Answer confirm = exchange(*dev, t.writeCommand, t.fields + ibsa());
        EXPECT_EQ(confirm.command, t.confirmCommand);
        EXPECT_EQ(confirm.data.toHex(' ').toStdString(), t.confirm.toHex(' ').toStdString());
        EXPECT_TRUE(dev->takeChanged());
        EXPECT_FALSE(dev->takeChanged()) << "taken once";
        const Answer read = exchange(*dev, t.readCommand, t.readRequest);
        EXPECT_EQ(read.command, t.readCommand);
        EXPECT_EQ(read.data.left(t.readBack.size()).toHex(' ').toStdString(), t.readBack.toHex(' ').toStdString());
    }
}

// The write fills data offsets 0 to 55, index included. So the 9 bytes from offset 56 of the
// 65-byte answer come only from the device and must survive the rewrite.
TEST(FavWrites, RewritingAnArticleKeepsWhatWasSold) {
    auto dev = device();
    const QByteArray before = exchange(*dev, 115, hex("04 00")).data;
    exchange(*dev, 116, article(5, padded("NOVO IME", 36), QByteArray(7, '\0'), 0, 1, 500) + ibsa());
    const QByteArray after = exchange(*dev, 115, hex("04 00")).data;
    EXPECT_EQ(after.mid(56), before.mid(56)) << "sold quantity and turnover";
}

// Per the cases below: error 4 when the IBSA is absent, too short or holds a letter, and error 2
// when the length fits no form. In every case the change flag stays clear and the state is
// unchanged.
TEST(FavWrites, WriteWithoutAValidIbsaIsRefusedAndChangesNothing) {
    const QByteArray line = hex("00") + padded("NE SMIJE", 18);
    const struct {
        const char* name;
        quint8 command;
        QByteArray data;
        quint8 error;
    } cases[] = {
        {"line without IBSA", 102, line, 4},
        {"line with 15 figures", 102, line + ibsa().left(15), 4},
        {"line with a letter in the IBSA", 102, line + "123456789012345A", 4},
        {"line with one byte too many", 102, line + ibsa() + "7", 2},
        {"line cut short", 102, line.left(10), 2},
        {"tax rate without IBSA", 108, hex("00 00 00 A4 06"), 4},
        {"department without IBSA", 112, hex("00") + padded("X", 18) + hex("00 10") + le32(0), 4},
        {"article without IBSA", 116, article(1, padded("X", 36), QByteArray(7, '\0'), 0, 1, 0), 4},
        {"operator without IBSA", 118, hex("00") + padded("X", 18) + hex("00") + le32(1), 4},
        {"logo line without IBSA", 120, hex("00") + QByteArray(27, '\0'), 4},
        {"customer without IBSA", 126, customer(9, "4201111111111", "X", "Y"), 4},
        {"customer in the table's length without IBSA", 126, customer(9, "4201111111111", "X", "Y").left(86) + ibsa(), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dev = device();
        const QJsonObject before = dev->state();
        const Answer a = exchange(*dev, c.command, c.data);
        EXPECT_EQ(a.command, 31);
        EXPECT_EQ(a.data, hex("FF") + QByteArray(1, char(c.error)));
        EXPECT_FALSE(dev->takeChanged());
        EXPECT_EQ(dev->state(), before);
    }
}

// With an IBSA registered in the state, a well-formed but different one is refused with FF 05. The
// registered one is accepted, and the line write confirms with its index 01.
TEST(FavWrites, RegisteredIbsaMustMatch) {
    auto dev = device();
    QJsonObject state = dev->state();
    state[u"ibsa"] = QStringLiteral("9999888877776666");
    dev->setState(state);
    const QByteArray line = hex("01") + padded("TEST", 18);
    EXPECT_EQ(exchange(*dev, 102, line + ibsa()).data, hex("FF 05"));
    EXPECT_EQ(exchange(*dev, 102, line + "9999888877776666").data, hex("01"));
}

// Every write here is well-formed and carries a valid IBSA, so the refusal comes from the values.
// FF 03 means an index past the table, and FF 06 a rate, tax index or department the device lacks.
// FF 07 means an IBK that another customer holds, and FF 08 the deletion of a customer who has
// turnover.
TEST(FavWrites, ValuesTheDeviceDoesNotHaveAreRefused) {
    const struct {
        const char* name;
        quint8 command;
        QByteArray fields;
        QByteArray error;
    } cases[] = {
        {"line 8", 102, hex("08") + padded("X", 18), hex("FF 03")},
        {"tax rate 4", 108, hex("04 00 00 A4 06"), hex("FF 03")},
        {"rate above 99.99", 108, hex("00 00 00 10 27"), hex("FF 06")},
        {"department 9", 112, hex("08") + padded("X", 18) + hex("00 10") + le32(0), hex("FF 03")},
        {"department with tax index 4", 112, hex("00") + padded("X", 18) + hex("00 14") + le32(0), hex("FF 06")},
        {"article 12001", 116, article(12001, padded("X", 36), QByteArray(7, '\0'), 0, 1, 0), hex("FF 03")},
        {"article with tax index 4", 116, article(1, padded("X", 36), QByteArray(7, '\0'), 4, 1, 0), hex("FF 06")},
        {"article in department 9", 116, article(1, padded("X", 36), QByteArray(7, '\0'), 0, 9, 0), hex("FF 06")},
        {"operator 26", 118, hex("19") + padded("X", 18) + hex("00") + le32(1), hex("FF 03")},
        {"logo line 197", 120, hex("C5") + QByteArray(27, '\0'), hex("FF 03")},
        {"customer 2001", 126, customer(2001, "4201111111111", "X", "Y"), hex("FF 03")},
        {"IBK of customer 2 given to customer 9", 126, customer(9, "4200000000028", "X", "Y"), hex("FF 07")},
        {"deleting customer 1, who has turnover", 126, customer(1, ff(13), {}, {}).left(15) + ff(72), hex("FF 08")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dev = device();
        const QJsonObject before = dev->state();
        const Answer a = exchange(*dev, c.command, c.fields + ibsa());
        EXPECT_EQ(a.command, 31);
        EXPECT_EQ(a.data.toHex(' ').toStdString(), c.error.toHex(' ').toStdString());
        EXPECT_EQ(dev->state(), before);
    }
}

// Customer 9 is index 08 00. A search by IBK with an unrelated number (05 00) still finds it.
// Writing 0xFF over all 85 bytes after the number deletes it. After that, reading by number gives
// 106 bytes of 0xFF, and the search answers FF FF.
TEST(FavWrites, NewCustomerCanBeDeletedAndIsThenFoundNeitherByNumberNorByIbk) {
    auto dev = device();
    exchange(*dev, 126, customer(9, "4201111111111", "PRIVREMENI", "BIHA\\") + ibsa());
    EXPECT_EQ(exchange(*dev, 125, hex("05 00") + "4201111111111").data.left(2), hex("08 00"));
    const Answer deleted = exchange(*dev, 126, hex("08 00") + ff(13 + 72) + ibsa());
    EXPECT_EQ(deleted.data, hex("08 00"));
    EXPECT_EQ(exchange(*dev, 125, hex("08 00")).data, hex("08 00") + ff(106));
    EXPECT_EQ(exchange(*dev, 125, hex("05 00") + "4201111111111").data.left(2), hex("FF FF"));
}

TEST(FavWrites, LogoWriteStartsANewPictureAtLineZero) {
    auto dev = device();
    for (int line = 0; line < 3; ++line) {
        const Answer a = exchange(*dev, 120, QByteArray(1, char(line)) + QByteArray(27, char(0x11 * (line + 1))) + ibsa());
        EXPECT_EQ(a.command, 31);
        EXPECT_EQ(a.data, hex("00 00"));
    }
    EXPECT_EQ(quint8(exchange(*dev, 103).data[8]), 3) << "logo line count";
    EXPECT_EQ(exchange(*dev, 119, hex("01")).data, hex("01") + QByteArray(27, char(0x22)));
    EXPECT_EQ(exchange(*dev, 119, hex("05")).data, hex("05") + QByteArray(27, '\0')) << "old picture gone";
}

// The four rate requests of one change make one fiscal-memory record, dated
// by the host clock plus the device's offset.
TEST(FavWrites, TaxRateChangeIsRecordedOnceInTheFiscalMemory) {
    auto dev = device();
    QJsonObject state = dev->state();
    state[u"clockOffsetSeconds"] = -86400.0;  // the device is a day behind
    dev->setState(state);
    // Counts the records already written, stopping at the first all-0xFF one, so records is the
    // index where the change must land. After the four rate writes, that index holds one record
    // and the next one is still unused.
    int records = 0;
    while (exchange(*dev, 127, QByteArray(1, char(records)) + QByteArray(1, '\0')).data.mid(2) != ff(114)) ++records;

    const QByteArray rates[] = {hex("00 00 00 34 08"), hex("01 00 00 00 00"), hex("02 00 00 BC 02"),
                                hex("03 00 00 FF FF")};
    for (const QByteArray& r : rates) exchange(*dev, 108, r + ibsa());

    const QByteArray rec = exchange(*dev, 127, QByteArray(1, char(records)) + QByteArray(1, '\0')).data.mid(2);
    // Change number 3 on 13-03-2026 10:15: date word 13 | 3 << 5 | 26 << 9.
    EXPECT_EQ(rec.left(14).toHex(' ').toStdString(), "10 03 34 6d 03 f7 08 34 00 00 02 bc ff ff");
    EXPECT_EQ(exchange(*dev, 127, QByteArray(1, char(records + 1)) + QByteArray(1, '\0')).data.mid(2), ff(114));
}

}  // namespace
}  // namespace kovra::emu::favtest
