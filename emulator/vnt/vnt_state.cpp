/*
 * Converts a VntState to and from a JSON state file, and maps between the device's one-byte text
 * coding and Unicode. toJson writes every store: texts through deviceText, byte blocks as
 * upper-case hex, and the program image compressed and base64 coded. fromJson starts from sample()
 * and replaces only the stores the file names. It checks each value against the device's limits
 * through the small readers in the anonymous namespace, which throw std::runtime_error through
 * fail() at the first value that does not fit. deviceBytes undoes deviceText, byte for byte, for
 * any text toJson wrote.
 */
#include "vnt/vnt_state.h"

#include <QJsonArray>
#include <QJsonValue>
#include <cctype>
#include <stdexcept>

namespace kovra::emu::vnt {

using namespace Qt::StringLiterals;

namespace {

// Device code → letter of the local alphabet.
constexpr struct { quint8 code; char16_t letter; } kLetters[] = {
    {0x86, u'Š'}, {0x87, u'Ž'}, {0x96, u'š'}, {0x97, u'ž'}, {0x82, u'Ć'},
    {0x84, u'Č'}, {0x85, u'Đ'}, {0x92, u'ć'}, {0x94, u'č'}, {0x95, u'đ'},
};
// Index 0..3 is the tax letter A, E, J, K, the same order Article::tax and Department::tax use.
constexpr char kTaxLetters[] = "AEJK";

// Every reader below reports a bad value through this, so fromJson stops at the first field that
// does not fit and returns no state at all.
[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

// Reads a whole number in [low, high]; a missing key yields fallback, which is not range-checked.
// JSON numbers arrive as doubles, so 12.5 or the text "12" fails, while 1e3 is read as 1000.
qint64 integer(const QJsonObject& o, const char* key, qint64 low, qint64 high,
               qint64 fallback = 0) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return fallback;
    if (!v.isDouble()) fail(QStringLiteral("state: \"%1\" must be a number").arg(QLatin1String(key)));
    const double d = v.toDouble();
    if (d != double(qint64(d)) || d < double(low) || d > double(high))
        fail(QStringLiteral("state: \"%1\" must be a whole number from %2 to %3")
                 .arg(QLatin1String(key)).arg(low).arg(high));
    return qint64(d);
}

// A missing key gives empty bytes, not the sample's value. The text goes through deviceBytes
// first, so a character the device cannot show fails there under this key's name.
QByteArray text(const QJsonObject& o, const char* key, int maxBytes) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return {};
    if (!v.isString()) fail(QStringLiteral("state: \"%1\" must be a text").arg(QLatin1String(key)));
    QByteArray b = deviceBytes(v.toString(), key);
    // A control byte in a stored text would end or restart the answer frame.
    for (char c : b)
        if (quint8(c) < 0x20 || c == 0x7F)
            fail(QStringLiteral("state: \"%1\" holds a control character").arg(QLatin1String(key)));
    // Checked after conversion; since each character becomes one byte, the limit counts characters
    // as typed.
    if (b.size() > maxBytes)
        fail(QStringLiteral("state: \"%1\" is longer than %2 characters").arg(QLatin1String(key)).arg(maxBytes));
    return b;
}

// Decodes an even-length string of hex figures. A missing key gives empty bytes, a non-text value
// reads as an empty string, and an empty string passes because the loop has nothing to check.
QByteArray hexField(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return {};
    const QByteArray raw = v.toString().toLatin1();
    for (char c : raw)
        if (!std::isxdigit(quint8(c)) || raw.size() % 2)
            fail(QStringLiteral("state: \"%1\" must be hexadecimal figures").arg(QLatin1String(key)));
    return QByteArray::fromHex(raw);
}

// A missing tax means A; anything but exactly one of the four upper-case letters fails, so "a" or
// "AE" is rejected.
int taxIndex(const QJsonObject& o) {
    const QString t = o.value(QLatin1String("tax")).toString(QStringLiteral("A"));
    const int i = t.size() == 1 ? int(QByteArray(kTaxLetters).indexOf(char(t[0].unicode()))) : -1;
    if (i < 0) fail(QStringLiteral("state: tax letter \"%1\" is not A, E, J or K").arg(t));
    return i;
}

// Masks with 3 so any int picks one of the four letters.
QString taxLetter(int i) { return QString(QLatin1Char(kTaxLetters[i & 3])); }

// A missing key gives an empty list, so the loops over it run zero times; any present value that
// is not a list fails.
QJsonArray array(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isUndefined() && !v.isArray())
        fail(QStringLiteral("state: \"%1\" must be a list").arg(QLatin1String(key)));
    return v.toArray();
}

