/*
 * Turns the raw bytes of fiscal-memory records, customer turnover answers and report pages into
 * the device's CR LF text lines. Every byte is read through `at`, which yields 0 outside the
 * buffer, and every big-endian pair through `be16`, so short records still format. favFmRecordText
 * uses the header layout for position 0. For any other position it takes the record type from the
 * high nibble of byte 0 and puts a numbered title above the body. favPageEntries cuts page bytes
 * into seven-byte entries and drops the empty ones, and favReportPagesText joins what is left,
 * starting a customer heading wherever the customer changes.
 */
#include "fav/fav_fm_texts.h"

#include "shell/codepage.h"
#include "shell/format.h"

namespace kovra {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Negative or past-the-end indices give 0, which is what lets every formatter here take a record
// shorter than its layout.
quint8 at(const QByteArray& b, int i) { return i >= 0 && i < b.size() ? quint8(b[i]) : 0; }
// High byte first: bytes 0x07 0xE8 give 2024.
quint16 be16(const QByteArray& b, int i) { return quint16(at(b, i) << 8 | at(b, i + 1)); }
QString fmt(const char* pattern, double v) { return FormatFloat(QString::fromLatin1(pattern), v); }

QString dateTime(const QByteArray& r, int date, int time) {
    return favFmDate(be16(r, date)) + u' ' + favFmTime(be16(r, time));
}

// The 12-bit number of records 1 to 4.
int number12(const QByteArray& r) { return (at(r, 0) & 0x0F) * 256 + at(r, 1); }

QString line(const QString& text) { return text + kCrLf; }

// A byte as the character it is in the program's text files.
QString character(quint8 b) { return decodeCodePage(QByteArray(1, char(b)), CodePage::Cp1250); }

// Record 0 layout: IBFM is two characters at bytes 4–5 plus six BCD figures from bytes 6–8. IBO is
// four figures from bytes 13–14 followed by nine from bytes 9–12. The fiscalisation date and time
// are at 15 and 17, the first free record at 19, the A E J K rates at 21..27, and a second IBO as
// characters at 101–112.
QString header(const QByteArray& r) {
    QString bcd;
    // Each byte gives its two nibbles as hexadecimal figures, so the BCD byte 0x12 gives "12"; the
    // toUpper below only affects nibbles above 9.
    for (int i = 6; i <= 8; ++i) bcd += QString::number(at(r, i) >> 4, 16) + QString::number(at(r, i) & 0x0F, 16);
    const quint32 ibo9 = quint32(at(r, 9)) << 24 | quint32(at(r, 10)) << 16 | quint32(at(r, 11)) << 8 | at(r, 12);
    QString ibo12;
    for (int i = 101; i <= 112; ++i) ibo12 += character(at(r, i));
    return line(QStringLiteral("IBFM=") + character(at(r, 4)) + character(at(r, 5)) + bcd.toUpper()) +
           line(QStringLiteral("IBO=") + fmt("0000", be16(r, 13)) + fmt("000000000", ibo9)) +
           line(QStringLiteral("Datum Fiskalizacije=") + dateTime(r, 15, 17)) +
           line(QStringLiteral("Prvi slobodan zapis=") + favFmCount(be16(r, 19), 5)) +
           line(QStringLiteral("A:") + favFmRate(be16(r, 21))) + line(QStringLiteral("E:") + favFmRate(be16(r, 23))) +
           line(QStringLiteral("J:") + favFmRate(be16(r, 25))) + line(QStringLiteral("K:") + favFmRate(be16(r, 27))) +
           line(QStringLiteral("IBO=") + ibo12);
}

// Type 1 record: the record number, the date and time at 2 and 4, then the four rates as
// big-endian hundredths at 6, 8, 10 and 12.
QString rateChange(const QByteArray& r) {
    return line(QStringLiteral("BP:") + favFmCount(number12(r), 2)) +
           line(QStringLiteral("DATUM:") + dateTime(r, 2, 4)) + line(QStringLiteral("A:") + favFmRate(be16(r, 6))) +
           line(QStringLiteral("E:") + favFmRate(be16(r, 8))) + line(QStringLiteral("J:") + favFmRate(be16(r, 10))) +
           line(QStringLiteral("K:") + favFmRate(be16(r, 12)));
}

// Type 2 record: after the number and the date, byte 6 is the reset kind, shown as a letter.
QString reset(const QByteArray& r) {
    return line(QStringLiteral("BR:") + favFmCount(number12(r), 2)) +
           line(QStringLiteral("DATUM:") + dateTime(r, 2, 4)) + line(QStringLiteral("TIP:") + favKindLetter(at(r, 6)));
}

// Type 3 record: receipt counts at 6..12; BC pairs the counts at 14 and 18, and BZ pairs those at
// 16 and 20.
QString dailyReport(const QByteArray& r) {
    QString t = line(QStringLiteral("BROJ:") + favFmCount(number12(r), 4)) +
                line(QStringLiteral("DATUM:") + dateTime(r, 2, 4)) +
                line(QStringLiteral("BROJ MP RAC.      ") + favFmCount(be16(r, 6), 5)) +
                line(QStringLiteral("BROJ MP REKL. RAC.") + favFmCount(be16(r, 8), 5)) +
                line(QStringLiteral("BROJ VP RAC.      ") + favFmCount(be16(r, 10), 5)) +
                line(QStringLiteral("BROJ VP REKL. RAC.") + favFmCount(be16(r, 12), 5)) +
                line(QStringLiteral("BC:") + favFmCount(be16(r, 14), 5) + u'/' + favFmCount(be16(r, 18), 5)) +
                line(QStringLiteral("BZ:") + favFmCount(be16(r, 16), 5) + u'/' + favFmCount(be16(r, 20), 5)) +
                line(QStringLiteral("CU:") + favFmAmount(r, 102)) + line(QStringLiteral("ZU:") + favFmAmount(r, 107));
    const char* letters[] = {"A", "E", "J", "K"};
    const char* groups[] = {"E", "R", "D", "T"};
    // Sixteen five-byte amounts start at byte 22, 20 bytes per group and 5 per tax letter. Group R
    // (g = 1) with letter J (k = 2) sits at 22 + 20 + 10 = 52, and the last amount ends at 101,
    // just before CU at 102.
    for (int g = 0; g < 4; ++g)
        for (int k = 0; k < 4; ++k)
            t += line(QString::fromLatin1(groups[g]) + QString::fromLatin1(letters[k]) + u':' +
                      favFmAmount(r, 22 + 20 * g + 5 * k));
    return t;
}

// Type 4 record: three date-time pairs (2/4, 6/8, 10/12), then the kind letter at byte 14.
QString service(const QByteArray& r) {
    return line(QStringLiteral("BS:") + favFmCount(number12(r), 2)) +
           line(QStringLiteral("DATUM        :") + dateTime(r, 2, 4)) +
           line(QStringLiteral("DATUM POCETKA:") + dateTime(r, 6, 8)) +
           line(QStringLiteral("DATUM KRAJA  :") + dateTime(r, 10, 12)) +
           line(QStringLiteral("TIP:") + favKindLetter(at(r, 14)));
}

}  // namespace

