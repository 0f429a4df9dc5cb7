// Writes change the device: what a write stores, a read gives back, and what
// the device refuses leaves it unchanged.
#include <gtest/gtest.h>

#include <QJsonArray>

#include "device.h"
#include "vnt_wire.h"

using namespace kovra::emu;
using namespace kovra::test;

namespace {

// The device's clock lambda reads this global at every call, so a test moves the device clock by
// moving it. SetUp resets it because the global outlives each test.
QDateTime hostTime(QDate(2024, 5, 15), QTime(10, 15, 0));

class VntWrites : public ::testing::Test {
protected:
    void SetUp() override { hostTime = QDateTime(QDate(2024, 5, 15), QTime(10, 15, 0)); }

    std::unique_ptr<Device> d = makeVntDevice([] { return hostTime; });
    // ask increments seq before sending, so the first request carries 0x21. Each answer is checked
    // against its own sequence.
    unsigned char seq = 0x20;

    // Expects exactly one reply that passes vntCheck. On failure it returns an empty VntAnswer, so
    // the test's own checks fail as well.
    VntAnswer ask(unsigned char cmd, const QByteArray& data) {
        const QList<Reply> r = d->receive(vntRequest(++seq, cmd, data));
        EXPECT_EQ(r.size(), 1);
        const auto a = r.isEmpty() ? std::nullopt : vntCheck(r[0].frame, seq);
        EXPECT_TRUE(a.has_value()) << int(cmd) << " " << data.toStdString();
        return a.value_or(VntAnswer{});
    }
    // The refused flag is bit 0x20 of the fifth status byte. kStatusOk has 0x80 there, so an
    // accepted answer reads false.
    static bool refused(const VntAnswer& a) { return (a.status[4] & 0x20) != 0; }
};

// Article 5 as the program writes it: tax E, 12.50, Mlijeko, bar code 123, group 3.
const QByteArray kArticle5 = QByteArray("P\xC5" "0005,12.50,Mlijeko\n123,03,1,999999.999");

}  // namespace

// The first takeChanged clears any earlier flag, so the next check sees only this write. Rewriting
// article 5 keeps its quantity 17.500 and its total 218.75 (12.50 × 17.500), and the date becomes
// the host date of the write.
TEST_F(VntWrites, ArticleWriteReadDelete) {
    d->takeChanged();
    EXPECT_EQ(ask(107, kArticle5).data, "P,7088");  // article 5 was there: no place used
    EXPECT_TRUE(d->takeChanged());
    EXPECT_EQ(ask(107, "R0005").data,
              QByteArray("P,0005,15-05-24,\xC5,12.50,17.500,218.75,Mlijeko\n123,03,1,999999.999"));
    EXPECT_FALSE(d->takeChanged());  // a read changes nothing

    // New article 100 takes a place, so 7088 becomes 7087. Deleting it frees the place again, and
    // a second delete answers F with the count unchanged.
    EXPECT_EQ(ask(107, QByteArray("P\xA3" "0100,0.99,\x86ibice\n0,07,1,999999.999")).data, "P,7087");
    // mid(16) skips "P,0100,15-05-24," (2 + 5 + 9 bytes). The rest shows a new article starts with
    // zero quantity and total.
    EXPECT_EQ(ask(107, "R0100").data.mid(16), QByteArray("\xA3,0.99,0.000,0.00,\x86ibice\n0,07,1,999999.999"));
    EXPECT_EQ(ask(107, "D100").data, "P,7088");
    EXPECT_EQ(ask(107, "R0100").data, "F,7088");
    EXPECT_EQ(ask(107, "D100").data, "F,7088");
}