QJsonObject object(const QJsonValue& v, const char* list) {
    if (!v.isObject()) fail(QStringLiteral("state: every entry of \"%1\" must be an object").arg(QLatin1String(list)));
    return v.toObject();
}

}  // namespace

// The device's text line numbers: 40-47, 60-64 and 600-609, 23 lines in all.
bool isTextLine(int line) {
    return (line >= 40 && line <= 47) || (line >= 60 && line <= 64) || (line >= 600 && line <= 609);
}

// Each byte becomes the character of the same value unless the device table names a national
// letter for it, so 0x86 shows as Š and 0x41 as A.
QString deviceText(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const quint8 b = quint8(c);
        QChar ch = QChar(char16_t(b));
        for (const auto& l : kLetters)
            if (l.code == b) ch = QChar(l.letter);
        out.append(ch);
    }
    return out;
}

// A national letter maps to its device code, any other character up to U+00FF maps to the byte of
// its value, and anything beyond fails, naming field. One character always gives one byte, so the
// output is as long as the input.
QByteArray deviceBytes(const QString& text, const char* field) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        int code = -1;
        for (const auto& l : kLetters)
            if (l.letter == ch.unicode()) code = l.code;
        if (code < 0 && ch.unicode() <= 0xFF) code = ch.unicode();
        if (code < 0)
            fail(QStringLiteral("state: \"%1\" holds the character %2, which the device cannot show")
                     .arg(QLatin1String(field), QString(ch)));
        out.append(char(code));
    }
    return out;
}