// Bits 0–4 hold the day, 5–8 the month and 9–15 the years since 2000. For 0x3065 the day is 5,
// (0x3065 >> 5) & 0x0F is 3, and 0x3065 >> 9 is 24, giving "05-03-2024".
QString favFmDate(quint16 v) {
    return fmt("00", v & 0x1F) + u'-' + fmt("00", (v >> 5) & 0x0F) + u'-' + fmt("0000", (v >> 9) + 2000);
}

// 1422 gives "14:22"; the value is split by division, not by bit fields.
QString favFmTime(quint16 v) { return fmt("00", v / 100) + u':' + fmt("00", v % 100); }

QString favFmCount(int v, int width) { return padLeft(fmt("##0", v), width); }

// 0xFFFF is the unset mark; any other value is hundredths, so 1700 gives "17.00", padded on the
// left to five characters.
QString favFmRate(quint16 v) {
    if (v == 0xFFFF) return QStringLiteral("**.**");
    return padLeft(fmt("##0.00", v / 100.0), 5);
}

// The four bytes are read as a signed 32-bit value, and the hundredths byte is added to it. Whole
// part −1 with a byte of 50 therefore gives −1 + 0.50 = "    -0.50".
QString favFmAmount(const QByteArray& bytes, int k) {
    const qint32 whole = qint32(quint32(at(bytes, k)) | quint32(at(bytes, k + 1)) << 8 |
                                quint32(at(bytes, k + 2)) << 16 | quint32(at(bytes, k + 3)) << 24);
    return padLeft(fmt("#0.00", whole + at(bytes, k + 4) / 100.0), 9);
}

