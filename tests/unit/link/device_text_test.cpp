// Device text tables of both families, over Unicode text.
#include <gtest/gtest.h>

#include "link/device_text.h"
#include "unit/link/link_fixture.h"

using namespace kovra;
using kovra::test::bytes;

TEST(DeviceText, LatinAndCyrillicWorkedExamples) {
    const struct {
        int charset;
        QString pc;
        QByteArray device;
    } cases[] = {
        {238, QStringLiteral("ČAŠA"), bytes({0x5D, 0x41, 0x5E, 0x41})},
        {1, QStringLiteral("ČAŠA"), bytes({0x5D, 0x41, 0x5E, 0x41})},
        {238, QStringLiteral("čaša"), bytes({0x7D, 0x61, 0x7E, 0x61})},
        {238, QStringLiteral("ĐĆŽđćžą"), bytes({0x5B, 0x5C, 0x5F, 0x7B, 0x7C, 0x7F, 0x60})},
        {204, QStringLiteral("Љубљана"), bytes({0x9F, 0xB3, 0xA1, 0xBF, 0xA0, 0xAD, 0xA0})},
        {204, QStringLiteral("ЈјЏџЂђЋћЊњ"),
         bytes({0x89, 0xA9, 0x99, 0xB9, 0x9A, 0xBA, 0x9C, 0xBC, 0x9E, 0xBE})},
        {204, QStringLiteral("АИКШЫЭаикшыэ"),
         bytes({0x80, 0x88, 0x8A, 0x98, 0x9B, 0x9D, 0xA0, 0xA8, 0xAA, 0xB8, 0xBB, 0xBD})},
        {204, QStringLiteral("Abc 1,"), QByteArray("Abc 1,")},
        {238, QString(), QByteArray()},
        {204, QString(), QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pc.toStdString() + " @" + std::to_string(c.charset));
        EXPECT_EQ(ToDeviceText(c.pc, c.charset), c.device);
        EXPECT_EQ(FromDeviceText(c.device, c.charset), c.pc);
    }
}

TEST(DeviceText, BytesTheTablesDoNotNamePassUnchanged) {
    // Russian letters Serbian lacks travel as their PC bytes.
    EXPECT_EQ(ToDeviceText(QStringLiteral("ЙЩЪЬЮЯйщъьюя"), 204),
              bytes({0xC9, 0xD9, 0xDA, 0xDC, 0xDE, 0xDF, 0xE9, 0xF9, 0xFA, 0xFC, 0xFE, 0xFF}));
    // A bracket cannot be read from the device: it is Đ there.
    EXPECT_EQ(FromDeviceText("[x]", 238), QStringLiteral("ĐxČ"));
    // The Cyrillic read side maps every code of 0x80..0xBF and nothing else.
    for (int b = 0; b < 256; ++b) {
        const QByteArray dev(1, char(b));
        const QByteArray pc = fromDeviceBytes(dev, 204);
        if (b >= 0x80 && b <= 0xBF) {
            EXPECT_NE(pc, dev) << b;
            EXPECT_EQ(toDeviceBytes(pc, 204), dev) << b;  // exact inverse
        } else {
            EXPECT_EQ(pc, dev) << b;
        }
    }
}

TEST(DeviceText, TablesFollowFontCharsetNotTheLetters) {
    // Š typed under the Latin keyboard is PC byte 0x8A, which the Cyrillic
    // tables read as Љ.
    EXPECT_EQ(ToDeviceText(QStringLiteral("Š"), 204), bytes({0x9F}));
    EXPECT_EQ(ToDeviceText(QStringLiteral("中"), 238), QByteArray("?"));
}

TEST(VntText, NationalLettersOnlyUnder238) {
    const QString letters = QStringLiteral("ŠŽšžĆČĐćčđ");
    const QByteArray device = bytes({0x86, 0x87, 0x96, 0x97, 0x82, 0x84, 0x85, 0x92, 0x94, 0x95});
    EXPECT_EQ(ToVntText(letters, 238), device);
    EXPECT_EQ(FromVntText(device, 238), letters);
    EXPECT_EQ(ToVntText(QStringLiteral("Mlijeko"), 238), QByteArray("Mlijeko"));
    // Unchanged otherwise: the PC bytes of the text as typed.
    EXPECT_EQ(ToVntText(QStringLiteral("č"), 1), bytes({0xE8}));
    EXPECT_EQ(FromVntText(bytes({0xE8}), 1), QStringLiteral("č"));
    EXPECT_EQ(ToVntText(QStringLiteral("љ"), 204), bytes({0x9A}));
    EXPECT_EQ(FromVntText(bytes({0x94}), 204), QStringLiteral("”"));
}

TEST(VntText, TaxLetters) {
    const struct { char letter; unsigned char device; } cases[] = {
        {'A', 0xC0}, {'E', 0xC5}, {'J', 0xA3}, {'K', 0xCA}};
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<unsigned char>(ToVntTaxLetter(c.letter)), c.device);
        EXPECT_EQ(FromVntTaxLetter(char(c.device)), c.letter);
    }
    EXPECT_EQ(ToVntTaxLetter('B'), 'B');
    EXPECT_EQ(FromVntTaxLetter(char(0xC1)), char(0xC1));
}
