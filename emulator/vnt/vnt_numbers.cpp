/*
 * Converts amounts between text and integers in fixed-point hundredths or other decimal scales,
 * checks that text is printable, and maps a tax index to its byte in a four-entry table and back.
 */
#include "vnt/vnt_numbers.h"

namespace kovra::emu::vnt {

namespace {
constexpr quint8 kTaxBytes[4] = {0xC0, 0xC5, 0xA3, 0xCA};
}

QByteArray fixedText(qint64 value, int decimals) {
    const bool negative = value < 0;
    // Negating value + 1 before widening keeps the most negative qint64 from overflowing.
    quint64 v = negative ? quint64(-(value + 1)) + 1 : quint64(value);
    quint64 scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    QByteArray out = QByteArray::number(v / scale);
    if (decimals > 0)
        out += '.' + QByteArray::number(v % scale).rightJustified(decimals, '0');
    // For example -1234 with two decimals gives "-12.34", and 5 gives "0.05".
    return negative ? '-' + out : out;
}

std::optional<qint64> parseFixed(const QByteArray& text, int decimals) {
    int i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') { negative = true; ++i; }
    qint64 whole = 0;
    int figures = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++figures) {
        // At most 15 whole figures are accepted, which keeps the scaled result well inside a
        // qint64.
        if (figures >= 15) return std::nullopt;
        whole = whole * 10 + (text[i] - '0');
    }
    qint64 fraction = 0;
    int places = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++places) {
            // More fractional figures than `decimals` are refused rather than rounded.
            if (places >= decimals) return std::nullopt;
            fraction = fraction * 10 + (text[i] - '0');
        }
    }
    if (i != text.size() || (figures == 0 && places == 0)) return std::nullopt;
    // Missing fractional figures count as zeros, so "12.5" with two decimals gives 1250 and ".5"
    // gives 50; a lone "-" or "." is refused.
    for (int p = places; p < decimals; ++p) fraction *= 10;
    qint64 scale = 1;
    for (int p = 0; p < decimals; ++p) scale *= 10;
    const qint64 v = whole * scale + fraction;
    return negative ? -v : v;
}

std::optional<qint64> parseWhole(const QByteArray& text) {
    // Only unsigned digit strings of 1 to 15 figures are accepted; a sign or any other character
    // is refused.
    if (text.isEmpty() || text.size() > 15) return std::nullopt;
    qint64 v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

bool isPrintable(const QByteArray& text) {
    for (char c : text)
        if (quint8(c) < 0x20 || c == 0x7F) return false;
    return true;
}

// The index is masked to 0–3, so every input selects one of the four entries.
quint8 taxByte(int index) { return kTaxBytes[index & 3]; }

int taxIndexOfByte(quint8 byte) {
    for (int i = 0; i < 4; ++i)
        if (kTaxBytes[i] == byte) return i;
    // A byte that is not in the table gives -1.
    return -1;
}

}  // namespace kovra::emu::vnt
