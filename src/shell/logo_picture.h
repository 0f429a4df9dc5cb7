#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class QImage;

namespace kovra {

// The graphic logo as both device families keep it: rows of dots, one bit
// per dot, the most significant bit of a row's first byte its leftmost dot,
// and a set bit a printed (dark) dot. Row 0 is the top row.
struct LogoPicture {
    int width = 0;   // dots
    int height = 0;  // rows
    QList<QByteArray> rows;  // height rows of bytesPerRow() bytes, top first

    int bytesPerRow() const { return (width + 7) / 8; }
    bool isNull() const { return width <= 0 || height <= 0; }
};

// The logo buffer: the first bytes of the one-bit bitmap file that the logo
// writes take their lines from.
inline constexpr int kLogoBufferSize = 4096;
// A one-bit bitmap file: file header, information header and two palette
// entries, then the rows.
inline constexpr int kMonoBmpHeaderSize = 62;

// Bit i of the result is bit 7 - i of `b`: the device keeps its dots in the
// other bit order than a bitmap row.
quint8 reverseBits(quint8 b);
QByteArray reverseBitsOfBytes(const QByteArray& bytes);

// The picture in `bytes` (any format Qt reads), or a null image when it is
// none or is damaged. A bitmap file whose rows would run past its end is
// refused: Qt reads it without complaint and leaves the missing rows as
// whatever its memory held, which would go to the device as random dots.
QImage readPicture(const QByteArray& bytes);
// The same for a file; a file that cannot be read gives a null image.
QImage readPictureFile(const QString& path);

// The picture a user chose, as logo dots: the source-invert combination onto
// a white sheet turns every dark pixel (grey below one half; transparent
// counts as white) into a set bit. Any picture Qt reads will do, at any depth.
LogoPicture logoFromImage(const QImage& image);

// The same picture `width` dots wide: cut on the right, or blank dots added.
LogoPicture logoWithWidth(const LogoPicture& logo, int width);

// The logo as a QImage (one bit per pixel, dots black on white), for showing.
QImage logoImage(const LogoPicture& logo);

// A one-bit bitmap file of the picture the right way up (rows stored bottom
// first, as bitmap files do), dots black on white, palette entry 1 black so
// that the stored bits are the dots themselves. Other programs open it.
QByteArray monoBitmapFile(const LogoPicture& logo);

// The picture turned upside down: row r receives row height - 1 - r.
LogoPicture upsideDown(const LogoPicture& logo);

// The logo buffer of a picture: the bitmap file of the upside-down copy, so
// that the first stored row is the picture's top row, cut or zero-filled to
// kLogoBufferSize. Byte 10 is the low byte of the pixel offset, byte 22 the
// low byte of the height.
QByteArray logoBuffer(const LogoPicture& logo);
// The bytes of one stored row of a bitmap file: a row holds bytesPerRow
// rounded up to four.
int monoBitmapStride(int width);

}  // namespace kovra