// Bytes 0x80..0x9F index the table directly and 0xA0..0xBF use the same table in lower case
// (modulo 32): 0x86 gives "Ž" and 0xA6 gives "ž". All other bytes go through code page 1250.
QString favKindLetter(quint8 b) {
    static const char16_t* const upper[32] = {u"A", u"B", u"V", u"G", u"D", u"E", u"Ž", u"Z", u"I", u"J", u"K",
                                              u"L", u"M", u"N", u"O", u"P", u"R", u"S", u"T", u"U", u"F", u"H",
                                              u"C", u"Č", u"Š", u"DŽ", u"Đ", u"?", u"Ć", u"?", u"NJ", u"LJ"};
    if (b < 0x80 || b > 0xBF) return character(b);
    const QString letter = QString::fromUtf16(upper[(b - 0x80) % 32]);
    return b < 0xA0 ? letter : letter.toLower();
}

// An undefined type in the high nibble of byte 0 returns an empty text, so that record adds
// nothing to a dump.
QString favFmRecordText(const QByteArray& r, int position) {
    QString title, body;
    if (position == 0) {
        title = QStringLiteral("  ZAGLAVLJE ");
        body = header(r);
    } else {
        switch (at(r, 0) >> 4) {
        case 1: title = QStringLiteral("  PROMJENA PORESKE STOPE "); body = rateChange(r); break;
        case 2: title = QStringLiteral("  RESET"); body = reset(r); break;
        case 3: title = QStringLiteral("  DNEVNI IZVJESTAJ"); body = dailyReport(r); break;
        case 4: title = QStringLiteral("  SERVIS"); body = service(r); break;
        default: return {};
        }
    }
    // The position is shown with four figures: position 7 of a reset record starts "ZAPIS BROJ
    // 0007  RESET".
    return QStringLiteral("ZAPIS BROJ ") + fmt("0000", position) + title + kCrLf + body + kCrLf;
}

// The customer number is read from bytes 0–1 and the report number from bytes 2–3, both
// little-endian and shown counted from 1. The four amounts are at 6, 11, 16 and 21, and bytes 4–5
// are not read.
QString favCustomerTurnoverText(const QByteArray& c) {
    return QStringLiteral("KUPAC BROJ:      ") + favFmCount(at(c, 1) * 256 + at(c, 0) + 1, 4) + kCrLf +
           QStringLiteral("DNEVNI IZV. BROJ:") + favFmCount(at(c, 3) * 256 + at(c, 2) + 1, 4) + kCrLf +
           QStringLiteral("DA-TA:") + favFmAmount(c, 6) + kCrLf + QStringLiteral("DE-TE:") + favFmAmount(c, 11) + kCrLf +
           QStringLiteral("DJ-TJ:") + favFmAmount(c, 16) + kCrLf + QStringLiteral("DK-TK:") + favFmAmount(c, 21) +
           kCrLf + kCrLf;
}

// Each entry is seven bytes: a 12-bit customer from byte e and the high nibble of e+1, the tax
// index in the low nibble of e+1, and the amount in the next five bytes. Bytes 0x01 0x23 give
// customer 18 and tax 3. A trailing piece shorter than seven bytes is ignored.
QList<FavPageEntry> favPageEntries(const QByteArray& pages) {
    QList<FavPageEntry> out;
    for (int e = 0; e + 7 <= pages.size(); e += 7) {
        FavPageEntry entry;
        entry.customer = at(pages, e) * 16 + (at(pages, e + 1) >> 4);
        entry.taxIndex = at(pages, e + 1) & 0x0F;
        entry.amount = favFmAmount(pages, e + 2);
        if (entry.customer == 4095) continue;
        // The amount is compared as formatted text: "     0.00" is zero in its nine-character
        // form.
        if (entry.customer == 0 && entry.taxIndex == 0 && entry.amount == QStringLiteral("     0.00")) continue;
        out.append(entry);
    }
    return out;
}

QString favReportPagesText(int report, const QList<FavPageEntry>& entries) {
    QString t;
    // Starting at −1 makes the first entry always open a customer heading. The report heading is
    // only added at the first entry, which is why an empty list gives an empty text.
    int previous = -1;
    for (const FavPageEntry& e : entries) {
        if (t.isEmpty()) t = kCrLf + kCrLf + QStringLiteral("IZVJESTAJ BROJ:") + QString::number(report);
        if (e.customer != previous)
            t += kCrLf + QStringLiteral(" KUPAC BROJ:") + QString::number(e.customer + 1) + QStringLiteral("  ");
        t += QStringLiteral("STOPA ") + QString::number(e.taxIndex) + u':' + e.amount + QStringLiteral("  ");
        previous = e.customer;
    }
    return t;
}

}  // namespace kovra
