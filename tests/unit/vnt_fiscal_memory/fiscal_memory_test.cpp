// The fiscal-memory decoder: record layouts, the chain walk and its ends,
// the label walk of the customer report, and the files it reads and writes.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "shell/errors.h"
#include "shell/format.h"
#include "unit/vnt_fiscal_memory/dy_bin_writer.h"
#include "vnt/vnt_fiscal_memory.h"

using namespace kovra;
using namespace kovra::test;

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Latin-1 turns each output byte into one character, so expected texts can be written as QStrings.
// The byte-for-byte check calls decodeFiscalMemory directly.
QString decoded(const QByteArray& dy) { return QString::fromLatin1(decodeFiscalMemory(dy)); }

// A 130-byte daily report body. BO prints as 1800 minus its two-byte value, here 1800 - 5 = 1795.
// BC and BZ print the second counter before the first, giving 100/99 and 5/4. Each of BF, BV, BG
// and BM pairs a value from offset 24 with one from offset 40.
QByteArray dailyReport() {
    QByteArray r(130, '\0');
    putBytes(r, 0, sampleDate());
    putInt(r, 6, 5, 2);  // BO: 1800 - 5
    putInt(r, 8, 99, 4);
    putInt(r, 12, 100, 4);  // BC:100/99
    putInt(r, 16, 4, 4);
    putInt(r, 20, 5, 4);  // BZ:5/4
    for (int k = 0; k < 4; ++k) {
        putInt(r, 24 + 4 * k, 10 + k, 4);  // BF BV BG BM, first
        putInt(r, 40 + 4 * k, 20 + k, 4);  // ... second
    }
    // Five-byte little-endian amounts in hundredths: 0x2710 is 10000, which prints as 100.00. For
    // ZU, the fifth byte adds 2^32, so 4294977296 prints as 42949772.96.
    putBytes(r, 56, QByteArray::fromHex("1027000000"));  // CU:100.00
    putBytes(r, 61, QByteArray::fromHex("1027000001"));  // ZU: + 2^32
    // Four groups of four signed hundredths start at offset 66, group g holding e times g + 1.
    // They print as the E, R, D and T lines with columns A, E, J and K, so -250 reads EE:-2.50 in
    // group 0 and TE:-10.00 in group 3.
    const std::int64_t e[] = {1700, -250, 0, 1};
    for (int g = 0; g < 4; ++g)
        for (int k = 0; k < 4; ++k) putInt(r, 66 + 16 * g + 4 * k, e[k] * (g + 1), 4);
    return r;
}

const char* const kDailyReportText =
    "\r\nDNEVNI IZVJESTAJ\r\n"
    "DATUM:15.05.2008-10:15:00\r\n"
    "BC:100/99\r\nBZ:5/4\r\nCU:100.00\r\nZU:42949772.96\r\n"
    "EA:17.00\r\nEE:-2.50\r\nEJ:0.00\r\nEK:0.01\r\n"
    "RA:34.00\r\nRE:-5.00\r\nRJ:0.00\r\nRK:0.02\r\n"
    "DA:51.00\r\nDE:-7.50\r\nDJ:0.00\r\nDK:0.03\r\n"
    "TA:68.00\r\nTE:-10.00\r\nTJ:0.00\r\nTK:0.04\r\n"
    "BF:10/20\r\nBV:11/21\r\nBG:12/22\r\nBM:13/23\r\n"
    "BO:1795\r\n";

// A customer report of `values` with `mask`, its length 17 + 4 x values.
QByteArray customerReport(int mask, const QList<std::int64_t>& values, int extra = 1) {
    // Thirteen IBK characters, the mask byte, four bytes per value and extra zero bytes. With the
    // default extra of one, the body is 15 + 4n bytes, and the two-byte trailer DyBin counts makes
    // the 17 + 4n length.
    QByteArray r = "4200000000001";
    r += char(mask);
    for (std::int64_t v : values) putInt(r, int(r.size()), v, 4);
    return r + QByteArray(extra, '\0');
}

}  // namespace

