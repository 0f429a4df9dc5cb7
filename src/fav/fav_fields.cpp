/*
 * Turns program values into the fixed-width byte fields of FAV requests and reads values back out
 * of answers. Outgoing text is padded with blanks, or filled with 0xFF when empty. Numbers go out
 * least significant byte first. Money becomes whole cents that must fit in 32 bits. FavAnswer
 * reads from the session's InputBuffer, and any index outside it gives zero instead of failing.
 */
#include "fav/fav_fields.h"

#include <cmath>

#include "link/device_text.h"
#include "shell/app.h"
#include "shell/codepage.h"
#include "shell/errors.h"
#include "shell/format.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "stores/protected_store.h"

namespace kovra {

QByteArray favTextField(const QString& text, int width, int fontCharset) {
    const QString t = trimControls(text);
    // Empty or control-only text becomes `width` bytes of 0xFF rather than blanks; width 4 gives
    // FF FF FF FF.
    if (t.isEmpty()) return QByteArray(width, '\xFF');
    return favPaddedField(t, width, fontCharset);
}

QByteArray favPaddedField(const QString& text, int width, int fontCharset) {
    // The conversion keeps one byte per character; the cut after it only
    // guards the width should a character ever take more.
    QByteArray out = ToDeviceText(fitRight(text, width), fontCharset);
    out = out.left(width);
    if (out.size() < width) out += QByteArray(width - out.size(), ' ');
    return out;
}

void putLe16(QByteArray& out, quint32 value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void putLe32(QByteArray& out, quint32 value) {
    for (int shift = 0; shift < 32; shift += 8) out += char((value >> shift) & 0xFF);
}

std::optional<quint32> favCents(double value) {
    // Rejects NaN, infinities, negatives and cent values above 32 bits before rounding; the second
    // check applies the same bounds to the rounded result.
    if (!std::isfinite(value) || value < 0 || value * 100.0 > 4294967295.0) return std::nullopt;
    const qint64 cents = moneyToCents(value);
    if (cents < 0 || cents > 0xFFFFFFFFLL) return std::nullopt;
    return quint32(cents);
}

QByteArray favBarCode(const QString& text) {
    QString figures = text.trimmed();
    if (figures.isEmpty()) figures = QStringLiteral("00000000000000");
    // Keeps the first 14 characters and pads on the left with '0', so "123" becomes
    // "00000000000123" and packs into the 7 bytes 00 00 00 00 00 01 23.
    figures = figures.left(14).rightJustified(14, u'0');
    const auto nibble = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') return u - u'0';
        if (u >= u'A' && u <= u'F') return u - u'A' + 10;
        if (u >= u'a' && u <= u'f') return u - u'a' + 10;
        // A character that is not a hex figure packs as 0.
        return 0;
    };
    QByteArray out;
    for (int i = 0; i < 14; i += 2) out += char(nibble(figures[i]) << 4 | nibble(figures[i + 1]));
    return out;
}

std::optional<QByteArray> favIbsaSuffix(App& app) {
    try {
        const QString ibsa = trimStoreValue(ReadStore(app, QString::fromLatin1(kIbsaStore)));
        return encodeCodePage(ibsa, CodePage::Cp1250);
    } catch (const Error& e) {
        app.ui.message(e.text());
        return std::nullopt;
    }
}

QByteArray favRawBytes(const Session& s, const QString& text) { return pcBytes(text, s.FontCharset); }

QString favTaxLetter(int index) {
    switch (index) {
    case 0: return QStringLiteral("A");
    case 1: return QStringLiteral("E");
    case 2: return QStringLiteral("J");
    case 3: return QStringLiteral("K");
    default: return QStringLiteral("?");
    }
}

FavAnswer::FavAnswer(const Session& s) : buffer_(s.InputBuffer) {}

quint8 FavAnswer::byteAt(qsizetype i) const {
    // A short answer reads as zeros past its end instead of failing.
    return i >= 0 && i < buffer_.size() ? static_cast<quint8>(buffer_[i]) : 0;
}

QByteArray FavAnswer::data(int k, int count) const {
    QByteArray out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) out += char(d(k + i));
    return out;
}

QByteArray FavAnswer::dataUntilNul(int k, int count) const {
    QByteArray out = data(k, count);
    const qsizetype nul = out.indexOf('\0');
    if (nul >= 0) out.truncate(nul);
    return out;
}

// The low half comes from k and the high half from k + 2.
quint32 FavAnswer::le32(int k) const { return le16(k) | le16(k + 2) << 16; }

quint32 FavAnswer::be32(int k) const { return be16(k) << 16 | be16(k + 2); }

// The hundredths are added to the signed whole part, so a whole part of -3 with hundredths 50
// gives -2.5, not -3.5.
double FavAnswer::amount(int k) const { return double(qint32(le32(k))) + d(k + 4) / 100.0; }

QString hexFigures(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString spacedFigures(const QString& figures) {
    QString out;
    out.reserve(figures.size() + figures.size() / 2 + 1);
    for (qsizetype i = 0; i < figures.size(); ++i) {
        out += figures[i];
        // Puts a blank after every second figure, trailing one included: "ABCD" becomes "AB CD ".
        if (i % 2 == 1) out += u' ';
    }
    return out;
}

bool favPresent(const QByteArray& bytes) {
    for (char c : bytes) {
        const auto b = static_cast<quint8>(c);
        // Bytes 00, 20 and FF all count as empty, so a blank or erased field reads as absent.
        if (b != 0x00 && b != 0x20 && b != 0xFF) return true;
    }
    return false;
}

QString favText(const Session& s, const QByteArray& bytes) { return FromDeviceText(bytes, s.FontCharset); }

QString favRawText(const Session& s, const QByteArray& bytes) {
    return decodeCodePage(bytes, codePageForCharset(s.FontCharset));
}

}  // namespace kovra
