/*
 * Converts text between Unicode and device bytes in two stages. pcBytes first turns each character
 * into one byte of the Windows code page chosen from the font charset. mapBytes then rewrites each
 * byte through a 256-entry table of the device family. Each table starts as identity and is
 * patched from a list of pairs, so bytes that no pair names pass unchanged, and each table is
 * built once on first use through a function-local static. The reverse direction applies the
 * inverse table first and then decodes the code page.
 */
#include "link/device_text.h"

#include <QHash>
#include <array>
#include <utility>

#include "shell/codepage.h"

namespace kovra {
namespace {

using ByteTable = std::array<unsigned char, 256>;
using Pair = std::pair<unsigned char, unsigned char>;  // PC byte, device byte

// Every byte starts mapped to itself; the pair lists overwrite only the entries they name.
ByteTable identity() {
    ByteTable t{};
    for (int i = 0; i < 256; ++i) t[size_t(i)] = static_cast<unsigned char>(i);
    return t;
}

struct Tables {
    ByteTable to = identity();
    ByteTable from = identity();
};

template <size_t N>
Tables tablesFrom(const std::array<Pair, N>& pairs) {
    Tables t;
    // Both directions come from the same pair, so from[to[pc]] gives back each listed PC byte.
    for (const auto& [pc, dev] : pairs) {
        t.to[pc] = dev;
        t.from[dev] = pc;
    }
    return t;
}

const Tables& latinTables() {
    static const Tables t = tablesFrom(std::array<Pair, 11>{{
        {0xD0, 0x5B}, {0xC6, 0x5C}, {0xC8, 0x5D}, {0x8A, 0x5E}, {0x8E, 0x5F}, {0xB9, 0x60},
        {0xF0, 0x7B}, {0xE6, 0x7C}, {0xE8, 0x7D}, {0x9A, 0x7E}, {0x9E, 0x7F},
    }});
    return t;
}

const Tables& cyrillicTables() {
    static const Tables t = [] {
        // Holds exactly 64 pairs: the loop walks the 64 bytes 0xC0..0xFF and skips 12 of them,
        // which leaves 52, and then the 12 Serbian pairs are added.
        std::array<Pair, 64> pairs{};
        size_t n = 0;
        // The Russian order of code page 1251, 0x40 lower, except the six
        // letters Serbian does not use, whose places the Serbian letters take.
        for (int pc = 0xC0; pc <= 0xFF; ++pc) {
            switch (pc) {
            case 0xC9: case 0xD9: case 0xDA: case 0xDC: case 0xDE: case 0xDF:
            case 0xE9: case 0xF9: case 0xFA: case 0xFC: case 0xFE: case 0xFF:
                continue;
            default:
                // Example: PC 0xC0 goes to device 0xC0 - 0x40 = 0x80. The twelve Serbian device
                // bytes are exactly the places the skipped PC bytes would have taken (0xC9 - 0x40
                // = 0x89, and so on), so each device byte 0x80..0xBF gets a single PC byte.
                pairs[n++] = {static_cast<unsigned char>(pc), static_cast<unsigned char>(pc - 0x40)};
            }
        }
        const Pair serbian[] = {{0xA3, 0x89}, {0xBC, 0xA9}, {0x8F, 0x99}, {0x9F, 0xB9},
                                {0x80, 0x9A}, {0x90, 0xBA}, {0x8E, 0x9C}, {0x9E, 0xBC},
                                {0x8C, 0x9E}, {0x9C, 0xBE}, {0x8A, 0x9F}, {0x9A, 0xBF}};
        for (const Pair& p : serbian) pairs[n++] = p;
        return tablesFrom(pairs);
    }();
    return t;
}

const Tables& vntTables() {
    static const Tables t = tablesFrom(std::array<Pair, 10>{{
        {0x8A, 0x86}, {0x8E, 0x87}, {0x9A, 0x96}, {0x9E, 0x97}, {0xC6, 0x82},
        {0xC8, 0x84}, {0xD0, 0x85}, {0xE6, 0x92}, {0xE8, 0x94}, {0xF0, 0x95},
    }});
    return t;
}

QByteArray mapBytes(const QByteArray& in, const ByteTable& table) {
    // The output has the input's length. Each byte indexes the table as unsigned, so bytes above
    // 0x7F never give a negative index.
    QByteArray out(in.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < in.size(); ++i)
        out[i] = static_cast<char>(table[static_cast<unsigned char>(in[i])]);
    return out;
}

// Unicode -> byte of one code page, built once from the decoder.
QHash<char16_t, unsigned char> reverseOf(CodePage cp) {
    QHash<char16_t, unsigned char> r;
    // Only 0x80..0xFF are recorded, because pcBytes sends characters below 0x80 as themselves.
    // When two bytes decode to the same character, insert keeps the later byte.
    for (int b = 0x80; b < 0x100; ++b) {
        const QString c = decodeCodePage(QByteArray(1, static_cast<char>(b)), cp);
        r.insert(c.at(0).unicode(), static_cast<unsigned char>(b));
    }
    return r;
}

const QHash<char16_t, unsigned char>& reverse(CodePage cp) {
    static const QHash<char16_t, unsigned char> r1250 = reverseOf(CodePage::Cp1250);
    static const QHash<char16_t, unsigned char> r1251 = reverseOf(CodePage::Cp1251);
    // Any code page other than 1251 gets the 1250 map.
    return cp == CodePage::Cp1251 ? r1251 : r1250;
}

}  // namespace

QByteArray pcBytes(const QString& text, int fontCharset) {
    const CodePage primary = codePageForCharset(fontCharset);
    // The other page is the fallback lookup for characters the primary page lacks.
    const CodePage other = primary == CodePage::Cp1251 ? CodePage::Cp1250 : CodePage::Cp1251;
    const auto& first = reverse(primary);
    const auto& second = reverse(other);
    // One byte per UTF-16 unit, so a character outside the BMP yields two bytes, each looked up
    // alone.
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            out[i] = static_cast<char>(c);
        } else if (auto it = first.constFind(c); it != first.cend()) {
            out[i] = static_cast<char>(*it);
        } else if (auto jt = second.constFind(c); jt != second.cend()) {
            out[i] = static_cast<char>(*jt);
        } else {
            out[i] = '?';
        }
    }
    return out;
}

