#include "vnt/vnt_fiscal_memory.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <array>
#include <cstdint>
#include <cstring>

#include "shell/errors.h"

namespace kovra {

namespace {

constexpr int kHeaderSize = 18;  // 16 bytes not used, type and length of the first record
constexpr quint8 kChainEnd = 0xFF;

// The record buffer: every field offset of every layout lies inside it, and
// a record is at most 255 bytes long.
using RecordBuffer = std::array<quint8, 256>;

qint64 int32At(const RecordBuffer& r, int at) {
    return qint32(quint32(r[at]) | quint32(r[at + 1]) << 8 | quint32(r[at + 2]) << 16 | quint32(r[at + 3]) << 24);
}
qint64 uint16At(const RecordBuffer& r, int at) { return qint64(r[at]) | qint64(r[at + 1]) << 8; }
qint64 uint40At(const RecordBuffer& r, int at) {
    qint64 v = 0;
    for (int i = 4; i >= 0; --i) v = v << 8 | r[at + i];
    return v;
}

// The report as it is written: lines of bytes, each ended by CR LF, gathered
// in a small buffer and handed to the device at once or at the end of the
// record. A line is far shorter than the room kept free.
class Report {
public:
    Report(QIODevice& out, FlushEvery flush)
        : out_(out), file_(qobject_cast<QFileDevice*>(&out)), flush_(flush) {}

    Report& text(const char* s) {
        while (*s) buf_[len_++] = *s++;
        return *this;
    }
    Report& bytes(const RecordBuffer& r, int at, int count) {
        std::memcpy(buf_ + len_, r.data() + at, size_t(count));
        len_ += count;
        return *this;
    }
    // A whole number with at least `figures` figures ("#0", "0", "00").
    Report& number(qint64 v, int figures = 1) {
        if (v < 0) buf_[len_++] = '-';
        return unsignedNumber(v < 0 ? quint64(0) - quint64(v) : quint64(v), figures);
    }
    // Stored hundredths as "#0.00".
    Report& cents(qint64 v) {
        if (v < 0) buf_[len_++] = '-';
        const quint64 u = v < 0 ? quint64(0) - quint64(v) : quint64(v);
        unsignedNumber(u / 100, 1);
        buf_[len_++] = '.';
        return unsignedNumber(u % 100, 2);
    }
    // d0.d1.20d2-d3:d4:d5
    Report& date(const RecordBuffer& r, int at) {
        number(r[at], 2).text(".").number(r[at + 1], 2).text(".20").number(r[at + 2], 2);
        return text("-").number(r[at + 3], 2).text(":").number(r[at + 4], 2).text(":").number(r[at + 5], 2);
    }
    void endLine() {
        buf_[len_++] = '\r';
        buf_[len_++] = '\n';
        if (flush_ == FlushEvery::Line || len_ > kRoom) push();
    }
    void endRecord() { push(); }

private:
    static constexpr int kSize = 8192;
    static constexpr int kRoom = kSize - 512;  // the longest line fits in what is left

    Report& unsignedNumber(quint64 u, int figures) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = char('0' + u % 10);
            u /= 10;
        } while (u != 0);
        while (n < figures) digits[n++] = '0';
        while (n > 0) buf_[len_++] = digits[--n];
        return *this;
    }
    void push() {
        if (len_ == 0) return;
        if (out_.write(buf_, len_) != len_ || (file_ && !file_->flush()))
            throw Error(QStringLiteral("Cannot write the report. %1").arg(out_.errorString()));
        len_ = 0;
    }

    QIODevice& out_;
    QFileDevice* file_;
    FlushEvery flush_;
    char buf_[kSize];
    int len_ = 0;
};

// The empty line, the block name and the first output line of a record.
Report& block(Report& out, const char* name) {
    out.endLine();
    out.text(name).endLine();
    return out;
}

void header(Report& out, const RecordBuffer& r) {
    block(out, "HEDER").text("DATUM ").date(r, 0).endLine();
    out.text("IBFM=").bytes(r, 6, 8).endLine();
}

void iboIpo(Report& out, const RecordBuffer& r) {
    block(out, "IBO/IPO").text("DATUM ").date(r, 0).endLine();
    out.text("IBO=").bytes(r, 7, 13).endLine();
    out.text("IPO=").bytes(r, 22, 12).endLine();
    static const char* const modes[] = {"  M", "  V", "M+V"};
    const int mode = r[37];
    // A mode the device does not define is shown as such, not as one it does.
    out.text("MOD=").text(mode >= 1 && mode <= 3 ? modes[mode - 1] : "  ?").endLine();
}

