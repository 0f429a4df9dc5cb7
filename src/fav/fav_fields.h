#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

#include "shell/logo_picture.h"  // reverseBits

namespace kovra {

struct App;
struct Session;

// The byte-level pieces of the FAV data fields, both directions.

// --- requests ---------------------------------------------------------------

// A fixed-width text field: trimmed of blanks and control characters only
// (trimControls: a no-break space is text), cut to `width`, blanks on the
// right up to it, converted to the device characters. A text empty after
// trimming is the width filled with 0xFF, the device's mark of an entry not
// in use.
QByteArray favTextField(const QString& text, int width, int fontCharset);
// The same without the trim and without the 0xFF rule: cut or padded as it
// stands, then converted.
QByteArray favPaddedField(const QString& text, int width, int fontCharset);

void putLe16(QByteArray& out, quint32 value);
void putLe32(QByteArray& out, quint32 value);

// Money as whole hundredths (halves to the even neighbour) when it fits the
// device's unsigned 32-bit field; nullopt for a negative, too large or not a
// number value.
std::optional<quint32> favCents(double value);

// The bar code field: trimmed, "00000000000000" when empty, cut to 14
// characters, "0" on the left up to 14, every pair read as two hexadecimal
// figures (decimal figures give packed BCD). A character that is no
// hexadecimal figure counts as 0.
QByteArray favBarCode(const QString& text);


// The IBSA number as the write requests carry it: the characters of the
// protected store vga3d.dat, one byte each (none when the store is missing).
// A store that cannot be read shows its error text in a message box and
// gives nullopt: the write is not sent.
std::optional<QByteArray> favIbsaSuffix(App& app);

// Characters that travel unconverted (IBK figures), one PC byte each.
QByteArray favRawBytes(const Session& s, const QString& text);

// The tax letter of an index: 0 "A", 1 "E", 2 "J", 3 "K"; the device
// defines no others, which show as "?".
QString favTaxLetter(int index);

// --- answers ----------------------------------------------------------------

// The checked answer frame at the start of InputBuffer: d(k) is frame byte
// 9 + k. Every read is bounds-checked against the buffer; bytes past its end
// read as 0.
class FavAnswer {
public:
    explicit FavAnswer(const Session& s);
    int command() const { return byteAt(7); }
    int length() const { return byteAt(8); }  // L, the number of data bytes
    quint8 d(int k) const { return byteAt(9 + qsizetype(k)); }
    QByteArray data(int k, int count) const;  // d(k) .. d(k + count - 1)
    QByteArray dataUntilNul(int k, int count) const;  // cut at the first 0x00
    quint32 le16(int k) const { return quint32(d(k)) | quint32(d(k + 1)) << 8; }
    quint32 le32(int k) const;
    quint32 be16(int k) const { return quint32(d(k)) << 8 | quint32(d(k + 1)); }
    quint32 be32(int k) const;
    // Five bytes: a signed 32-bit little-endian whole part, then a byte of
    // hundredths.
    double amount(int k) const;

private:
    quint8 byteAt(qsizetype i) const;
    const QByteArray& buffer_;
};

// Upper-case hexadecimal figures, two per byte.
QString hexFigures(const QByteArray& bytes);
// A blank after every second figure.
QString spacedFigures(const QString& figures);

// A name field counts as present when at least one of its bytes is not
// 0x00, 0x20 or 0xFF.
bool favPresent(const QByteArray& bytes);

// Device bytes to text through the device tables (names, lines).
QString favText(const Session& s, const QByteArray& bytes);
// Bytes that travel unconverted (IBK, IBO figures), as the PC code page
// reads them.
QString favRawText(const Session& s, const QByteArray& bytes);

}  // namespace kovra
