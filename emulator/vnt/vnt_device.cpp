/*
 * Emulates a fiscal device behind a byte stream: receive() runs incoming bytes through the request
 * receiver, answer() dispatches each valid request by command number to a handler, and each
 * handler builds its answer frame through reply(), done() or ack(). The device's contents live in
 * one state object, and the host clock plus a stored offset gives the device time. Handlers that
 * alter the state set a changed flag, which takeChanged() reports and clears. The fiscal memory
 * image is built from the state on first read and cached until the state or the fiscal records
 * change.
 */
#include "vnt/vnt_device.h"

#include <cctype>

#include "vnt/vnt_fiscal.h"
#include "vnt/vnt_numbers.h"

namespace kovra::emu {

// The factory hands the caller a VntDevice that owns the given clock.
std::unique_ptr<Device> makeVntDevice(HostClock clock) {
    return std::make_unique<vnt::VntDevice>(std::move(clock));
}

}  // namespace kovra::emu

namespace kovra::emu::vnt {

namespace {

// Status bytes of a device that is fiscalized and idle; a refused command
// sets bit 5 of S4 and puts its error number into S3.
const QByteArray kStatusOk("\x80\x80\x80\x80\x80\x80", 6);

// Starts from the idle status and marks a refusal in it; for example error 4 gives S3 = 0x84 and
// S4 = 0xA0, that is 0x80 with bit 5 set.
QByteArray statusFor(int error) {
    QByteArray s = kStatusOk;
    if (error != kErrNone) {
        s[3] = char(0x80 | (error & 0x7F));
        s[4] = char(0xA0);
    }
    return s;
}

// Two figures from text at `at`, or -1.
int twoFigures(const QByteArray& t, int at) {
    // Both characters must be digits and lie inside the text, so "25" at `at` gives 25, while a
    // short text or a non-digit gives -1.
    if (at + 2 > t.size() || !std::isdigit(quint8(t[at])) || !std::isdigit(quint8(t[at + 1]))) return -1;
    return (t[at] - '0') * 10 + (t[at + 1] - '0');
}

}  // namespace

VntDevice::VntDevice(HostClock clock) : clock_(std::move(clock)), s_(VntState::sample()) {}

void VntDevice::setState(const QJsonObject& state) {
    s_ = VntState::fromJson(state);
    fiscalCache_.clear();
    articleCursor_ = customerCursor_ = -1;
}

bool VntDevice::takeChanged() {
    const bool c = changed_;
    changed_ = false;
    return c;
}

QByteArray VntDevice::corrupt(const QByteArray& frame) const {
    QByteArray out = frame;
    if (out.size() >= 6) {
        // Step the last check character to the next nibble value: still a
        // well-formed character, but no longer the right sum.
        const int at = out.size() - 2;
        // For example '3' becomes '4', and '?' (0x3F, nibble 15) wraps to '0'. The byte at size -
        // 2 is the last check character because an answer frame ends with ETX.
        out[at] = char(0x30 + ((quint8(out[at]) - 0x30 + 1) & 0x0F));
    }
    return out;
}

QList<Reply> VntDevice::receive(const QByteArray& bytes) {
    QList<Reply> out;
    for (const Request& r : receiver_.feed(bytes)) {
        Reply reply;
        // The command is taken from the raw bytes, so even an invalid frame is reported under its
        // command when it is long enough (SOH, LEN, SEQ, CMD); shorter frames report 0.
        reply.command = r.raw.size() > 3 ? quint8(r.raw[3]) : 0;
        // A frame that fails the length, postamble or check test gets a single NAK byte rather
        // than a framed answer.
        reply.frame = r.valid ? answer(r) : QByteArray(1, kNak);
        out.append(reply);
    }
    return out;
}

QByteArray VntDevice::reply(const Request& r, const QByteArray& data, int error) const {
    return buildAnswer(r.seq, r.command, data, statusFor(error));
}

QByteArray VntDevice::done(const Request& r, int error) const { return reply(r, {}, error); }

QByteArray VntDevice::ack(const Request& r, int error) const {
    // Data "P" marks an accepted change and "F" a refused one; the status bytes carry the error
    // number either way.
    return reply(r, error == kErrNone ? "P" : "F", error);
}

// The device time runs on the host clock, shifted by the offset that setClock stores, so it keeps
// ticking between requests.
QDateTime VntDevice::now() const { return clock_().addSecs(s_.clockOffsetSecs); }

const QByteArray& VntDevice::fiscalMemory() const {
    // The image is rebuilt only when the cache is empty; setState and writeTaxRates clear it
    // whenever the fiscal records can change.
    if (fiscalCache_.isEmpty()) fiscalCache_ = fiscalImage(s_);
    return fiscalCache_;
}

QByteArray VntDevice::answer(const Request& r) {
    switch (r.command) {
    case 61: return setClock(r);
    case 62: return dateTime(r);
    case 63: case 71: case 166: return done(r, kErrNone);  // display and print jobs
    case 64: return lastFiscalRecord(r);
    case 68: {
        // Free places never go below zero, even if the state holds more daily reports than there
        // are places.
        const int free = qMax(0, kDailyReportPlaces - dailyReportCount(s_));
        return reply(r, QByteArray::number(free) + ',' + QByteArray::number(kDailyReportPlaces));
    }
    // The status bytes themselves are sent as data here, after the separator comes the same status
    // again.
    case 74: return reply(r, kStatusOk);
    case 90: return diagnostics(r);
    case 96: return writeTaxRates(r);
    case 97: return taxRates(r);
    case 99:
        return reply(r, s_.ibo + '\t' + s_.ipo + '\t' + char(s_.tradeMode));
    case 101: return newPassword(r);
    case 102: return operatorName(r);
    case 107: return article(r);
    case 112: return operatorFigures(r);
    case 115: return logoLine(r);
    case 128: return constants(r);
    case 131: return department(r);
    case 149: return textLine(r);
    case 150: return parameter(r);
    case 152: return customer(r);
    case 160: return memory(r);
    case 163: return ibsaLogon(r);
    // An unknown command gets a bare NAK rather than a status answer.
    default: return QByteArray(1, kNak);  // a command this device does not know
    }
}

QByteArray VntDevice::setClock(const Request& r) {
    // dd-mm-yy hh:mm:ss
    const QByteArray& t = r.data;
    // The text must be exactly 17 characters with the separators in place, for example "25-12-24
    // 13:45:00".
    const bool shape = t.size() == 17 && t[2] == '-' && t[5] == '-' && t[8] == ' ' && t[11] == ':'
                       && t[14] == ':';
    if (!shape) return done(r, kErrSyntax);
    // The year is read as 2000 plus two figures, so "24" gives 2024; a bad figure passes -1 into
    // QDate and QTime, which then rejects it as invalid.
    const QDate date(2000 + twoFigures(t, 6), twoFigures(t, 3), twoFigures(t, 0));
    const QTime time(twoFigures(t, 9), twoFigures(t, 12), twoFigures(t, 15));
    // The year needs its own check because 2000 + (-1) is 1999, a valid year that QDate would
    // accept.
    if (twoFigures(t, 6) < 0 || !date.isValid() || !time.isValid()) return done(r, kErrRange);
    const QDateTime host = clock_();
    // Only the difference from the host clock is stored, in the host's time spec, so now() later
    // yields the set time plus the time elapsed since.
    s_.clockOffsetSecs = host.secsTo(QDateTime(date, time, host.timeSpec()));
    changed_ = true;
    return done(r, kErrNone);
}

QByteArray VntDevice::dateTime(const Request& r) const {
    return reply(r, now().toString(QStringLiteral("dd-MM-yy HH:mm:ss")).toLatin1());
}

QByteArray VntDevice::lastFiscalRecord(const Request& r) const {
    const FiscalRecord* last = lastDailyReport(s_);
    QByteArray data = QByteArray::number(dailyReportCount(s_));
    // With no daily report yet, the answer still carries the report count followed by zeroed
    // fields.
    if (!last) return reply(r, data + ",0.00,0,0,0,0,0,0,0,0,000000");
    const QByteArray& b = last->body;
    qint64 cumulative = 0;
    // The cumulative total is five bytes, least significant first, at offset 56; lastDailyReport
    // only returns bodies of at least 130 bytes, so offsets up to 129 are in range.
    for (int i = 4; i >= 0; --i) cumulative = (cumulative << 8) | quint8(b[56 + i]);
    data += ',' + fixedText(cumulative, 2);
    // Four turnover values from offset 66, then four refund values from offset 82, each a
    // little-endian 32-bit integer.
    for (int i = 0; i < 4; ++i) data += ',' + QByteArray::number(int32At(b, 66 + 4 * i));
    for (int i = 0; i < 4; ++i) data += ',' + QByteArray::number(int32At(b, 82 + 4 * i));
    data += ',';
    // Day, month and year bytes are written as two figures each, so 5, 3, 24 gives "050324".
    for (int i : {0, 1, 2}) data += QByteArray::number(quint8(b[i])).rightJustified(2, '0');
    return reply(r, data);
}

QByteArray VntDevice::diagnostics(const Request& r) const {
    // Only the request data "1" is answered; anything else is refused with a range error.
    if (r.data != "1") return ack(r, kErrRange);
    quint32 sum = 0;
    for (char c : s_.programImage) sum += quint8(c);
    const QDateTime t = now();
    QByteArray data = s_.version + ' ' + t.toString(QStringLiteral("dd-MM-yy")).toLatin1() + ' '
                      + t.toString(QStringLiteral("HH:mm")).toLatin1();
    // Only the low 16 bits of the byte sum are sent, as four upper-case hex figures; a sum of
    // 0x1A2B3 gives "A2B3".
    data += ',' + QByteArray::number(sum & 0xFFFF, 16).toUpper().rightJustified(4, '0');
    data += ",00,BIH," + s_.serialNo + ',' + s_.fiscalNo;
    return reply(r, data);
}

QByteArray VntDevice::writeTaxRates(const Request& r) {
    const QList<QByteArray> fields = r.data.split(',');
    if (fields.size() != 4) return ack(r, kErrSyntax);
    std::array<int, 4> rates{};
    for (int i = 0; i < 4; ++i) {
        // A field of exactly "-1" marks a rate as unused and is kept as -1.
        if (fields[i] == "-1") { rates[i] = -1; continue; }
        const auto v = parseFixed(fields[i], 2);
        // Rates are read with two decimals, so "17.00" gives 1700; 9999 (99.99) is the highest
        // rate allowed.
        if (!v || *v < 0 || *v > 9999) return ack(r, kErrRange);
        rates[i] = int(*v);
    }
    // Every change of the rates is written into the fiscal memory; when that
    // is full the device keeps the rates it has.
    qint64 used = 18 + 17;
    // Each stored record takes its body plus two bytes that give the type and length of the next
    // record.
    for (const FiscalRecord& f : s_.fiscalRecords) used += f.body.size() + 2;
    if (used > kFiscalSize) return ack(r, kErrFull);
    s_.taxRates = rates;
    int changes = 0;
    for (const FiscalRecord& f : s_.fiscalRecords) changes += f.type == kTaxChange;
    // The new record is numbered one past the count of earlier tax changes, kept within a byte, so
    // the 256th change is numbered 0.
    s_.fiscalRecords.append({kTaxChange, taxChangeRecord(now(), (changes + 1) & 0xFF, rates)});
    fiscalCache_.clear();
    changed_ = true;
    return ack(r, kErrNone);
}

QByteArray VntDevice::taxRates(const Request& r) const {
    QList<QByteArray> parts;
    // Unused rates read back as "-1", and the others with two decimals, so 1700 reads as "17.00".
    for (int rate : s_.taxRates) parts.append(rate < 0 ? QByteArray("-1") : fixedText(rate, 2));
    return reply(r, parts.join(','));
}

QByteArray VntDevice::newPassword(const Request& r) {
    const QList<QByteArray> f = r.data.split(',');
    // The data is operator number, current password and new password, for example "2,0,1234".
    if (f.size() != 3) return done(r, kErrSyntax);
    const auto number = parseWhole(f[0]), password = parseWhole(f[1]), fresh = parseWhole(f[2]);
    if (!number || !password || !fresh) return done(r, kErrSyntax);
    // Operators are numbered from 1 and stored from index 0; the checks run syntax first, then
    // range, then password.
    if (*number < 1 || *number > kOperators || *fresh > 999999) return done(r, kErrRange);
    Operator& op = s_.operators[*number - 1];
    if (op.password != *password) return done(r, kErrPassword);
    op.password = *fresh;
    changed_ = true;
    return done(r, kErrNone);
}

QByteArray VntDevice::operatorName(const Request& r) {
    // nnnn,pppppp,name — the name may itself hold commas.
    const int first = r.data.indexOf(','), second = r.data.indexOf(',', first + 1);
    if (first < 0 || second < 0) return done(r, kErrSyntax);
    const auto number = parseWhole(r.data.left(first));
    const auto password = parseWhole(r.data.mid(first + 1, second - first - 1));
    const QByteArray name = r.data.mid(second + 1);
    if (!number || !password) return done(r, kErrSyntax);
    if (!isPrintable(name)) return done(r, kErrSyntax);
    // The name may hold at most 18 characters, all printable.
    if (*number < 1 || *number > kOperators || name.size() > 18) return done(r, kErrRange);
    Operator& op = s_.operators[*number - 1];
    if (op.password != *password) return done(r, kErrPassword);
    op.name = name;
    changed_ = true;
    return done(r, kErrNone);
}

QByteArray VntDevice::logoLine(const Request& r) {
    const int comma = r.data.indexOf(',');
    if (comma < 0) return done(r, kErrSyntax);
    const auto line = parseWhole(r.data.left(comma));
    const QByteArray hex = r.data.mid(comma + 1);
    // Each logo line holds one bit per dot, so a width of 384 dots gives 48 bytes.
    const int width = s_.logoWidth / 8;
    if (!line || hex.size() % 2) return done(r, kErrSyntax);
    for (char c : hex)
        if (!std::isxdigit(quint8(c))) return done(r, kErrSyntax);
    if (*line >= s_.logoHeight || hex.size() / 2 > width) return done(r, kErrRange);
    while (s_.logo.size() < s_.logoHeight) s_.logo.append(QByteArray(width, 0));
    // A line given with fewer bytes than the width is padded with zero bytes at its end.
    s_.logo[int(*line)] = QByteArray::fromHex(hex).leftJustified(width, 0);
    changed_ = true;
    return done(r, kErrNone);
}

QByteArray VntDevice::constants(const Request& r) const {
    const QList<QByteArray> fields = {
        QByteArray::number(s_.logoWidth), QByteArray::number(s_.logoHeight),
        "4", "4", "0", "0", "A", "12", "32", "32", "18", "8", "8", "5", "13",
        QByteArray::number(kDepartments), QByteArray::number(kArticlePlaces), "0", "0", "0",
        QByteArray::number(kOperators), "12"};
    QByteArray data;
    // Every field, the last one included, is followed by a comma.
    for (const QByteArray& f : fields) data += f + ',';
    return reply(r, data);
}

QByteArray VntDevice::textLine(const Request& r) {
    // The first data byte selects the option: 'R' reads a line, 'P' writes one; empty data or any
    // other option gets a NAK.
    if (r.data.isEmpty()) return QByteArray(1, kNak);
    const char option = r.data[0];
    if (option == 'R') {
        const auto line = parseWhole(r.data.mid(1));
        if (!line || !isTextLine(int(*line))) return ack(r, kErrRange);
        const QByteArray text = s_.textLines.value(int(*line));
        // A line never written reads as the ten blanks that stand for empty.
        return reply(r, text.isEmpty() ? QByteArray(10, ' ') : text);
    }
    if (option == 'P') {
        const int comma = r.data.indexOf(',');
        if (comma < 0) return ack(r, kErrSyntax);
        const auto line = parseWhole(r.data.mid(1, comma - 1));
        const QByteArray text = r.data.mid(comma + 1);
        if (!isPrintable(text)) return ack(r, kErrSyntax);
        // Stored text is printable and at most 48 characters long.
        if (!line || !isTextLine(int(*line)) || text.size() > 48) return ack(r, kErrRange);
        s_.textLines[int(*line)] = text;
        changed_ = true;
        return ack(r, kErrNone);
    }
    return QByteArray(1, kNak);
}

QByteArray VntDevice::parameter(const Request& r) {
    if (r.data.isEmpty()) return QByteArray(1, kNak);
    const char option = r.data[0];
    if (option == 'R') {
        const auto n = parseWhole(r.data.mid(1));
        if (!n || *n < 1 || *n > kParameters) return ack(r, kErrRange);
        // A parameter never set reads as "0", so reading parameter 3 when unset gives "3,0".
        return reply(r, QByteArray::number(*n) + ',' + s_.parameters.value(int(*n), "0"));
    }
    if (option == 'P') {
        const int comma = r.data.indexOf(',');
        if (comma < 0) return ack(r, kErrSyntax);
        const auto n = parseWhole(r.data.mid(1, comma - 1));
        const QByteArray value = r.data.mid(comma + 1);
        if (!isPrintable(value)) return ack(r, kErrSyntax);
        // A stored value must be printable and hold 1 to 40 characters.
        if (!n || *n < 1 || *n > kParameters || value.isEmpty() || value.size() > 40)
            return ack(r, kErrRange);
        s_.parameters[int(*n)] = value;
        changed_ = true;
        return ack(r, kErrNone);
    }
    return QByteArray(1, kNak);
}

QByteArray VntDevice::memory(const Request& r) const {
    if (r.data.isEmpty()) return QByteArray(1, kNak);
    const char option = r.data[0];
    const QByteArray hex = r.data.mid(1);
    // The 'M' and 'X' areas are fixed images, all zero and all 0xFF respectively, that are never
    // written.
    static const QByteArray operative(64 * 1024, 0);
    static const QByteArray external(32 * 1024, char(0xFF));
    const QByteArray* image = nullptr;
    switch (option) {
    case 'P': image = &s_.programImage; break;
    case 'F': image = &fiscalMemory(); break;
    case 'M': image = &operative; break;
    case 'X': image = &external; break;
    default: return QByteArray(1, kNak);
    }
    // The address is one to eight hex figures after the option letter, so it always fits into a
    // qint64 without overflow.
    if (hex.isEmpty() || hex.size() > 8) return ack(r, kErrSyntax);
    for (char c : hex)
        if (!std::isxdigit(quint8(c))) return ack(r, kErrSyntax);
    const qint64 address = hex.toLongLong(nullptr, 16);
    // A read always returns 32 whole bytes, so the last address accepted is the image size minus
    // 32.
    if (address + 32 > image->size()) return ack(r, kErrRange);
    const QByteArray block = image->mid(int(address), 32);
    // For example "F10" answers "00000010," followed by 64 upper-case hex figures.
    return reply(r, QByteArray::number(address, 16).toUpper().rightJustified(8, '0') + ','
                        + block.toHex().toUpper());
}

QByteArray VntDevice::ibsaLogon(const Request& r) {
    const QByteArray& ibsa = r.data;
    // The IBSA must be exactly 16 digits.
    if (ibsa.size() != 16) return done(r, kErrSyntax);
    for (char c : ibsa)
        if (!std::isdigit(quint8(c))) return done(r, kErrSyntax);
    // With no IBSA stored any well-formed one is accepted; with one stored it must match exactly.
    // The state is not changed either way.
    if (!s_.ibsa.isEmpty() && s_.ibsa != ibsa) return done(r, kErrIbsa);
    return done(r, kErrNone);
}

}  // namespace kovra::emu::vnt
