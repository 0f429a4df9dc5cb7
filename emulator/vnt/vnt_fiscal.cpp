/*
 * Builds the fiscal memory image and the bodies of its records from the device state. Each record
 * builder fills a fixed-size zeroed body, starting with a six-byte date and then placing
 * little-endian integers and blank-padded text at fixed offsets. fiscalImage chains the stored
 * bodies after a 16-byte preamble, and the readers at the end find the newest daily report, count
 * the reports and pull 32-bit values back out of a body.
 */
#include "vnt/vnt_fiscal.h"

namespace kovra::emu::vnt {

namespace {

// Values are written least significant byte first; put16 keeps only the low 16 bits.
void put16(QByteArray& b, int at, quint32 v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
void put32(QByteArray& b, int at, qint32 v) {
    const quint32 u = quint32(v);
    for (int i = 0; i < 4; ++i) b[at + i] = char((u >> (8 * i)) & 0xFF);
}
// Five bytes hold a 40-bit value; bits above those are dropped.
void put40(QByteArray& b, int at, qint64 v) {
    for (int i = 0; i < 5; ++i) b[at + i] = char((quint64(v) >> (8 * i)) & 0xFF);
}
void putText(QByteArray& b, int at, const QByteArray& t, int width) {
    // Text longer than the width is cut off, and shorter text is padded with blanks.
    for (int i = 0; i < width; ++i) b[at + i] = i < t.size() ? t[i] : ' ';
}

}  // namespace

QByteArray fiscalImage(const VntState& s) {
    QByteArray image(kFiscalSize, char(0xFF));
    // The preamble is padded with 0xFF, or cut, to exactly 16 bytes.
    const QByteArray pre = s.fiscalPreamble.leftJustified(16, char(0xFF), true);
    image.replace(0, 16, pre);
    int at = 16;
    // Records that would run past the end of the memory are not stored.
    auto fits = [&](int i) { return at + 2 + s.fiscalRecords[i].body.size() + 2 <= kFiscalSize; };
    if (!s.fiscalRecords.isEmpty() && fits(0)) {
        image[at] = char(s.fiscalRecords[0].type);
        // The length byte counts the body plus two, so a 15-byte tax change body is marked 17 and
        // a 130-byte daily report 132.
        image[at + 1] = char(s.fiscalRecords[0].body.size() + 2);
    }
    at += 2;
    for (int i = 0; i < s.fiscalRecords.size(); ++i) {
        const QByteArray& body = s.fiscalRecords[i].body;
        image.replace(at, body.size(), body);
        at += body.size();
        // The next record's header is written only when that whole record fits; otherwise the loop
        // stops and the bytes after the last body stay 0xFF.
        if (i + 1 < s.fiscalRecords.size() && at + 2 + s.fiscalRecords[i + 1].body.size() + 2 <= kFiscalSize) {
            image[at] = char(s.fiscalRecords[i + 1].type);
            image[at + 1] = char(s.fiscalRecords[i + 1].body.size() + 2);
            at += 2;
        } else {
            break;  // trailer stays FF FF: the end of the chain
        }
    }
    return image;
}

QByteArray fiscalDate(const QDateTime& t) {
    const QDate d = t.date();
    const QTime c = t.time();
    QByteArray b(6, 0);
    b[0] = char(d.day());
    b[1] = char(d.month());
    // Only the last two figures of the year are kept, so 2024 is stored as 24.
    b[2] = char(d.year() % 100);
    b[3] = char(c.hour());
    b[4] = char(c.minute());
    b[5] = char(c.second());
    return b;
}

QByteArray headerRecord(const QDateTime& t, const QByteArray& ibfm) {
    QByteArray b(14, 0);
    b.replace(0, 6, fiscalDate(t));
    putText(b, 6, ibfm, 8);
    return b;
}

QByteArray iboIpoRecord(const QDateTime& t, const QByteArray& ibo, const QByteArray& ipo, int mode) {
    QByteArray b(38, 0);
    b.replace(0, 6, fiscalDate(t));
    // IBO takes 13 bytes from offset 7 and IPO 12 bytes from offset 22; the mode byte is last.
    putText(b, 7, ibo, 13);
    putText(b, 22, ipo, 12);
    b[37] = char(mode);
    return b;
}

QByteArray taxChangeRecord(const QDateTime& t, int number, const std::array<int, 4>& rates) {
    QByteArray b(15, 0);
    b.replace(0, 6, fiscalDate(t));
    b[6] = char(number);
    // An unused rate, stored as -1, is written as 0xFFFF.
    for (int i = 0; i < 4; ++i) put16(b, 7 + 2 * i, rates[i] < 0 ? 0xFFFF : quint32(rates[i]));
    return b;
}

QByteArray resetRecord(const QDateTime& t, int number) {
    QByteArray b(8, 0);
    b.replace(0, 6, fiscalDate(t));
    put16(b, 6, quint32(number));
    return b;
}

QByteArray serviceRecord(const QDateTime& end, const QDateTime& start, int kind, int number) {
    QByteArray b(15, 0);
    b.replace(0, 6, fiscalDate(end));
    b.replace(6, 6, fiscalDate(start));
    b[12] = char(kind);
    put16(b, 13, quint32(number));
    return b;
}

QByteArray ibsaRecord(const QDateTime& t, int number, const QByteArray& ibsa) {
    QByteArray b(23, 0);
    b.replace(0, 6, fiscalDate(t));
    b[6] = char(number);
    putText(b, 7, ibsa, 16);
    return b;
}

QByteArray dailyRecord(const QDateTime& t, const DailyFigures& f) {
    QByteArray b(130, 0);
    b.replace(0, 6, fiscalDate(t));
    // The stored number counts down: report 1 is stored as kDailyReportPlaces - 1.
    put16(b, 6, quint32(kDailyReportPlaces - f.number));
    // The pairs are stored second value first for BC and BZ, and as two runs
    // of four for BF, BV, BG, BM.
    put32(b, 12, f.counts[0]); put32(b, 8, f.counts[1]);
    put32(b, 20, f.counts[2]); put32(b, 16, f.counts[3]);
    for (int i = 0; i < 4; ++i) {
        put32(b, 24 + 4 * i, f.counts[4 + i]);
        // The second run of four holds each of those counts halved, with integer division.
        put32(b, 40 + 4 * i, f.counts[4 + i] / 2);
    }
    put40(b, 56, f.cumulative);
    put40(b, 61, f.cancelled);
    for (int i = 0; i < 4; ++i) {
        put32(b, 66 + 4 * i, f.turnover[i]);
        put32(b, 82 + 4 * i, f.refunds[i]);
        put32(b, 98 + 4 * i, f.discounts[i]);
        put32(b, 114 + 4 * i, f.taxes[i]);
    }
    return b;
}

QByteArray customerRecord(const QByteArray& ibk, quint8 mask, const QList<qint32>& values) {
    // 13 + 1 + 4 per value, one spare byte and the trailer: length 17 + 4n.
    QByteArray b(15 + 4 * values.size(), 0);
    putText(b, 0, ibk, 13);
    b[13] = char(mask);
    for (int i = 0; i < values.size(); ++i) put32(b, 14 + 4 * i, values[i]);
    return b;
}

const FiscalRecord* lastDailyReport(const VntState& s) {
    for (auto it = s.fiscalRecords.crbegin(); it != s.fiscalRecords.crend(); ++it)
        if (it->type == kDailyReport && it->body.size() >= 130) return &*it;
    return nullptr;
}

int dailyReportCount(const VntState& s) {
    int n = 0;
    for (const FiscalRecord& r : s.fiscalRecords) n += r.type == kDailyReport;
    return n;
}

qint32 int32At(const QByteArray& b, int at) {
    // Reads outside the array give 0 rather than failing; otherwise the four bytes are joined
    // least significant first.
    if (at < 0 || at + 4 > b.size()) return 0;
    quint32 u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | quint8(b[at + i]);
    return qint32(u);
}

}  // namespace kovra::emu::vnt