void dailyReport(Report& out, const RecordBuffer& r) {
    block(out, "DNEVNI IZVJESTAJ").text("DATUM:").date(r, 0).endLine();
    const auto pair = [&](const char* label, int first, int second) {
        out.text(label).number(int32At(r, first)).text("/").number(int32At(r, second)).endLine();
    };
    pair("BC:", 12, 8);
    pair("BZ:", 20, 16);
    out.text("CU:").cents(uint40At(r, 56)).endLine();
    out.text("ZU:").cents(uint40At(r, 61)).endLine();
    static const char* const groups[4][4] = {{"EA:", "EE:", "EJ:", "EK:"},
                                             {"RA:", "RE:", "RJ:", "RK:"},
                                             {"DA:", "DE:", "DJ:", "DK:"},
                                             {"TA:", "TE:", "TJ:", "TK:"}};
    for (int g = 0; g < 4; ++g)
        for (int k = 0; k < 4; ++k) out.text(groups[g][k]).cents(int32At(r, 66 + 16 * g + 4 * k)).endLine();
    pair("BF:", 24, 40);
    pair("BV:", 28, 44);
    pair("BG:", 32, 48);
    pair("BM:", 36, 52);
    out.text("BO:").number(1800 - uint16At(r, 6), 2).endLine();
}

void reset(Report& out, const RecordBuffer& r) {
    block(out, "RESET").text("DATUM:").date(r, 0).endLine();
    out.text("BR:").number(uint16At(r, 6), 2).endLine();
    out.text("TIP.:P").endLine();
}

void taxRates(Report& out, const RecordBuffer& r) {
    block(out, "PROMJENA PORESKE STOPE").text("DATUM ").date(r, 0).endLine();
    out.text("BP:").number(r[6], 2).endLine();
    static const char* const labels[] = {"CA:", "CE:", "CJ:", "CK:"};
    for (int k = 0; k < 4; ++k) {
        const qint64 rate = uint16At(r, 7 + 2 * k);
        out.text(labels[k]);
        if (rate == 0xFFFF)
            out.text("**.**");
        else
            out.cents(rate);
        out.endLine();
    }
}

void service(Report& out, const RecordBuffer& r) {
    block(out, "SERVISNA INTERVENCIJA").text("DATUM KRAJA  :").date(r, 0).endLine();
    out.text("DATUM POCETKA:").date(r, 6).endLine();
    out.text("TIP.:").number(r[12]).endLine();
    out.text("BS:").number(uint16At(r, 13), 2).endLine();
}

void ibsa(Report& out, const RecordBuffer& r) {
    block(out, "PROMJENA IBSA").text("DATUM:").date(r, 0).endLine();
    out.text("RED.BR:").number(r[6], 2).endLine();
    out.text("IBSA=").bytes(r, 7, 16).endLine();
}

// The values present are named by the mask: bit k for label k. A record of
// 17 + 4 x i bytes holds i values (i = 1 to 7); any other length, eight.
void customerReport(Report& out, const RecordBuffer& r, int length) {
    block(out, "DNEVNI IZVJESTAJ PO KUPCIMA").text("IBK=").bytes(r, 0, 13).endLine();
    static const char* const labels[] = {"DA:", "DE:", "DJ:", "DK:", "TA:", "TE:", "TJ:", "TK:"};
    unsigned mask = r[13];
    int next = 0;  // first label still in the list
    for (int i = 1; i <= 8; ++i) {
        const char* label = nullptr;
        while (next < 8 && !label) {
            if (mask & 1) label = labels[next];
            mask >>= 1;
            ++next;
        }
        if (label) out.text(label);
        out.cents(int32At(r, 14 + 4 * (i - 1))).endLine();
        if (length == 17 + 4 * i) break;
    }
}

void writeBlock(Report& out, int type, const RecordBuffer& r, int length) {
    switch (type) {
    case 1: header(out, r); break;
    case 2: iboIpo(out, r); break;
    case 3: dailyReport(out, r); break;
    case 4: reset(out, r); break;
    case 5: taxRates(out, r); break;
    case 8: service(out, r); break;
    case 9: ibsa(out, r); break;
    case 17: customerReport(out, r, length); break;
    default: return;  // a record the report does not show
    }
    out.endRecord();
}

}  // namespace

void decodeFiscalMemory(QIODevice& in, QIODevice& out, FlushEvery flush) {
    Report report(out, flush);
    char head[kHeaderSize];
    if (in.read(head, kHeaderSize) != kHeaderSize) return;
    int type = quint8(head[16]);
    int length = quint8(head[17]);
    RecordBuffer record{};
    for (;;) {
        // A cut record replaces only the bytes it has.
        in.read(reinterpret_cast<char*>(record.data()), length);
        if (length < 2) break;  // no room for fields nor for the trailer
        writeBlock(report, type, record, length);
        type = record[length - 2];
        length = record[length - 1];
        if (type == kChainEnd || in.atEnd()) break;
    }
}

QByteArray decodeFiscalMemory(const QByteArray& copy) {
    QByteArray source = copy;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QByteArray text;
    QBuffer out(&text);
    out.open(QIODevice::WriteOnly);
    decodeFiscalMemory(in, out, FlushEvery::Record);
    return text;
}

void DecodeFiscalMemory(const QString& folder, const QString& outputFile, FlushEvery flush) {
    QFile in(QDir(folder).filePath(QString::fromLatin1(kFiscalMemoryFile)));
    if (!in.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(in.fileName(), in.errorString()));
    QFile out(outputFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(outputFile, out.errorString()));
    decodeFiscalMemory(in, out, flush);
    out.close();
    if (out.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(outputFile, out.errorString()));
}

}  // namespace kovra