// One record of each type in a single chain; type 6 is walked past without text. The IBO body puts
// IBO at offset 7, IPO at 22 and the mode at 37. Rate 0xFFFF shows as **.**. The service record
// holds its end date before its start date. Mask 0x81 labels the two customer values DA and TK.
TEST(VntFiscalMemory, EveryRecordTypeOfASmallCopy) {
    QByteArray header = sampleDate() + "AB123456";
    QByteArray ibo(38, '\0');
    putBytes(ibo, 0, sampleDate());
    putBytes(ibo, 7, "4200000000001");
    putBytes(ibo, 22, "123456789012");
    ibo[37] = 3;
    QByteArray reset = sampleDate();
    putInt(reset, 6, 2, 2);
    QByteArray rates = sampleDate() + char(1);
    for (int rate : {1700, 0xFFFF, 0, 250}) putInt(rates, int(rates.size()), rate, 2);
    QByteArray service = QByteArray::fromHex("010203040506") + sampleDate() + char(2);
    putInt(service, 13, 3, 2);
    QByteArray ibsa = sampleDate() + char(1) + "1234567890ABCDEF";

    const QByteArray dy = DyBin()
                              .add(1, header)
                              .add(2, ibo)
                              .add(3, dailyReport())
                              .add(6, QByteArray(8, 'x'))  // not shown
                              .add(4, reset)
                              .add(5, rates)
                              .add(8, service)
                              .add(9, ibsa)
                              .add(17, customerReport(0x81, {12345, -1}))
                              .bytes();
    const QString expected = QStringLiteral(
                                 "\r\nHEDER\r\nDATUM 15.05.2008-10:15:00\r\nIBFM=AB123456\r\n"
                                 "\r\nIBO/IPO\r\nDATUM 15.05.2008-10:15:00\r\nIBO=4200000000001\r\nIPO=123456789012\r\n"
                                 "MOD=M+V\r\n") +
                             QLatin1String(kDailyReportText) +
                             QStringLiteral(
                                 "\r\nRESET\r\nDATUM:15.05.2008-10:15:00\r\nBR:02\r\nTIP.:P\r\n"
                                 "\r\nPROMJENA PORESKE STOPE\r\nDATUM 15.05.2008-10:15:00\r\nBP:01\r\n"
                                 "CA:17.00\r\nCE:**.**\r\nCJ:0.00\r\nCK:2.50\r\n"
                                 "\r\nSERVISNA INTERVENCIJA\r\nDATUM KRAJA  :01.02.2003-04:05:06\r\n"
                                 "DATUM POCETKA:15.05.2008-10:15:00\r\nTIP.:2\r\nBS:03\r\n"
                                 "\r\nPROMJENA IBSA\r\nDATUM:15.05.2008-10:15:00\r\nRED.BR:01\r\nIBSA=1234567890ABCDEF\r\n"
                                 "\r\nDNEVNI IZVJESTAJ PO KUPCIMA\r\nIBK=4200000000001\r\nDA:123.45\r\nTK:-0.01\r\n");
    EXPECT_EQ(decoded(dy), expected);
}

TEST(VntFiscalMemory, MustShowDailyReportNumberAndDate) {
    const QString text = decoded(DyBin().add(3, dailyReport()).bytes());
    EXPECT_EQ(text, QLatin1String(kDailyReportText));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nBO:1795\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("15.05.2008-10:15:00")));
}

// The mode byte maps 1, 2 and 3 to M, V and M+V. Other values, 0 and 7 among them, show a question
// mark padded to the same width.
TEST(VntFiscalMemory, TradeModes) {
    for (const auto& [mode, text] : {std::pair{1, "MOD=  M"}, std::pair{2, "MOD=  V"}, std::pair{3, "MOD=M+V"},
                                     std::pair{0, "MOD=  ?"}, std::pair{7, "MOD=  ?"}}) {
        QByteArray ibo(38, '\0');
        ibo[37] = char(mode);
        EXPECT_TRUE(decoded(DyBin().add(2, ibo).bytes()).endsWith(QLatin1String(text) + QStringLiteral("\r\n")))
            << mode;
    }
}

