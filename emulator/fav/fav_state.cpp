/*
 * Supplies the byte encodings shared by the FAV device's answers and its sample contents, and
 * builds that sample. Blank fields are FF bytes and text is padded with spaces. Amounts are five
 * bytes: signed whole units plus hundredths. Answer fields are little-endian, while fiscal memory
 * records use big-endian values, packed dates and packed times. sampleState fills every list,
 * derives customer turnover from the wholesale days of its daily reports, and takes firmware
 * images that are built once and reused.
 */
#include "fav_state.h"

#include <QDateTime>

namespace kovra::emu::fav {

// FF bytes mark a field or record as unused; fieldInUse tests for exactly that.
QByteArray blankField(int width) { return QByteArray(width, char(0xFF)); }

// Longer text is cut to width, and shorter text is padded with spaces.
QByteArray textField(const QByteArray& text, int width) {
    QByteArray out = text.left(width);
    if (out.size() < width) out.append(QByteArray(width - out.size(), ' '));
    return out;
}

bool fieldInUse(const QByteArray& field) {
    for (char c : field)
        if (quint8(c) != 0xFF) return true;
    return false;
}

QByteArray amountBytes(qint64 hundredths) {
    // Whole part rounded down, so the hundredths byte is never negative:
    // -1.50 travels as -2 and 50.
    qint64 whole = hundredths / 100;
    // 12345 hundredths give whole 123 and rest 45, sent as 7B 00 00 00 2D.
    qint64 rest = hundredths % 100;
    if (rest < 0) {
        whole -= 1;
        rest += 100;
    }
    QByteArray out;
    putLe32(out, quint32(qint32(whole)));
    out.append(char(rest));
    return out;
}

qint64 amountFromBytes(const QByteArray& bytes, qsizetype at) {
    // Inverse of amountBytes: a whole part of 0xFFFFFFFE is -2, so -2 and 50 read back as -150.
    const qint32 whole = qint32(le32(bytes, at));
    return qint64(whole) * 100 + quint8(bytes[at + 4]);
}

// Only the low 16 bits are written, low byte first.
void putLe16(QByteArray& out, quint32 value) {
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void putLe32(QByteArray& out, quint32 value) {
    putLe16(out, value & 0xFFFF);
    putLe16(out, value >> 16);
}

// Big-endian, the byte order of the fiscal memory records.
void putBe16(QByteArray& out, quint32 value) {
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

// The caller must leave two readable bytes from at.
quint32 le16(const QByteArray& bytes, qsizetype at) {
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8;
}

quint32 le32(const QByteArray& bytes, qsizetype at) { return le16(bytes, at) | le16(bytes, at + 2) << 16; }

quint16 packedDate(const QDate& date) {
    // Day in bits 0 to 4, month in bits 5 to 8, years since 2000 from bit 9 upward.
    return quint16(date.day() | date.month() << 5 | (date.year() - 2000) << 9);
}

// Decimal, not bit fields: 21:00 packs as 2100.
quint16 packedTime(const QTime& time) { return quint16(time.hour() * 100 + time.minute()); }

namespace {

// A fixed pseudo-random stream, so that every run shows the same memory.
QByteArray firmwareImage(int size, const QByteArray& banner, quint32 seed) {
    // The banner leads the image, and each further byte is the high byte of a linear congruential
    // step, so one seed always gives the same bytes.
    QByteArray image = banner;
    quint32 x = seed;
    while (image.size() < size) {
        x = x * 1664525u + 1013904223u;
        image.append(char(x >> 24));
    }
    return image.left(size);
}

// Two figure characters per byte, the first in the high nibble: "3870" becomes 38 70. A trailing
// odd figure is dropped.
QByteArray bcd(const QByteArray& figures) {
    QByteArray out;
    for (qsizetype i = 0; i + 1 < figures.size(); i += 2)
        out.append(char((figures[i] - '0') << 4 | (figures[i + 1] - '0')));
    return out;
}

void putBe32(QByteArray& out, quint32 value) {
    putBe16(out, value >> 16);
    putBe16(out, value & 0xFFFF);
}

QByteArray record(QByteArray bytes) {
    // Zero-padded to kFmRecordBytes; longer input is cut to that length.
    bytes.append(QByteArray(kFmRecordBytes - bytes.size(), '\0'));
    return bytes.left(kFmRecordBytes);
}

QByteArray stamp(const QDateTime& when) {
    // Four bytes: the packed date, then the packed time, both big-endian.
    QByteArray out;
    putBe16(out, packedDate(when.date()));
    putBe16(out, packedTime(when.time()));
    return out;
}

QByteArray numbered(int type, int number) {
    QByteArray out;
    // Record type in the high nibble, then a 12-bit number: numbered(3, 300) gives 31 2C.
    out.append(char(type << 4 | ((number >> 8) & 0x0F)));
    out.append(char(number & 0xFF));
    return out;
}

QByteArray taxChange(int number, const QDateTime& when, const std::array<quint16, 4>& rates) {
    QByteArray r = numbered(1, number) + stamp(when);
    for (quint16 rate : rates) putBe16(r, rate);
    return record(r);
}

QByteArray reset(int number, const QDateTime& when, char kind) {
    return record(numbered(2, number) + stamp(when) + QByteArray(1, kind));
}

struct SampleArticle {
    const char* name;
    const char* barcode;
    int tax;
    int department;
    quint32 price;
};

}  // namespace

QByteArray defaultProgramMemory() {
    // Built on first use and kept, so each call returns the same bytes.
    static const QByteArray image = firmwareImage(kProgramBlocks * kBlockBytes, "FAV FISCAL REGISTER FW 3.07 2023-11-20", 0x5EED0001u);
    return image;
}

QByteArray defaultFmProgramMemory() {
    static const QByteArray image = firmwareImage(kFmProgramBlocks * kBlockBytes, "FM BLOCK FW 1.02", 0x5EED0002u);
    return image;
}

FavState sampleState() {
    FavState s;
    s.p1 = 120;
    s.p2 = 2400;
    s.wholesale = true;
    s.retail = true;
    s.ibo = "4200123456789";
    s.taxRates = {1700, 0, 700, 2500};

    // National letters travel as the device's seven-bit codes: [ Đ, \ Ć, ] Č,
    // ^ Š, _ Ž, { đ, | ć, } č, ~ š, 0x7F ž.
    const char* lines[kTextLines] = {"SAMOPOSLUGA ]ERGA", "TEL 033 123 456", "TRGOVINA ]ERGA DOO",
                                     "ULICA MAR^ALA 12", "ID 4200123456789", "HVALA NA POSJETI",
                                     "DOBRODO^LI", nullptr};
    // The null entry leaves the last line blank.
    for (int i = 0; i < kTextLines; ++i)
        s.textLines[size_t(i)] = lines[i] ? textField(lines[i], kShortTextBytes) : blankField(kShortTextBytes);

    // All departments start blank; only the first five get names and figures.
    for (auto& d : s.departments) d.name = blankField(kShortTextBytes);
    const struct { const char* name; int group; int tax; } departments[] = {
        {"PREHRANA", 1, 0}, {"PI]A", 2, 0}, {"MLIJE}NI PROIZVODI", 1, 2},
        {"MESO I PRERA[EVINE", 1, 0}, {"VO\\E I POVR\\E", 1, 2}};
    for (size_t i = 0; i < std::size(departments); ++i) {
        Department& d = s.departments[i];
        d.name = textField(departments[i].name, kShortTextBytes);
        d.group = quint8(departments[i].group);
        d.tax = quint8(departments[i].tax);
        d.articleTurnover = qint64(i + 1) * 152350;
        d.turnover = qint64(i + 1) * 198075;
    }

    for (auto& g : s.groups) g.name = blankField(kShortTextBytes);
    const char* groups[] = {"OP^TA GRUPA", "HRANA", "PI]A", "HIGIJENA"};
    for (size_t i = 0; i < std::size(groups); ++i) {
        s.groups[i].name = textField(groups[i], kShortTextBytes);
        s.groups[i].articles = quint16(10 * i + 3);
        s.groups[i].turnover = qint64(i) * 87655;
    }

    for (auto& o : s.operators) o.name = blankField(kShortTextBytes);
    const struct { const char* name; quint32 password; } operators[] = {
        {"ADMINISTRATOR", 1}, {"MARKO MARKOVI\\", 1234}, {"ANA [UKI\\", 4321}};
    for (size_t i = 0; i < std::size(operators); ++i) {
        Operator& o = s.operators[i];
        o.name = textField(operators[i].name, kShortTextBytes);
        o.password = operators[i].password;
        // The fourth total is the first minus the second.
        o.totals = {qint64(i + 1) * 250000, qint64(i) * 1050, 0, qint64(i + 1) * 250000 - qint64(i) * 1050};
    }

    const SampleArticle articles[] = {
        {"HLJEB BIJELI 500G", "3870000000011", 0, 1, 120},
        {"MLIJEKO 2.8% 1L", "3870000000028", 2, 3, 189},
        {"]OKOLADA MLIJE}NA 100G", "3870000000035", 0, 1, 255},
        {"^E\\ER KRISTAL 1KG", "3870000000042", 0, 1, 199},
        {"_VAKA\\E GUME VO\\NE", "3870000000059", 0, 1, 99},
        {"KAFA MLJEVENA 200G", "3870000000066", 0, 1, 450},
        {"SOK OD JABUKE 1L", "3870000000073", 0, 2, 235},
        {"PILE\\I FILE 1KG", "", 0, 4, 1190},
        {"]EVAPI 10 KOM", "", 0, 4, 650},
        {"SIR GAUDA 1KG", "3870000000110", 2, 3, 1499},
        {"[UVE} SA POVR\\EM", "3870000000127", 0, 1, 310},
        {"KRU^KE 1KG", "", 2, 5, 280},
    };
    // Articles take places 0 to 11 in list order.
    int number = 0;
    for (const auto& a : articles) {
        Article art;
        art.name = textField(a.name, kArticleNameBytes);
        // Barcodes are left-padded with zeros to 14 figures and packed into 7 bytes; an empty
        // barcode packs as seven zero bytes.
        art.barcode = bcd(QByteArray(a.barcode).rightJustified(14, '0'));
        art.tax = quint8(a.tax);
        // Departments are given from 1 here and stored from 0.
        art.department = quint8(a.department - 1);
        // For the first article, 120 becomes 12000; it has sold 3500, so its turnover is 3500 *
        // 12000 / 1000 = 42000.
        art.price = a.price * 100;
        art.quantity = (number + 5) * 10000;
        art.soldQuantity = (number + 1) * 3500;
        art.turnover = qint64(art.soldQuantity) * art.price / 1000;
        s.articles[number++] = art;
    }

    const struct { const char* ibk; const char* name; const char* seat; const char* line2; const char* line3; } customers[] = {
        {"4200000000011", "TRGOVINA ^UMA DOO", "SARAJEVO", "ZMAJA OD BOSNE 7", ""},
        {"4200000000028", "UGOSTITELJ MOST", "MOSTAR", "MARKA MARULI\\A 3", "2. SPRAT"},
        {"4200000000035", "PEKARA }ARDAK", "TUZLA", "TRG SLOBODE 1", ""},
        {"4200000000042", "HOTEL [ULBE", "BANJA LUKA", "KRAJI^KA 44", ""},
    };
    int customer = 0;
    for (const auto& c : customers) {
        Customer cu;
        cu.ibk = c.ibk;
        const char* texts[4] = {c.name, c.seat, c.line2, c.line3};
        for (int t = 0; t < 4; ++t)
            cu.texts[size_t(t)] = *texts[t] ? textField(texts[t], kShortTextBytes) : blankField(kShortTextBytes);
        s.customers[customer++] = cu;
    }

    // A logo of 24 lines: a frame with a diagonal band.
    for (int line = 0; line < 24; ++line) {
        QByteArray row(kLogoLineBytes, '\0');
        // The first and last rows are solid. Every row also sets bit 0 of its first byte and bit 7
        // of its last, and byte 1 + line draws the band, so rows need at least 25 bytes.
        if (line == 0 || line == 23) row.fill(char(0xFF));
        row[0] = char(quint8(row[0]) | 0x01);
        row[kLogoLineBytes - 1] = char(quint8(row[kLogoLineBytes - 1]) | 0x80);
        row[1 + line] = char(0xFF);
        s.logo.append(row);
    }

    // Fiscal memory: the header, then a few months of history.
    const QDateTime fiscalized(QDate(2024, 1, 15), QTime(9, 30));
    // The header is built field by field, then zero-padded so that the IBO, without its first
    // character, starts at byte 101.
    QByteArray header(2, '\0');
    header += QByteArray(2, '\0');
    header += "AB";
    header += bcd("123456");
    putBe32(header, 123456789);
    putBe16(header, 4200);
    header += stamp(fiscalized);
    putBe16(header, 1);
    for (quint16 rate : {quint16(1700), quint16(0), kRateUnset, kRateUnset}) putBe16(header, rate);
    header.append(QByteArray(101 - header.size(), '\0'));
    header += s.ibo.mid(1);
    s.fiscalMemory.append(record(header));
    // The first tax change follows the header, five minutes after it.
    s.fiscalMemory.append(taxChange(1, fiscalized.addSecs(300), {1700, 0, 700, kRateUnset}));

    qint64 grandTotal = 0;
    auto dailyReport = [&](int n) {
        // Report n is dated n - 1 days after the fiscalization day, at 21:00.
        const QDateTime when(fiscalized.date().addDays(n - 1), QTime(21, 0));
        // Reports 1, 5, 9 and so on have two wholesale receipts; the others have none.
        const int wholesale = n % 4 == 1 ? 2 : 0;
        QByteArray r = numbered(3, n) + stamp(when);
        putBe16(r, quint32(40 + n));          // retail receipts
        putBe16(r, quint32(n % 3));           // retail refunds
        putBe16(r, quint32(wholesale));       // wholesale receipts
        putBe16(r, 0);                        // wholesale refunds
        putBe16(r, quint32(100 + 3 * n));
        putBe16(r, quint32(n % 3));
        putBe16(r, quint32(100 + 3 * n + 42));
        putBe16(r, quint32(n));
        qint64 dayTotal = 0;
        for (int block = 0; block < 4; ++block)
            for (int tax = 0; tax < 4; ++tax) {
                // Block 1 holds (n % 3) * 1050 for each tax; the other blocks use the formula,
                // with zero for tax 3. For n = 1, block 0 gives 13701, 19201, 24701 and 0.
                const qint64 amount = block == 1 ? (n % 3) * 1050 : (tax == 3 ? 0 : (n * 137 + tax * 55) * 100 + n);
                // Only block 0 feeds the day total and through it the running grand total; for n =
                // 1 that is 57603.
                if (block == 0) dayTotal += amount;
                r += amountBytes(amount);
            }
        grandTotal += dayTotal;
        r += amountBytes(grandTotal);
        r += amountBytes((n % 3) * 1050);
        s.fiscalMemory.append(record(r));
        if (wholesale) {
            // A wholesale day adds two entries under report n: customer n / 4 % 4 with tax 0, and
            // the next customer with tax 2, so n = 5 gives customers 1 and 2. Their amounts also
            // raise those customers' own turnover.
            QList<CustomerEntry> entries{{quint16(n / 4 % 4), 0, qint64(n) * 1250 + 50},
                                         {quint16((n / 4 + 1) % 4), 2, qint64(n) * 730}};
            for (const auto& e : entries) s.customers[e.customer].turnover[e.tax] += e.amount;
            s.customerTurnover[n] = entries;
        }
    };
    // Report numbers run on without a break while a reset, service records and a tax change are
    // placed between them, so a report's number is not its record index.
    for (int n = 1; n <= 12; ++n) dailyReport(n);
    s.fiscalMemory.append(reset(1, fiscalized.addDays(12).addSecs(3600), char(0x90)));
    for (int n = 13; n <= 20; ++n) dailyReport(n);
    auto service = [&](int n, const QDateTime& when, char kind) {
        // Type-4 record: the number, the service stamp, then stamps 30 and 10 minutes before it,
        // then a kind byte.
        QByteArray r = numbered(4, n) + stamp(when) + stamp(when.addSecs(-1800)) + stamp(when.addSecs(-600));
        r.append(kind);
        s.fiscalMemory.append(record(r));
    };
    service(1, fiscalized.addDays(20), char(0x91));
    s.fiscalMemory.append(taxChange(2, fiscalized.addDays(20).addSecs(900), {1700, 0, 700, 2500}));
    for (int n = 21; n <= 32; ++n) dailyReport(n);
    service(2, fiscalized.addDays(33), char(0x80));

    // Service book: one line per intervention.
    for (int i = 0; i < 6; ++i) {
        // Six entries a week apart, each holding a stamp, a byte counting up from 0x80, a zero
        // byte and a six-byte BCD number ending in the entry's index.
        QByteArray r = stamp(fiscalized.addDays(i * 7));
        r.append(char(0x80 + i));
        r.append('\0');
        r += bcd(QByteArray("12345678901").append(char('0' + i)));
        s.electronicBook.append(r);
    }

    // Both images come from the cached builders above.
    s.programMemory = defaultProgramMemory();
    s.fmProgramMemory = defaultFmProgramMemory();
    return s;
}

}  // namespace kovra::emu::fav