// Writes every store whole, defaults included; articles come out in number order because QMap
// iterates by key.
QJsonObject VntState::toJson() const {
    QJsonObject j;
    QJsonArray arts;
    for (const Article& a : articles) {
        // Tax is written as its letter and each device text through deviceText, the forms taxIndex
        // and text() read back.
        arts.append(QJsonObject{{u"number"_s, a.number}, {u"name"_s, deviceText(a.name)},
                                {u"barcode"_s, deviceText(a.barcode)}, {u"group"_s, a.group},
                                {u"tax"_s, taxLetter(a.tax)}, {u"priceCents"_s, a.priceCents},
                                {u"soldMilli"_s, a.soldMilli}, {u"valueCents"_s, a.valueCents},
                                {u"stockMilli"_s, a.stockMilli},
                                {u"programmed"_s, deviceText(a.programmed)}});
    }
    j.insert(u"articles"_s, arts);
    QJsonArray deps;
    for (const Department& d : departments)
        deps.append(QJsonObject{{u"name"_s, deviceText(d.name)}, {u"tax"_s, taxLetter(d.tax)},
                                {u"dailyQtyMilli"_s, d.dailyQtyMilli}, {u"dailyValueCents"_s, d.dailyValueCents},
                                {u"periodQtyMilli"_s, d.periodQtyMilli}, {u"periodValueCents"_s, d.periodValueCents},
                                {u"linkedArticle"_s, d.linkedArticle}});
    j.insert(u"departments"_s, deps);
    QJsonArray ops;
    for (const Operator& o : operators)
        ops.append(QJsonObject{{u"name"_s, deviceText(o.name)}, {u"password"_s, o.password},
                               {u"receipts"_s, o.receipts}, {u"sales"_s, o.sales}, {u"salesCents"_s, o.salesCents},
                               {u"discounts"_s, o.discounts}, {u"discountCents"_s, o.discountCents},
                               {u"purchases"_s, o.purchases}, {u"purchaseCents"_s, o.purchaseCents},
                               {u"corrections"_s, o.corrections}, {u"correctionCents"_s, o.correctionCents},
                               {u"refunds"_s, o.refunds}, {u"refundCents"_s, o.refundCents}});
    j.insert(u"operators"_s, ops);
    QJsonArray custs;
    for (const Customer& c : customers)
        custs.append(QJsonObject{{u"ibk"_s, deviceText(c.ibk)}, {u"name"_s, deviceText(c.name)},
                                 {u"address1"_s, deviceText(c.address[0])}, {u"address2"_s, deviceText(c.address[1])},
                                 {u"address3"_s, deviceText(c.address[2])}, {u"address4"_s, deviceText(c.address[3])}});
    j.insert(u"customers"_s, custs);
    QJsonArray rates;
    // Always four entries, as fromJson requires; -1 marks an unset rate.
    for (int r : taxRates) rates.append(r);
    j.insert(u"taxRatesHundredths"_s, rates);
    QJsonObject lines;
    // JSON keys must be text, so line and parameter numbers become decimal strings that fromJson
    // parses back with toInt.
    for (auto it = textLines.begin(); it != textLines.end(); ++it)
        lines.insert(QString::number(it.key()), deviceText(it.value()));
    j.insert(u"textLines"_s, lines);
    QJsonObject params;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        params.insert(QString::number(it.key()), deviceText(it.value()));
    j.insert(u"parameters"_s, params);
    QJsonArray logoLines;
    // One hex string per logo line, logoWidth / 8 bytes each.
    for (const QByteArray& l : logo) logoLines.append(QString::fromLatin1(l.toHex().toUpper()));
    j.insert(u"logo"_s, QJsonObject{{u"width"_s, logoWidth}, {u"height"_s, logoHeight}, {u"lines"_s, logoLines}});
    j.insert(u"ibsa"_s, deviceText(ibsa));
    j.insert(u"ibo"_s, deviceText(ibo));
    j.insert(u"ipo"_s, deviceText(ipo));
    j.insert(u"tradeMode"_s, int(tradeMode));
    j.insert(u"serialNo"_s, deviceText(serialNo));
    j.insert(u"fiscalNo"_s, deviceText(fiscalNo));
    j.insert(u"version"_s, deviceText(version));
    j.insert(u"clockOffsetSecs"_s, clockOffsetSecs);
    QJsonArray fm;
    for (const FiscalRecord& r : fiscalRecords)
        fm.append(QJsonObject{{u"type"_s, r.type}, {u"bytes"_s, QString::fromLatin1(r.body.toHex().toUpper())}});
    j.insert(u"fiscalRecords"_s, fm);
    // Written as stored; fromJson pads or cuts it to 16 bytes on load.
    j.insert(u"fiscalPreamble"_s, QString::fromLatin1(fiscalPreamble.toHex().toUpper()));
    // The program image is mostly erased flash: compressed it stays small.
    j.insert(u"programImage"_s, QString::fromLatin1(qCompress(programImage, 9).toBase64()));
    return j;
}