QString fromPcBytes(const QByteArray& bytes, int fontCharset) {
    return decodeCodePage(bytes, codePageForCharset(fontCharset));
}

QByteArray toDeviceBytes(const QByteArray& pc, int fontCharset) {
    // Only charset 204 selects the Cyrillic tables; every other value, 238 included, uses the
    // Latin ones.
    return mapBytes(pc, (fontCharset == 204 ? cyrillicTables() : latinTables()).to);
}

QByteArray fromDeviceBytes(const QByteArray& device, int fontCharset) {
    return mapBytes(device, (fontCharset == 204 ? cyrillicTables() : latinTables()).from);
}

QByteArray ToDeviceText(const QString& text, int fontCharset) {
    return toDeviceBytes(pcBytes(text, fontCharset), fontCharset);
}

QString FromDeviceText(const QByteArray& bytes, int fontCharset) {
    return fromPcBytes(fromDeviceBytes(bytes, fontCharset), fontCharset);
}

QByteArray ToVntText(const QString& text, int fontCharset) {
    const QByteArray pc = pcBytes(text, fontCharset);
    // Under 238 the PC bytes go through the VNT table; under any other charset they are sent
    // unchanged.
    return fontCharset == 238 ? mapBytes(pc, vntTables().to) : pc;
}

QString FromVntText(const QByteArray& bytes, int fontCharset) {
    return fromPcBytes(fontCharset == 238 ? mapBytes(bytes, vntTables().from) : bytes, fontCharset);
}

// Only these four uppercase letters map; lowercase letters and all other bytes pass through.
char ToVntTaxLetter(char letter) {
    switch (letter) {
    case 'A': return char(0xC0);
    case 'E': return char(0xC5);
    case 'J': return char(0xA3);
    case 'K': return char(0xCA);
    default: return letter;
    }
}

char FromVntTaxLetter(char deviceByte) {
    switch (static_cast<unsigned char>(deviceByte)) {
    case 0xC0: return 'A';
    case 0xC5: return 'E';
    case 0xA3: return 'J';
    case 0xCA: return 'K';
    default: return deviceByte;
    }
}

}  // namespace kovra