// Each bad write must answer F with the refused bit set. Together they must leave the exported
// state and the change flag as they were.
TEST_F(VntWrites, RefusesArticlesTheDeviceCannotHold) {
    const QByteArray bad[] = {
        QByteArray("PB0005,12.50,Mlijeko\n123,03,1,999999.999"),             // tax byte not a tax symbol
        QByteArray("P\xC5" "0005,12.50,Mlijeko mlijeko mlijeko\n123,03,1,999999.999"),  // name of 23
        QByteArray("P\xC5" "0005,12.5x,Mlijeko\n123,03,1,999999.999"),        // price
        QByteArray("P\xC5" "0005,12.50,Mlijeko,123,03,1,999999.999"),         // no LF
        QByteArray("P\xC5" "7100,12.50,Mlijeko\n123,03,1,999999.999"),        // beyond the places
        QByteArray("P\xC5" "0005,12.50,Mli\x02jeko\n123,03,1,999999.999"),    // control byte
    };
    const QJsonObject before = d->state();
    for (const QByteArray& data : bad) {
        const VntAnswer a = ask(107, data);
        EXPECT_TRUE(a.data.startsWith("F,")) << data.toStdString();
        EXPECT_TRUE(refused(a));
    }
    EXPECT_EQ(d->state(), before);
    EXPECT_FALSE(d->takeChanged());
}

// Rates are written as percent, with -1 for unset. An accepted change appends exactly one fiscal
// record of type 5.
TEST_F(VntWrites, TaxRatesAreStoredAndEnteredIntoTheFiscalMemory) {
    const int recordsBefore = d->state().value("fiscalRecords").toArray().size();
    EXPECT_EQ(ask(96, "17,-1,7.5,-1").data, "P");
    EXPECT_EQ(ask(97, "").data, "17.00,-1,7.50,-1");
    const QJsonArray records = d->state().value("fiscalRecords").toArray();
    ASSERT_EQ(records.size(), recordsBefore + 1);
    // Date 15.05.24 10:15:00, change number 3, rates 1700, unset, 750, unset.
    EXPECT_EQ(records.last().toObject().value("type").toInt(), 5);
    // Rates are stored low byte first: A406 is 0x06A4 = 1700, EE02 is 0x02EE = 750, and FFFF marks
    // unset.
    EXPECT_EQ(records.last().toObject().value("bytes").toString(), "0F05180A0F0003A406FFFFEE02FFFF");
    // The bad specs are three rates, a letter, a rate of 100 and three decimals. Each one is
    // refused, and the rates read afterwards are unchanged.
    for (const char* bad : {"17,-1,7.5", "17,x,0,0", "17,-1,0,100", "17.123,0,0,0"}) {
        const VntAnswer a = ask(96, bad);
        EXPECT_EQ(a.data, "F") << bad;
        EXPECT_TRUE(refused(a));
    }
    EXPECT_EQ(ask(97, "").data, "17.00,-1,7.50,-1");
}

// After the password is set to 4711, a name write with password 000000 is refused with 0x84 in the
// fourth status byte. With 004711 it is accepted, so the password is compared as six figures.
// Operator 21 is past the sample's 20 operators.
TEST_F(VntWrites, OperatorNameAndPasswordNeedThePassword) {
    EXPECT_FALSE(refused(ask(102, QByteArray("0002,000000,Dragan \x84", 20))));
    EXPECT_TRUE(ask(112, "02").data.contains("Dragan \x84\t"));
    EXPECT_FALSE(refused(ask(101, "0002,000000,4711")));
    const VntAnswer wrong = ask(102, "0002,000000,Niko");
    EXPECT_TRUE(refused(wrong));
    EXPECT_EQ(wrong.status[3], char(0x84));
    EXPECT_FALSE(refused(ask(102, "0002,004711,Niko")));
    EXPECT_TRUE(refused(ask(101, "0021,000000,1")));
}

