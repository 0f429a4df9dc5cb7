// The logo pictures both device families share: conversion of any picture
// into dots, the bitmap files other programs must open, and the buffer whose
// rows go to the device.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "shell/logo_picture.h"

using namespace kovra;

namespace {

// A picture with dots on a diagonal band and a frame, `w` x `h`.
LogoPicture sample(int w, int h) {
    LogoPicture logo;
    logo.width = w;
    logo.height = h;
    for (int y = 0; y < h; ++y) {
        QByteArray row(logo.bytesPerRow(), '\0');
        for (int x = 0; x < w; ++x) {
            const bool dot = y == 0 || x == 0 || x == w - 1 || (x - y) % 17 == 0 || (x * 7 + y * 3) % 11 == 0;
            if (dot) row[x / 8] = char(quint8(row[x / 8]) | (0x80 >> (x % 8)));
        }
        logo.rows.append(row);
    }
    return logo;
}

bool sameDots(const LogoPicture& a, const LogoPicture& b) {
    return a.width == b.width && a.height == b.height && a.rows == b.rows;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

}  // namespace

TEST(LogoPicture, ReverseBits) {
    const struct {
        int in, out;
    } cases[] = {{0x00, 0x00}, {0x01, 0x80}, {0x80, 0x01}, {0xF0, 0x0F}, {0xA5, 0xA5}, {0x12, 0x48}, {0xFF, 0xFF}};
    for (const auto& c : cases) EXPECT_EQ(reverseBits(quint8(c.in)), c.out) << c.in;
    EXPECT_EQ(reverseBitsOfBytes(QByteArray("\x01\x02\xC0", 3)), QByteArray("\x80\x40\x03", 3));
}

// Dark pixels become dots whatever the picture's depth; light and
// transparent ones do not.
TEST(LogoPicture, DarkPixelsOfAnyDepthBecomeDots) {
    QImage rgb(10, 2, QImage::Format_ARGB32);
    rgb.fill(qRgb(255, 255, 255));
    rgb.setPixel(0, 0, qRgb(0, 0, 0));
    rgb.setPixel(1, 0, qRgb(100, 100, 100));   // dark grey: a dot
    rgb.setPixel(2, 0, qRgb(200, 200, 200));   // light grey: none
    rgb.setPixel(9, 1, qRgb(10, 0, 0));
    rgb.setPixel(3, 0, qRgba(0, 0, 0, 0));     // transparent black: the sheet
    const LogoPicture logo = logoFromImage(rgb);
    ASSERT_EQ(logo.width, 10);
    ASSERT_EQ(logo.height, 2);
    EXPECT_EQ(logo.rows, (QList<QByteArray>{QByteArray("\xC0\x00", 2), QByteArray("\x00\x40", 2)}));

    // A one-bit picture whose palette has white at index 1 reads the same
    // by colour, not by stored bit.
    QImage mono(10, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(1);
    mono.setPixel(0, 0, 0);
    mono.setPixel(1, 0, 0);
    mono.setPixel(9, 1, 0);
    EXPECT_EQ(logoFromImage(mono).rows, logo.rows);
}

// The bitmap file is a real one-bit bitmap: Qt opens it with the same dots,
// top row on top, and its header says what the logo buffer's readers expect.
TEST(LogoPicture, BitmapFileOpensWithTheSameDots) {
    for (const auto& [w, h] : {std::pair{216, 24}, std::pair{216, 1}, std::pair{13, 5}, std::pair{288, 96}}) {
        const LogoPicture logo = sample(w, h);
        const QByteArray file = monoBitmapFile(logo);
        const int stride = monoBitmapStride(w);
        EXPECT_EQ(file.size(), kMonoBmpHeaderSize + stride * h);
        EXPECT_EQ(file.left(2), "BM");
        EXPECT_EQ(quint8(file[10]), kMonoBmpHeaderSize);
        EXPECT_EQ(quint8(file[22]), h & 0xFF);
        EXPECT_EQ(quint8(file[28]), 1);  // bits per pixel
        QImage back;
        ASSERT_TRUE(back.loadFromData(file, "BMP")) << w << "x" << h;
        EXPECT_EQ(back.depth(), 1);
        EXPECT_TRUE(sameDots(logoFromImage(back), logo)) << w << "x" << h;
        // The top row of the picture is the last row stored.
        EXPECT_EQ(file.mid(kMonoBmpHeaderSize + stride * (h - 1), logo.bytesPerRow()), logo.rows[0]);
    }
}

// The buffer stores the picture upside down, so that its first stored row
// is the top row: row i of the picture sits at 62 + 28 x i for 216 dots.
TEST(LogoPicture, BufferRowsAreThePictureRowsTopFirst) {
    const LogoPicture logo = sample(216, 100);
    const QByteArray buffer = logoBuffer(logo);
    ASSERT_EQ(buffer.size(), kLogoBufferSize);
    EXPECT_EQ(quint8(buffer[10]), 62);
    EXPECT_EQ(quint8(buffer[22]), 100);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(buffer.mid(62 + 28 * i, 27), logo.rows[i]) << i;
    EXPECT_EQ(buffer.mid(62 + 28 * 100), QByteArray(kLogoBufferSize - 62 - 2800, '\0'));

    // 144 rows still fit the buffer whole; the 145th would not.
    EXPECT_EQ(logoBuffer(sample(216, 144)).mid(62 + 28 * 143, 27), sample(216, 144).rows[143]);
    EXPECT_GT(62 + 28 * 145, kLogoBufferSize);
}

TEST(LogoPicture, WidthCutOrFilled) {
    const LogoPicture logo = sample(20, 3);
    const LogoPicture wide = logoWithWidth(logo, 216);
    EXPECT_EQ(wide.width, 216);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(wide.rows[y], logo.rows[y] + QByteArray(24, '\0'));
    const LogoPicture narrow = logoWithWidth(sample(20, 3), 12);
    EXPECT_EQ(narrow.rows[0], QByteArray("\xFF\xF0", 2));  // the top row was all dots
}

// What the device's lines give as a picture, written as a file and chosen
// again for an upload, gives the same lines: through BMP and through PNG.
TEST(LogoPicture, ReadAndWrittenBackIsUnchanged) {
    const LogoPicture logo = sample(216, 57);
    const QByteArray bmp = monoBitmapFile(logo);
    QImage chosen;
    ASSERT_TRUE(chosen.loadFromData(bmp));
    EXPECT_EQ(logoBuffer(logoFromImage(chosen)), logoBuffer(logo));

    ASSERT_TRUE(chosen.loadFromData(encoded(logoImage(logo), "PNG")));
    EXPECT_TRUE(sameDots(logoFromImage(chosen), logo));
}

// A bitmap file whose rows run past its end reads in Qt as a picture with
// rows of leftover memory: it is refused, so no random dots reach a device.
TEST(LogoPicture, ABitmapWhoseRowsRunPastItsEndIsRefused) {
    const QByteArray sound = monoBitmapFile(sample(216, 4));
    auto withLe32 = [&](int at, quint32 v) {
        QByteArray b = sound;
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        bool reads;
    };
    const Case cases[] = {
        {"sound", sound, true},
        {"the last row cut short", sound.left(sound.size() - 1), false},
        {"more rows promised than stored", withLe32(22, 5), false},
        {"upside-down rows, more promised", withLe32(22, quint32(-5)), false},
        {"rows start past the end", withLe32(10, quint32(sound.size())), false},
        // Rows whose size times their count passes 64 bits.
        {"widest, tallest, deepest", [&] {
             QByteArray b = withLe32(18, 0x7FFFFFFF);
             for (int i = 0; i < 4; ++i) b[22 + i] = b[18 + i];
             b[28] = b[29] = char(0xFF);
             return b;
         }(), false},
        {"not a bitmap: PNG", encoded(logoImage(sample(9, 3)), "PNG"), true},
        {"no picture at all", QByteArray("BM"), false},
    };
    for (const Case& c : cases) {
        const QImage image = readPicture(c.bytes);
        EXPECT_EQ(!image.isNull(), c.reads) << c.what;
    }
    EXPECT_EQ(logoFromImage(readPicture(sound)).rows, sample(216, 4).rows);
}