// Each store is read only when its key is present. Articles, customers, fiscal records, text lines
// and parameters replace the sample entirely. The fixed-size departments and operators arrays must
// be given whole.
VntState VntState::fromJson(const QJsonObject& j) {
    VntState s = sample();  // what the file leaves out keeps its sample value
    if (j.contains(u"articles"_s)) {
        s.articles.clear();
        for (const QJsonValue& v : array(j, "articles")) {
            const QJsonObject o = object(v, "articles");
            Article a;
            // Article numbers 0 to 7099; a second entry with the same number replaces the first in
            // the map.
            a.number = int(integer(o, "number", 0, kArticlePlaces - 1));
            a.name = text(o, "name", 18);
            a.barcode = text(o, "barcode", 13);
            a.group = int(integer(o, "group", 0, 99));
            a.tax = taxIndex(o);
            a.priceCents = integer(o, "priceCents", 0, 99999999999LL);
            a.soldMilli = integer(o, "soldMilli", -9999999999LL, 9999999999LL);
            a.valueCents = integer(o, "valueCents", -9999999999LL, 9999999999LL);
            a.stockMilli = integer(o, "stockMilli", -999999999LL, 999999999LL);
            a.programmed = text(o, "programmed", 8);
            s.articles.insert(a.number, a);
        }
    }
    if (j.contains(u"departments"_s)) {
        const QJsonArray deps = array(j, "departments");
        // Exactly kDepartments entries, in department order: entry i fills department i + 1.
        if (deps.size() != kDepartments) fail(QStringLiteral("state: \"departments\" must list 50 departments"));
        for (int i = 0; i < kDepartments; ++i) {
            const QJsonObject o = object(deps[i], "departments");
            Department& d = s.departments[i];
            d.name = text(o, "name", 18);
            d.tax = taxIndex(o);
            d.dailyQtyMilli = integer(o, "dailyQtyMilli", 0, 999999999999LL);
            d.dailyValueCents = integer(o, "dailyValueCents", 0, 999999999999LL);
            d.periodQtyMilli = integer(o, "periodQtyMilli", 0, 999999999999LL);
            d.periodValueCents = integer(o, "periodValueCents", 0, 999999999999LL);
            d.linkedArticle = int(integer(o, "linkedArticle", 0, 9999));
        }
    }
    if (j.contains(u"operators"_s)) {
        const QJsonArray ops = array(j, "operators");
        // Same rule as departments: all kOperators entries, entry i filling operator i + 1.
        if (ops.size() != kOperators) fail(QStringLiteral("state: \"operators\" must list 20 operators"));
        for (int i = 0; i < kOperators; ++i) {
            const QJsonObject o = object(ops[i], "operators");
            Operator& p = s.operators[i];
            p.name = text(o, "name", 18);
            p.password = integer(o, "password", 0, 999999);
            p.receipts = int(integer(o, "receipts", 0, 999999));
            p.sales = int(integer(o, "sales", 0, 999999));
            p.salesCents = integer(o, "salesCents", 0, 99999999999LL);
            p.discounts = int(integer(o, "discounts", 0, 999999));
            p.discountCents = integer(o, "discountCents", 0, 99999999999LL);
            p.purchases = int(integer(o, "purchases", 0, 999999));
            p.purchaseCents = integer(o, "purchaseCents", 0, 99999999999LL);
            p.corrections = int(integer(o, "corrections", 0, 999999));
            p.correctionCents = integer(o, "correctionCents", 0, 99999999999LL);
            p.refunds = int(integer(o, "refunds", 0, 999999));
            p.refundCents = integer(o, "refundCents", 0, 99999999999LL);
        }
    }
    if (j.contains(u"customers"_s)) {
        s.customers.clear();
        for (const QJsonValue& v : array(j, "customers")) {
            const QJsonObject o = object(v, "customers");
            Customer c;
            c.ibk = text(o, "ibk", 13);
            // text() only caps the length, so the exact 13 is checked here; a missing ibk gives
            // empty bytes and fails too.
            if (c.ibk.size() != 13) fail(QStringLiteral("state: a customer's \"ibk\" must have 13 characters"));
            c.name = text(o, "name", 18);
            c.address = {text(o, "address1", 18), text(o, "address2", 18), text(o, "address3", 18),
                         text(o, "address4", 18)};
            s.customers.append(c);
        }
        // Counted after the loop, so a list of 1001 customers is read in full before it fails.
        if (s.customers.size() > kCustomers) fail(QStringLiteral("state: more than 1000 customers"));
    }
    if (j.contains(u"taxRatesHundredths"_s)) {
        const QJsonArray rates = array(j, "taxRatesHundredths");
        if (rates.size() != 4) fail(QStringLiteral("state: \"taxRatesHundredths\" must hold four rates"));
        for (int i = 0; i < 4; ++i) {
            // A non-number reads as -2 and so fails the range check; 1700 stands for 17.00%.
            const double d = rates[i].toDouble(-2);
            if (d != double(int(d)) || d < -1 || d > 9999)
                fail(QStringLiteral("state: a tax rate must be -1 or 0 to 9999 hundredths"));
            s.taxRates[i] = int(d);
        }
    }
    if (j.contains(u"textLines"_s)) {
        s.textLines.clear();
        // A value that is not an object reads as an empty object, which leaves no text lines at
        // all.
        const QJsonObject lines = j.value(u"textLines"_s).toObject();
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            bool ok = false;
            const int n = it.key().toInt(&ok);
            if (!ok || !isTextLine(n)) fail(QStringLiteral("state: there is no text line %1").arg(it.key()));
            // Wraps the value in a one-key object so text() applies its checks; "t" is the name an
            // error message would show.
            QJsonObject one{{u"t"_s, it.value()}};
            s.textLines.insert(n, text(one, "t", 48));
        }
    }
    if (j.contains(u"parameters"_s)) {
        s.parameters.clear();
        const QJsonObject params = j.value(u"parameters"_s).toObject();
        for (auto it = params.begin(); it != params.end(); ++it) {
            bool ok = false;
            const int n = it.key().toInt(&ok);
            if (!ok || n < 1 || n > kParameters) fail(QStringLiteral("state: there is no parameter %1").arg(it.key()));
            QJsonObject one{{u"v"_s, it.value()}};
            s.parameters.insert(n, text(one, "v", 40));
        }
    }
    if (j.contains(u"logo"_s)) {
        const QJsonObject l = j.value(u"logo"_s).toObject();
        // A missing width gives 288 and a missing height 96; the width is cut down to whole bytes,
        // so 300 dots become 296, or 37 bytes a line.
        s.logoWidth = int(integer(l, "width", 8, 320, 288)) / 8 * 8;
        s.logoHeight = int(integer(l, "height", 1, 255, 96));
        s.logo.clear();
        for (const QJsonValue& v : l.value(u"lines"_s).toArray()) {
            QJsonObject one{{u"l"_s, v}};
            // Each line is padded with zero bytes or cut to exactly logoWidth / 8 bytes.
            s.logo.append(hexField(one, "l").leftJustified(s.logoWidth / 8, 0, true));
        }
        while (s.logo.size() < s.logoHeight) s.logo.append(QByteArray(s.logoWidth / 8, 0));
        s.logo = s.logo.mid(0, s.logoHeight);
    }
    if (j.contains(u"ibsa"_s)) {
        s.ibsa = text(j, "ibsa", 16);
        // Empty is allowed; any other value must be exactly 16 characters.
        if (!s.ibsa.isEmpty() && s.ibsa.size() != 16) fail(QStringLiteral("state: \"ibsa\" must be empty or 16 figures"));
    }
    if (j.contains(u"ibo"_s)) s.ibo = text(j, "ibo", 13);
    if (j.contains(u"ipo"_s)) s.ipo = text(j, "ipo", 12);
    if (j.contains(u"tradeMode"_s)) s.tradeMode = quint8(integer(j, "tradeMode", 0x20, 0xFF));
    if (j.contains(u"serialNo"_s)) s.serialNo = text(j, "serialNo", 12);
    if (j.contains(u"fiscalNo"_s)) s.fiscalNo = text(j, "fiscalNo", 12);
    if (j.contains(u"version"_s)) s.version = text(j, "version", 12);
    // Read on every load with the current value as fallback, so a file without the key keeps the
    // sample's offset.
    s.clockOffsetSecs = integer(j, "clockOffsetSecs", -4000000000LL, 4000000000LL, s.clockOffsetSecs);
    if (j.contains(u"fiscalRecords"_s)) {
        s.fiscalRecords.clear();
        for (const QJsonValue& v : array(j, "fiscalRecords")) {
            const QJsonObject o = object(v, "fiscalRecords");
            FiscalRecord r;
            r.type = int(integer(o, "type", 0, 254));
            r.body = hexField(o, "bytes");
            // Bodies up to 253 bytes are accepted; types run from 0 to 254.
            if (r.body.size() > 253) fail(QStringLiteral("state: a fiscal record is longer than 253 bytes"));
            s.fiscalRecords.append(r);
        }
    }
    // Padded with 0xFF or cut so the preamble is always 16 bytes.
    if (j.contains(u"fiscalPreamble"_s)) s.fiscalPreamble = hexField(j, "fiscalPreamble").leftJustified(16, char(0xFF), true);
    if (j.contains(u"programImage"_s)) {
        // Text that is not valid compressed data decompresses to an empty array and then fails the
        // size check, as does an image of any length but kProgramSize.
        const QByteArray packed = QByteArray::fromBase64(j.value(u"programImage"_s).toString().toLatin1());
        QByteArray image = qUncompress(packed);
        if (image.size() != kProgramSize) fail(QStringLiteral("state: \"programImage\" is not a 512 KiB image"));
        s.programImage = image;
    }
    return s;
}

}  // namespace kovra::emu::vnt