TEST_F(VntWrites, DepartmentTextLineParameterAndLogo) {
    EXPECT_EQ(ask(131, QByteArray("P07,Pi\x94" "e\n\xCA,0.00,0000")).data, "P");
    EXPECT_EQ(ask(131, "R07").data, QByteArray("P,07,Pi\x94" "e\n\xCA,0.00,0.000,0.00,0.000,0.00,0"));
    EXPECT_EQ(ask(131, QByteArray("P07,Ovo ime je predugacko\n\xCA,0.00,0000")).data, "F");

    EXPECT_EQ(ask(149, "P600,  Akcija!").data, "P");
    EXPECT_EQ(ask(149, "R600").data, "  Akcija!");
    EXPECT_EQ(ask(149, "P65,x").data, "F");

    EXPECT_EQ(ask(150, "P27,40").data, "P");
    EXPECT_EQ(ask(150, "R27").data, "27,40");
    EXPECT_EQ(ask(150, "P0,1").data, "F");

    // A logo line is a row number and hex digits. A line given as 36 digits is stored padded with
    // '0' to 72 digits, which is 288 dots at four per digit. Hence 74 digits (296 dots) are
    // refused.
    const VntAnswer logo = ask(115, "3," + QByteArray(36, 'A').replace(0, 2, "0F"));
    EXPECT_TRUE(logo.data.isEmpty());
    EXPECT_FALSE(refused(logo));
    EXPECT_EQ(d->state().value("logo").toObject().value("lines").toArray()[3].toString(),
              "0F" + QString(34, QLatin1Char('A')) + QString(36, QLatin1Char('0')));
    EXPECT_TRUE(refused(ask(115, "96,FF")));             // beyond the logo's height
    EXPECT_TRUE(refused(ask(115, "1," + QByteArray(74, 'F'))));  // wider than 288 dots
    EXPECT_TRUE(refused(ask(115, "1,0G")));
}

// The IBK must have 13 digits, so a 12-digit one is refused.
TEST_F(VntWrites, CustomersByIbk) {
    const QByteArray write = "P4300000000017\tNovi kupac\tMostar\tSpanski trg 1\t88000\t ";
    EXPECT_EQ(ask(152, write).data, "P");
    const QByteArray record = ask(152, "R4300000000017").data;
    EXPECT_EQ(record, "P,4300000000017\tNovi kupac\tMostar\tSpanski trg 1\t88000\t \t");
    // With every field at its 18 characters the filler line is cut so that
    // the record stays within what the program reads.
    const QByteArray full = "P4300000000024\t" + QByteArray(18, 'N') + "\t" + QByteArray(18, '1') + "\t"
                            + QByteArray(18, '2') + "\t" + QByteArray(18, '3') + "\t" + QByteArray(18, '4');
    EXPECT_EQ(ask(152, full).data, "P");
    const QByteArray long_ = ask(152, "R4300000000024").data;
    // 106 = "P," (2) + IBK and tab (14) + four 18-character fields with tabs (76) + the last field
    // cut to 13 characters and a tab (14).
    EXPECT_EQ(long_.size(), 106);
    EXPECT_TRUE(long_.endsWith("\t" + QByteArray(13, '4') + "\t"));
    EXPECT_EQ(ask(152, "D4300000000017").data, "P");
    EXPECT_EQ(ask(152, "R4300000000017").data, "F");
    EXPECT_EQ(ask(152, "P430000000001\tKratak IBK\ta\tb\tc\t ").data, "F");
}

// The device clock is the time last set plus the host time elapsed since then: 08:30:00 plus 90 s
// reads 08:31:30. A 31st of February, a one-figure hour and dots as separators are each refused.
TEST_F(VntWrites, ClockFollowsTheHostFromTheTimeLastSet) {
    EXPECT_FALSE(refused(ask(61, "01-02-25 08:30:00")));
    EXPECT_EQ(ask(62, "").data, "01-02-25 08:30:00");
    hostTime = hostTime.addSecs(90);
    EXPECT_EQ(ask(62, "").data, "01-02-25 08:31:30");
    for (const char* bad : {"31-02-25 08:30:00", "01-02-25 8:30:00", "01.02.25 08:30:00"})
        EXPECT_TRUE(refused(ask(61, bad))) << bad;
}

// While no IBSA is stored, any 16-digit number logs on, but a 15-digit one is refused. Once ibsa
// is set through setState, only that number is accepted.
TEST_F(VntWrites, IbsaLogonChecksTheNumberTheDeviceKnows) {
    EXPECT_FALSE(refused(ask(163, "1234567890123456")));  // no IBSA stored: any number
    EXPECT_TRUE(refused(ask(163, "123456789012345")));
    QJsonObject s = d->state();
    s.insert("ibsa", "1000000000000001");
    d->setState(s);
    EXPECT_TRUE(refused(ask(163, "1234567890123456")));
    EXPECT_FALSE(refused(ask(163, "1000000000000001")));
}
