#include "shell/logo_picture.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <algorithm>

namespace kovra {
namespace {

void putLe16(QByteArray& out, quint32 v) {
    out += char(v & 0xFF);
    out += char(v >> 8 & 0xFF);
}
void putLe32(QByteArray& out, quint32 v) {
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

bool dark(QRgb pixel) {
    // Transparent pixels are the sheet showing through.
    if (qAlpha(pixel) < 128) return false;
    return qGray(pixel) < 128;
}

}  // namespace

quint8 reverseBits(quint8 b) {
    quint8 r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << (7 - i))) r |= quint8(1u << i);
    return r;
}

QByteArray reverseBitsOfBytes(const QByteArray& bytes) {
    QByteArray out = bytes;
    for (char& c : out) c = char(reverseBits(quint8(c)));
    return out;
}

namespace {

quint32 le(const QByteArray& b, int at, int size) {
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
    return v;
}

// False for a bitmap file whose uncompressed rows do not all lie within it.
bool bitmapRowsFit(const QByteArray& b) {
    if (b.size() < 26 || !b.startsWith("BM")) return true;  // not a bitmap: its reader's own checks
    const quint32 offset = le(b, 10, 4);
    const quint32 header = le(b, 14, 4);
    qint64 width = 0, height = 0, bits = 0, compression = 0;
    if (header == 12) {  // the old core header: 16-bit sizes, never compressed
        width = le(b, 18, 2);
        height = le(b, 20, 2);
        bits = le(b, 24, 2);
    } else {
        if (b.size() < 34) return false;
        width = qint32(le(b, 18, 4));
        height = qint32(le(b, 22, 4));
        bits = le(b, 28, 2);
        compression = le(b, 30, 4);
    }
    // Run-length and embedded JPEG/PNG pictures carry no fixed row size.
    if (compression != 0 && compression != 3 && compression != 6) return true;
    if (width <= 0 || bits <= 0) return true;  // its reader refuses those
    // Below 2^47: width is under 2^31 and bits under 2^16. The rows are set
    // against the room after the offset by division, as their product with
    // the stride need not fit in 64 bits.
    const qint64 stride = (width * bits + 31) / 32 * 4;
    const qint64 rows = qAbs(height);
    const qint64 room = qint64(b.size()) - qint64(offset);
    return room >= 0 && (rows == 0 || stride <= room / rows);
}

}  // namespace

QImage readPicture(const QByteArray& bytes) {
    if (!bitmapRowsFit(bytes)) return {};
    return QImage::fromData(bytes);
}

QImage readPictureFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return readPicture(file.readAll());
}

LogoPicture logoFromImage(const QImage& image) {
    LogoPicture logo;
    if (image.isNull()) return logo;
    logo.width = image.width();
    logo.height = image.height();
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < logo.height; ++y) {
        QByteArray row(logo.bytesPerRow(), '\0');
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < logo.width; ++x)
            if (dark(line[x])) row[x / 8] = char(quint8(row[x / 8]) | (0x80 >> (x % 8)));
        logo.rows.append(row);
    }
    return logo;
}

LogoPicture logoWithWidth(const LogoPicture& logo, int width) {
    LogoPicture out;
    out.width = qMax(0, width);
    out.height = logo.height;
    const int bytes = out.bytesPerRow();
    for (const QByteArray& row : logo.rows) {
        QByteArray r = row.left(bytes).leftJustified(bytes, '\0');
        // Dots beyond the new width within its last byte are no dots.
        if (out.width % 8 && bytes > 0) r[bytes - 1] = char(quint8(r[bytes - 1]) & quint8(0xFF00 >> (out.width % 8)));
        out.rows.append(r);
    }
    return out;
}

QImage logoImage(const LogoPicture& logo) {
    if (logo.isNull()) return {};
    QImage image(logo.width, logo.height, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const int bytes = logo.bytesPerRow();
    for (int y = 0; y < logo.height; ++y) {
        uchar* line = image.scanLine(y);
        const QByteArray row = y < logo.rows.size() ? logo.rows[y] : QByteArray();
        for (int i = 0; i < bytes; ++i) line[i] = i < row.size() ? uchar(row[i]) : 0;
    }
    return image;
}

int monoBitmapStride(int width) { return ((qMax(0, width) + 31) / 32) * 4; }

QByteArray monoBitmapFile(const LogoPicture& logo) {
    const int stride = monoBitmapStride(logo.width);
    const quint32 pixels = quint32(stride) * quint32(qMax(0, logo.height));
    QByteArray out;
    out.reserve(kMonoBmpHeaderSize + int(pixels));
    out += "BM";
    putLe32(out, kMonoBmpHeaderSize + pixels);
    putLe32(out, 0);
    putLe32(out, kMonoBmpHeaderSize);
    putLe32(out, 40);
    putLe32(out, quint32(qMax(0, logo.width)));
    putLe32(out, quint32(qMax(0, logo.height)));
    putLe16(out, 1);   // planes
    putLe16(out, 1);   // bits per pixel
    putLe32(out, 0);   // no compression
    putLe32(out, pixels);
    putLe32(out, 2835);  // 72 dots per inch
    putLe32(out, 2835);
    putLe32(out, 2);   // palette entries
    putLe32(out, 0);
    // Palette: 0 white, 1 black (blue, green, red, reserved).
    out += QByteArray("\xFF\xFF\xFF\x00", 4);
    out += QByteArray("\x00\x00\x00\x00", 4);
    for (int y = logo.height - 1; y >= 0; --y) {
        const QByteArray row = y < logo.rows.size() ? logo.rows[y] : QByteArray();
        out += row.left(stride).leftJustified(stride, '\0');
    }
    return out;
}

LogoPicture upsideDown(const LogoPicture& logo) {
    LogoPicture out = logo;
    std::reverse(out.rows.begin(), out.rows.end());
    return out;
}

QByteArray logoBuffer(const LogoPicture& logo) {
    return monoBitmapFile(upsideDown(logo)).left(kLogoBufferSize).leftJustified(kLogoBufferSize, '\0');
}

}  // namespace kovra