// Set mask bits, low to high, take the labels DA, DE, DJ, DK, TA, TE, TJ and TK, and values go to
// the set bits in order. For example, 0x11 sets bits 0 and 4, so 100 and 200 read DA:1.00 and
// TA:2.00.
TEST(VntFiscalMemory, CustomerReportLabelWalk) {
    const struct {
        int mask;
        QList<std::int64_t> values;
        int extra;
        QStringList lines;
    } cases[] = {
        {0x81, {100, 200}, 1, {"DA:1.00", "TK:2.00"}},
        {0x11, {100, 200}, 1, {"DA:1.00", "TA:2.00"}},
        {0xFF, {1, 2, 3}, 1, {"DA:0.01", "DE:0.02", "DJ:0.03"}},
        // More values than set bits: the rest have no label.
        {0x80, {100, 200}, 1, {"TK:1.00", "2.00"}},
        {0x00, {5}, 1, {"0.05"}},
        // A length that is no 17 + 4 x n is read with eight values.
        {0xFF, {1, 2, 3, 4, 5, 6, 7, 8}, 3, {"DA:0.01", "DE:0.02", "DJ:0.03", "DK:0.04", "TA:0.05", "TE:0.06",
                                            "TJ:0.07", "TK:0.08"}},
    };
    for (const auto& c : cases) {
        const QString text = decoded(DyBin().add(17, customerReport(c.mask, c.values, c.extra)).bytes());
        const QString expected = QStringLiteral("\r\nDNEVNI IZVJESTAJ PO KUPCIMA\r\nIBK=4200000000001\r\n") +
                                 c.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        EXPECT_EQ(text, expected) << c.mask;
    }
}

TEST(VntFiscalMemory, AmountsAsTheProgramFormatsThem) {
    const QList<std::int64_t> values = {0, 1, -1, 99, -100, 123456, INT32_MAX, INT32_MIN};
    const QString text = decoded(DyBin().add(17, customerReport(0, values, 3)).bytes());
    QStringList lines = text.split(QStringLiteral("\r\n")).mid(3, 8);
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(lines[i], FormatFloat(QStringLiteral("#0.00"), double(values[i]) / 100)) << values[i];
}

// Only 0xFFFF marks an unset rate. 0x06A4 is 1700 hundredths, or 17.00, while 0xFFFE still prints
// as 655.34. An all-ones five-byte CU is 2^40 - 1 = 1099511627775 hundredths, and a BO of 0xFFFF
// gives 1800 - 65535 = -63735.
TEST(VntFiscalMemory, RatesAndBigCounters) {
    QByteArray rates = sampleDate() + char(12);
    for (int rate : {0x06A4, 0xFFFF, 0xFFFE, 5}) putInt(rates, int(rates.size()), rate, 2);
    EXPECT_TRUE(decoded(DyBin().add(5, rates).bytes())
                    .endsWith(QStringLiteral("BP:12\r\nCA:17.00\r\nCE:**.**\r\nCJ:655.34\r\nCK:0.05\r\n")));

    QByteArray daily = dailyReport();
    putBytes(daily, 56, QByteArray::fromHex("FFFFFFFFFF"));
    putInt(daily, 6, 0xFFFF, 2);
    const QString text = decoded(DyBin().add(3, daily).bytes());
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nCU:10995116277.75\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nBO:-63735\r\n")));
}

// DyBin output starts with 16 header bytes, so the first trailer sits at offset 16 and takes two
// bytes. Seventeen bytes leave no room for it, and empty input none at all.
TEST(VntFiscalMemory, ChainEnds) {
    // 18 bytes whose first type is 0xFF: nothing to read, nothing written.
    QByteArray eighteen(18, '\0');
    eighteen[16] = char(0xFF);
    EXPECT_EQ(decoded(eighteen), QString());
    EXPECT_EQ(decoded(QByteArray(17, '\3')), QString());
    EXPECT_EQ(decoded(QByteArray()), QString());

    QByteArray reset = sampleDate();
    putInt(reset, 6, 7, 2);
    const QString one = QStringLiteral("\r\nRESET\r\nDATUM:15.05.2008-10:15:00\r\nBR:07\r\nTIP.:P\r\n");
    // Without the end mark the chain stops at the end of the file.
    const QByteArray chain = DyBin().add(4, reset).add(4, reset).bytes(4, 10);
    // The closing trailer announces a third reset of length 10, but no bytes follow it, so nothing
    // more is printed.
    EXPECT_EQ(decoded(chain), one + one);
    // After the end mark nothing more is read.
    EXPECT_EQ(decoded(DyBin().add(4, reset).bytes() + DyBin().add(4, reset).bytes().mid(16)), one);
    // A record too short for its trailer ends the walk.
    for (int length : {0, 1}) {
        // Trailer lengths of 0 and 1 are below the two bytes a trailer itself takes, so the walk
        // stops although 40 more bytes follow.
        QByteArray dy = DyBin().add(4, reset).bytes(4, length) + QByteArray(40, '\x04');
        EXPECT_EQ(decoded(dy), one) << length;
    }
}

