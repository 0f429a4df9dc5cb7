/*
 * Emulates the FAV fiscal device. receive passes the line bytes to the RequestReader, ignores
 * requests for other addresses and turns each remaining request into one answer frame. answer
 * picks a handler by command number; each read handler checks the data length and index, then
 * encodes the matching part of state_ with the little-endian and amount helpers. Refusals and
 * plain acknowledgements both travel as answer 31, with FF or 00 in front. Write requests must
 * carry the IBSA after their fields, and the handler sees only the fields.
 */
#include "fav_device.h"

#include "fav_state_json.h"

namespace kovra::emu::fav {

namespace {

bool lengthIs(const QByteArray& d, int length) { return d.size() == length; }

// Name fields go out as their stored bytes followed by one NUL byte.
QByteArray nameWithTerminator(const QByteArray& name) { return name + QByteArray(1, '\0'); }

}  // namespace

FavDevice::FavDevice(HostClock clock) : clock_(std::move(clock)), state_(sampleState()) {}

QList<Reply> FavDevice::receive(const QByteArray& bytes) {
    QList<Reply> replies;
    for (const Request& request : reader_.feed(bytes)) {
        // A frame for another address is another device's business: stay silent.
        if (request.address != state_.address) continue;
        // Each request for this address gets exactly one frame, which repeats its SEQ and carries
        // the device's own address.
        const Answer a = answer(request);
        // The Reply keeps the request's command, not the answer's, so a fault rule for command 115
        // still matches when the device refused it with 31.
        replies.append(Reply{buildFrame(state_.address, request.seq, a.command, a.data), request.command});
    }
    return replies;
}

QJsonObject FavDevice::state() const { return stateToJson(state_); }

void FavDevice::setState(const QJsonObject& state) {
    state_ = stateFromJson(state);  // throws before anything is replaced
    // Loaded contents are not a change: takeChanged stays false until a request edits them.
    changed_ = false;
}

bool FavDevice::takeChanged() {
    // Read and clear, so each change is reported once.
    const bool was = changed_;
    changed_ = false;
    return was;
}

QByteArray FavDevice::corrupt(const QByteArray& frame) const {
    QByteArray damaged = frame;
    // Frames too short to hold check bytes come back unchanged. Adding 1 to SUM and flipping bits
    // of XOR make both wrong for any value (0xFF becomes 0x00), while CR stays, so the frame still
    // ends normally.
    if (damaged.size() >= kOverhead) {
        const qsizetype end = damaged.size();
        damaged[end - 3] = char(quint8(damaged[end - 3]) + 1);
        damaged[end - 2] = char(quint8(damaged[end - 2]) ^ 0x5A);
    }
    return damaged;
}

// Two zero bytes, where a refusal carries FF and the error number.
FavDevice::Answer FavDevice::acknowledge() { return {31, QByteArray(2, '\0')}; }

FavDevice::Answer FavDevice::refuse(quint8 error) {
    QByteArray d;
    d.append(char(0xFF));
    d.append(char(error));
    return {31, d};
}

std::optional<quint8> FavDevice::checkIbsa(const QByteArray& data, int fields) const {
    // The data may run from fields to fields + 16 bytes. With fields 5, 4 or 22 bytes are a bad
    // length, 5 to 20 bytes mean the IBSA is missing, and 21 bytes are checked as figures.
    if (data.size() < fields || data.size() > fields + kIbsaFigures) return kBadLength;
    const QByteArray ibsa = data.mid(fields);
    if (ibsa.size() != kIbsaFigures) return kIbsaMissing;
    for (char c : ibsa)
        if (c < '0' || c > '9') return kIbsaMissing;
    // A device without a registered IBSA accepts any 16 figures.
    if (!state_.ibsa.isEmpty() && ibsa != state_.ibsa) return kIbsaMismatch;
    return std::nullopt;
}

FavDevice::Answer FavDevice::answer(const Request& request) {
    const QByteArray& d = request.data;
    // Write requests carry the technician's IBSA behind their fields.
    auto write = [&](int fields, Answer (FavDevice::*handler)(const QByteArray&)) {
        // The refusal comes before the handler runs, so a bad IBSA never touches state_; the
        // handler then gets only the first fields bytes.
        if (const auto error = checkIbsa(d, fields)) return refuse(*error);
        return (this->*handler)(d.left(fields));
    };
    switch (request.command) {
    // These take no data; any data byte is a bad length.
    case 31:   // leave fiscal-printer mode
    case 40:   // paper feed
        return lengthIs(d, 0) ? acknowledge() : refuse(kBadLength);
    case 41:   // open the cash drawer
        // Opening the drawer needs only the IBSA, with no fields in front of it.
        if (const auto error = checkIbsa(d, 0)) return refuse(*error);
        return acknowledge();
    case 68: return readBookRecord(d);
    case 98: return readProgramBlock(d, false);
    case 99: return readProgramBlock(d, true);
    case 101: return readTextLine(d);
    case 102: return write(19, &FavDevice::writeTextLine);
    case 103: return readSystem(d);
    case 107: return readTaxRate(d);
    case 108: return write(5, &FavDevice::writeTaxRate);
    case 111: return readDepartment(d);
    case 112: return write(25, &FavDevice::writeDepartment);
    case 113: return readGroup(d);
    case 115: return readArticle(d);
    case 116: return write(56, &FavDevice::writeArticle);
    case 117: return readOperator(d);
    case 118: return write(24, &FavDevice::writeOperator);
    case 119: return readLogoLine(d);
    case 120: return write(28, &FavDevice::writeLogoLine);
    // This command answers under its own number with no data, instead of with answer 31.
    case 121:  // end of the PC dialogue
        return lengthIs(d, 0) ? Answer{121, {}} : refuse(kBadLength);
    case 123: return readCustomerPage(d);
    case 124: return readCustomerTurnover(d);
    case 125: return readCustomer(d);
    case 126: return write(87, &FavDevice::writeCustomer);
    case 127: return readFiscalRecord(d);
    // Any command number not listed here is refused as unknown.
    default: return refuse(kUnknownCommand);
    }
}

FavDevice::Answer FavDevice::readTextLine(const QByteArray& d) {
    if (!lengthIs(d, 1)) return refuse(kBadLength);
    const int line = quint8(d[0]);
    if (line >= kTextLines) return refuse(kOutOfRange);
    return {101, d.left(1) + state_.textLines[size_t(line)]};
}

FavDevice::Answer FavDevice::readSystem(const QByteArray& d) {
    if (!lengthIs(d, 0)) return refuse(kBadLength);
    QByteArray a;
    // Layout: p1 and p2 as four bytes each, the logo line count, the wholesale and retail flags as
    // 0 or 1, then the IBO padded with spaces to kIbkBytes.
    putLe32(a, state_.p1);
    putLe32(a, state_.p2);
    a.append(char(state_.logo.size()));
    a.append(char(state_.wholesale ? 1 : 0));
    a.append(char(state_.retail ? 1 : 0));
    a += textField(state_.ibo, kIbkBytes);
    return {103, a};
}

FavDevice::Answer FavDevice::readTaxRate(const QByteArray& d) {
    if (!lengthIs(d, 1)) return refuse(kBadLength);
    const int index = quint8(d[0]);
    if (index >= kTaxRates) return refuse(kOutOfRange);
    // Index, two zero bytes, then the rate in two little-endian bytes.
    QByteArray a = d.left(1) + QByteArray(2, '\0');
    putLe16(a, state_.taxRates[size_t(index)]);
    return {107, a};
}

FavDevice::Answer FavDevice::readDepartment(const QByteArray& d) {
    if (!lengthIs(d, 1)) return refuse(kBadLength);
    const int index = quint8(d[0]);
    if (index >= kDepartments) return refuse(kOutOfRange);
    const Department& dep = state_.departments[size_t(index)];
    QByteArray a = d.left(1) + nameWithTerminator(dep.name);
    // Group in the high nibble, tax index in the low one: group 1 with tax 2 gives 0x12. Values
    // above 15 lose their upper bits.
    a.append(char((dep.group & 0x0F) << 4 | (dep.tax & 0x0F)));
    putLe32(a, dep.price);
    a += amountBytes(dep.articleTurnover);
    a += amountBytes(dep.turnover);
    return {111, a};
}

FavDevice::Answer FavDevice::readGroup(const QByteArray& d) {
    if (!lengthIs(d, 1)) return refuse(kBadLength);
    const int index = quint8(d[0]);
    if (index >= kGroups) return refuse(kOutOfRange);
    const Group& g = state_.groups[size_t(index)];
    QByteArray a = d.left(1) + nameWithTerminator(g.name);
    putLe16(a, g.articles);
    a += amountBytes(g.turnover);
    return {113, a};
}

FavDevice::Answer FavDevice::readArticle(const QByteArray& d) {
    if (!lengthIs(d, 2)) return refuse(kBadLength);
    // The article number is two little-endian bytes, and every answer repeats them.
    const int index = int(le16(d, 0));
    if (index >= kArticlePlaces) return refuse(kOutOfRange);
    const auto it = state_.articles.find(index);
    // An empty place answers with its number and 63 blank FF bytes.
    if (it == state_.articles.end()) return {115, d + blankField(63)};
    const Article& art = it->second;
    const Department& dep = state_.departments[art.department];
    // The group an article belongs to is its department's.
    QByteArray a = d + nameWithTerminator(art.name) + art.barcode;
    a.append(char(art.tax));
    // Same packing as a department, with the article's own department index in the low nibble.
    a.append(char((dep.group & 0x0F) << 4 | (art.department & 0x0F)));
    putLe32(a, art.price);
    putLe32(a, quint32(art.quantity));
    putLe32(a, quint32(art.soldQuantity));
    a += amountBytes(art.turnover);
    return {115, a};
}

FavDevice::Answer FavDevice::readOperator(const QByteArray& d) {
    if (!lengthIs(d, 1)) return refuse(kBadLength);
    const int index = quint8(d[0]);
    if (index >= kOperators) return refuse(kOutOfRange);
    const Operator& op = state_.operators[size_t(index)];
    QByteArray a = d.left(1) + nameWithTerminator(op.name);
    putLe32(a, op.password);
    for (qint64 total : op.totals) a += amountBytes(total);
    return {117, a};
}

FavDevice::Answer FavDevice::readLogoLine(const QByteArray& d) {
    if (!lengthIs(d, 1)) return refuse(kBadLength);
    const int line = quint8(d[0]);
    if (line >= kLogoLines) return refuse(kOutOfRange);
    // Lines past the stored picture read as blank memory.
    const QByteArray row = line < state_.logo.size() ? state_.logo[line] : QByteArray(kLogoLineBytes, '\0');
    return {119, d.left(1) + row};
}

QByteArray FavDevice::customerAnswer(int index, const Customer* customer) const {
    QByteArray a;
    putLe16(a, quint32(index));
    // An unused number gets 106 FF bytes after it.
    if (!customer) return a + blankField(106);
    a += customer->ibk;
    for (const QByteArray& text : customer->texts) a += text;
    bool turnover = false;
    for (qint64 amount : customer->turnover) {
        a += amountBytes(amount);
        // Any non-zero turnover amount sets the final byte to 1.
        turnover = turnover || amount != 0;
    }
    a.append(char(turnover ? 1 : 0));  // 0: the customer may be deleted
    return a;
}

FavDevice::Answer FavDevice::readCustomer(const QByteArray& d) {
    // Two bytes ask by customer number. 2 + kIbkBytes bytes ask by IBK, and then the first two
    // bytes are not read.
    if (d.size() == 2) {
        const int index = int(le16(d, 0));
        if (index >= kCustomers) return refuse(kOutOfRange);
        const auto it = state_.customers.find(index);
        return {125, customerAnswer(index, it == state_.customers.end() ? nullptr : &it->second)};
    }
    if (d.size() != 2 + kIbkBytes) return refuse(kBadLength);
    const QByteArray ibk = d.mid(2);
    for (const auto& [index, customer] : state_.customers)
        if (customer.ibk == ibk) return {125, customerAnswer(index, &customer)};
    // Not found: the number field says so, the IBK asked for comes back.
    QByteArray a(2, char(0xFF));
    // The blank tail makes the answer as long as the one for an unused customer number.
    return {125, a + ibk + blankField(106 - kIbkBytes)};
}

bool FavDevice::dailyReportExists(int number) const {
    for (const QByteArray& r : state_.fiscalMemory)
        if ((quint8(r[0]) >> 4) == 3 && ((quint8(r[0]) & 0x0F) << 8 | quint8(r[1])) == number) return true;
    return false;
}

FavDevice::Answer FavDevice::readCustomerPage(const QByteArray& d) {
    if (!lengthIs(d, 3)) return refuse(kBadLength);
    // The request counts reports from zero and the fiscal memory from one, so 0 asks for report 1.
    const int report = int(le16(d, 0)) + 1;
    const int page = quint8(d[2]);
    if (page >= kReportPages || !dailyReportExists(report)) return refuse(kOutOfRange);
    // The report's customer table: 240 entries of 7 bytes over 28 pages.
    QByteArray table;
    const auto it = state_.customerTurnover.find(report);
    if (it != state_.customerTurnover.end())
        for (const CustomerEntry& e : it->second) {
            // Each entry is seven bytes: the customer number shifted right by four, then its low
            // nibble with the tax index, then a five-byte amount; customer 3 with tax 2 gives 00
            // 32.
            table.append(char(e.customer >> 4));
            table.append(char((e.customer & 0x0F) << 4 | (e.tax & 0x0F)));
            table += amountBytes(e.amount);
        }
    table = table.left(kReportPages * kPageBytes);
    // A short table is filled with FF and a long one clipped, so every page slice is full length.
    table.append(blankField(int(kReportPages * kPageBytes - table.size())));
    return {123, d + table.mid(page * kPageBytes, kPageBytes)};
}

FavDevice::Answer FavDevice::readCustomerTurnover(const QByteArray& d) {
    if (!lengthIs(d, 4)) return refuse(kBadLength);
    const int customer = int(le16(d, 0));
    const int report = int(le16(d, 2)) + 1;
    if (customer >= kCustomers || !dailyReportExists(report)) return refuse(kOutOfRange);
    std::array<qint64, kTaxRates> sums{};
    int entries = 0;
    const auto it = state_.customerTurnover.find(report);
    if (it != state_.customerTurnover.end())
        for (const CustomerEntry& e : it->second)
            if (e.customer == customer && e.tax < kTaxRates) {
                sums[e.tax] += e.amount;
                ++entries;
            }
    QByteArray a = d;
    putLe16(a, quint32(entries));
    for (qint64 sum : sums) a += amountBytes(sum);
    return {124, a};
}

FavDevice::Answer FavDevice::readFiscalRecord(const QByteArray& d) {
    if (!lengthIs(d, 2)) return refuse(kBadLength);
    const int number = int(le16(d, 0));
    if (number >= kFmRecords) return refuse(kOutOfRange);
    // Numbers past the stored records but under kFmRecords read as an FF-filled record.
    const QByteArray r = number < state_.fiscalMemory.size() ? state_.fiscalMemory[number] : blankField(kFmRecordBytes);
    return {127, d + r};
}

FavDevice::Answer FavDevice::readBookRecord(const QByteArray& d) {
    if (!lengthIs(d, 2)) return refuse(kBadLength);
    const int number = int(le16(d, 0));
    if (number >= kBookRecords) return refuse(kOutOfRange);
    // An unused record answers with its number alone.
    return {68, number < state_.electronicBook.size() ? d + state_.electronicBook[number] : d};
}

FavDevice::Answer FavDevice::readProgramBlock(const QByteArray& d, bool fiscalMemoryProgram) {
    if (!lengthIs(d, 2)) return refuse(kBadLength);
    const int block = int(le16(d, 0));
    const QByteArray& image = fiscalMemoryProgram ? state_.fmProgramMemory : state_.programMemory;
    if (block >= (fiscalMemoryProgram ? kFmProgramBlocks : kProgramBlocks)) return refuse(kOutOfRange);
    // mid() returns fewer bytes, or none, when the image ends before the block does.
    const QByteArray bytes = image.mid(block * kBlockBytes, kBlockBytes);
    // This answer carries the block number as a single byte instead of repeating the two request
    // bytes.
    if (fiscalMemoryProgram) return {99, QByteArray(1, char(block)) + bytes};
    return {98, d + bytes};
}

}  // namespace kovra::emu::fav

namespace kovra::emu {

std::unique_ptr<Device> makeFavDevice(HostClock clock) {
    return std::make_unique<fav::FavDevice>(std::move(clock));
}

}  // namespace kovra::emu