// The second reset's two bytes overwrite only the start of the record buffer, and the rest stays
// from the first reset. So the second date begins 01.02, while the year, the time and BR:07
// repeat.
TEST(VntFiscalMemory, RecordCutByTheEndOfTheFileKeepsWhatTheBufferHeld) {
    QByteArray first = sampleDate();
    putInt(first, 6, 7, 2);
    QByteArray dy = DyBin().add(4, first).bytes(4, 10);
    dy += QByteArray::fromHex("0102");  // the second reset has only its first two bytes
    EXPECT_EQ(decoded(dy), QStringLiteral("\r\nRESET\r\nDATUM:15.05.2008-10:15:00\r\nBR:07\r\nTIP.:P\r\n"
                                          "\r\nRESET\r\nDATUM:01.02.2008-10:15:00\r\nBR:07\r\nTIP.:P\r\n"));
}

// dy.bin is read from the given folder. Without it, DecodeFiscalMemory throws Error and the old
// output is left as it was.
TEST(VntFiscalMemory, DecodeReadsDyBinOfTheFolderIntoTheOutputFile) {
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("fm.txt"));
    // No copy: an error, and the output file is not touched.
    QFile old(output);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous report");
    old.close();
    EXPECT_THROW(DecodeFiscalMemory(dir.path(), output), Error);
    old.open(QIODevice::ReadOnly);
    EXPECT_EQ(old.readAll(), "previous report");
    old.close();

    QFile dy(dir.filePath(QStringLiteral("dy.bin")));
    ASSERT_TRUE(dy.open(QIODevice::WriteOnly));
    dy.write(DyBin().add(3, dailyReport()).bytes());
    dy.close();
    // Both flush modes must give the same text. The previous report must be gone, which shows the
    // output is emptied before writing.
    for (FlushEvery flush : {FlushEvery::Line, FlushEvery::Record}) {
        DecodeFiscalMemory(dir.path(), output, flush);
        old.open(QIODevice::ReadOnly);
        EXPECT_EQ(old.readAll(), QByteArray(kDailyReportText));  // emptied first
        old.close();
    }
    // A short copy empties the output.
    dy.open(QIODevice::WriteOnly);
    // Five bytes are too short for the first trailer. No error is raised, and the output ends up
    // empty.
    dy.write("short");
    dy.close();
    DecodeFiscalMemory(dir.path(), output);
    EXPECT_EQ(QFile(output).size(), 0);

    // An output path inside a folder that does not exist must throw an Error whose text starts
    // with "Cannot create file".
    try {
        DecodeFiscalMemory(dir.path(), dir.filePath(QStringLiteral("no/such/folder/fm.txt")));
        ADD_FAILURE() << "no error for an output that cannot be created";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Cannot create file")));
    }
}

// The IBSA field is built with an explicit length of 16 so its NUL byte stays in. The 23-byte
// expectation is sized the same way, and the serial byte 3 prints as RED.BR:03.
TEST(VntFiscalMemory, TextFieldsAreCopiedByteForByte) {
    QByteArray ibsa = sampleDate() + char(3) + QByteArray("\x8A\xE8\0\xFFIBSA-1234567", 16);
    const QByteArray out = decodeFiscalMemory(DyBin().add(9, ibsa).bytes());
    EXPECT_TRUE(out.contains(QByteArray("IBSA=\x8A\xE8\0\xFFIBSA-1234567\r\n", 23)));
    EXPECT_TRUE(out.contains("RED.BR:03\r\n"));
}
