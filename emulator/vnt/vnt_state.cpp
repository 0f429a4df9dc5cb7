#include "vnt/vnt_state.h"

#include <QJsonArray>
#include <QJsonValue>
#include <cctype>
#include <stdexcept>

namespace kovra::emu::vnt {

namespace {

// Device code → letter of the local alphabet.
constexpr struct { quint8 code; char16_t letter; } kLetters[] = {
    {0x86, u'Š'}, {0x87, u'Ž'}, {0x96, u'š'}, {0x97, u'ž'}, {0x82, u'Ć'},
    {0x84, u'Č'}, {0x85, u'Đ'}, {0x92, u'ć'}, {0x94, u'č'}, {0x95, u'đ'},
};
constexpr char kTaxLetters[] = "AEJK";

[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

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

QByteArray text(const QJsonObject& o, const char* key, int maxBytes) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return {};
    if (!v.isString()) fail(QStringLiteral("state: \"%1\" must be a text").arg(QLatin1String(key)));
    QByteArray b = deviceBytes(v.toString(), key);
    // A control byte in a stored text would end or restart the answer frame.
    for (char c : b)
        if (quint8(c) < 0x20 || c == 0x7F)
            fail(QStringLiteral("state: \"%1\" holds a control character").arg(QLatin1String(key)));
    if (b.size() > maxBytes)
        fail(QStringLiteral("state: \"%1\" is longer than %2 characters").arg(QLatin1String(key)).arg(maxBytes));
    return b;
}

QByteArray hexField(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return {};
    const QByteArray raw = v.toString().toLatin1();
    for (char c : raw)
        if (!std::isxdigit(quint8(c)) || raw.size() % 2)
            fail(QStringLiteral("state: \"%1\" must be hexadecimal figures").arg(QLatin1String(key)));
    return QByteArray::fromHex(raw);
}

int taxIndex(const QJsonObject& o) {
    const QString t = o.value(QLatin1String("tax")).toString(QStringLiteral("A"));
    const int i = t.size() == 1 ? int(QByteArray(kTaxLetters).indexOf(char(t[0].unicode()))) : -1;
    if (i < 0) fail(QStringLiteral("state: tax letter \"%1\" is not A, E, J or K").arg(t));
    return i;
}

QString taxLetter(int i) { return QString(QLatin1Char(kTaxLetters[i & 3])); }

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

bool isTextLine(int line) {
    return (line >= 40 && line <= 47) || (line >= 60 && line <= 64) || (line >= 600 && line <= 609);
}

QString deviceText(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const quint8 b = quint8(c);
        QChar ch = QChar(b);
        for (const auto& l : kLetters)
            if (l.code == b) ch = QChar(l.letter);
        out.append(ch);
    }
    return out;
}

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

QJsonObject VntState::toJson() const {
    QJsonObject j;
    QJsonArray arts;
    for (const Article& a : articles) {
        arts.append(QJsonObject{{"number", a.number}, {"name", deviceText(a.name)},
                                {"barcode", deviceText(a.barcode)}, {"group", a.group},
                                {"tax", taxLetter(a.tax)}, {"priceCents", a.priceCents},
                                {"soldMilli", a.soldMilli}, {"valueCents", a.valueCents},
                                {"stockMilli", a.stockMilli},
                                {"programmed", deviceText(a.programmed)}});
    }
    j.insert("articles", arts);
    QJsonArray deps;
    for (const Department& d : departments)
        deps.append(QJsonObject{{"name", deviceText(d.name)}, {"tax", taxLetter(d.tax)},
                                {"dailyQtyMilli", d.dailyQtyMilli}, {"dailyValueCents", d.dailyValueCents},
                                {"periodQtyMilli", d.periodQtyMilli}, {"periodValueCents", d.periodValueCents},
                                {"linkedArticle", d.linkedArticle}});
    j.insert("departments", deps);
    QJsonArray ops;
    for (const Operator& o : operators)
        ops.append(QJsonObject{{"name", deviceText(o.name)}, {"password", o.password},
                               {"receipts", o.receipts}, {"sales", o.sales}, {"salesCents", o.salesCents},
                               {"discounts", o.discounts}, {"discountCents", o.discountCents},
                               {"purchases", o.purchases}, {"purchaseCents", o.purchaseCents},
                               {"corrections", o.corrections}, {"correctionCents", o.correctionCents},
                               {"refunds", o.refunds}, {"refundCents", o.refundCents}});
    j.insert("operators", ops);
    QJsonArray custs;
    for (const Customer& c : customers)
        custs.append(QJsonObject{{"ibk", deviceText(c.ibk)}, {"name", deviceText(c.name)},
                                 {"address1", deviceText(c.address[0])}, {"address2", deviceText(c.address[1])},
                                 {"address3", deviceText(c.address[2])}, {"address4", deviceText(c.address[3])}});
    j.insert("customers", custs);
    QJsonArray rates;
    for (int r : taxRates) rates.append(r);
    j.insert("taxRatesHundredths", rates);
    QJsonObject lines;
    for (auto it = textLines.begin(); it != textLines.end(); ++it)
        lines.insert(QString::number(it.key()), deviceText(it.value()));
    j.insert("textLines", lines);
    QJsonObject params;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        params.insert(QString::number(it.key()), deviceText(it.value()));
    j.insert("parameters", params);
    QJsonArray logoLines;
    for (const QByteArray& l : logo) logoLines.append(QString::fromLatin1(l.toHex().toUpper()));
    j.insert("logo", QJsonObject{{"width", logoWidth}, {"height", logoHeight}, {"lines", logoLines}});
    j.insert("ibsa", deviceText(ibsa));
    j.insert("ibo", deviceText(ibo));
    j.insert("ipo", deviceText(ipo));
    j.insert("tradeMode", int(tradeMode));
    j.insert("serialNo", deviceText(serialNo));
    j.insert("fiscalNo", deviceText(fiscalNo));
    j.insert("version", deviceText(version));
    j.insert("clockOffsetSecs", clockOffsetSecs);
    QJsonArray fm;
    for (const FiscalRecord& r : fiscalRecords)
        fm.append(QJsonObject{{"type", r.type}, {"bytes", QString::fromLatin1(r.body.toHex().toUpper())}});
    j.insert("fiscalRecords", fm);
    j.insert("fiscalPreamble", QString::fromLatin1(fiscalPreamble.toHex().toUpper()));
    // The program image is mostly erased flash: compressed it stays small.
    j.insert("programImage", QString::fromLatin1(qCompress(programImage, 9).toBase64()));
    return j;
}

VntState VntState::fromJson(const QJsonObject& j) {
    VntState s = sample();  // what the file leaves out keeps its sample value
    if (j.contains("articles")) {
        s.articles.clear();
        for (const QJsonValue& v : array(j, "articles")) {
            const QJsonObject o = object(v, "articles");
            Article a;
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
    if (j.contains("departments")) {
        const QJsonArray deps = array(j, "departments");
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
    if (j.contains("operators")) {
        const QJsonArray ops = array(j, "operators");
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
    if (j.contains("customers")) {
        s.customers.clear();
        for (const QJsonValue& v : array(j, "customers")) {
            const QJsonObject o = object(v, "customers");
            Customer c;
            c.ibk = text(o, "ibk", 13);
            if (c.ibk.size() != 13) fail(QStringLiteral("state: a customer's \"ibk\" must have 13 characters"));
            c.name = text(o, "name", 18);
            c.address = {text(o, "address1", 18), text(o, "address2", 18), text(o, "address3", 18),
                         text(o, "address4", 18)};
            s.customers.append(c);
        }
        if (s.customers.size() > kCustomers) fail(QStringLiteral("state: more than 1000 customers"));
    }
    if (j.contains("taxRatesHundredths")) {
        const QJsonArray rates = array(j, "taxRatesHundredths");
        if (rates.size() != 4) fail(QStringLiteral("state: \"taxRatesHundredths\" must hold four rates"));
        for (int i = 0; i < 4; ++i) {
            const double d = rates[i].toDouble(-2);
            if (d != double(int(d)) || d < -1 || d > 9999)
                fail(QStringLiteral("state: a tax rate must be -1 or 0 to 9999 hundredths"));
            s.taxRates[i] = int(d);
        }
    }
    if (j.contains("textLines")) {
        s.textLines.clear();
        const QJsonObject lines = j.value("textLines").toObject();
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            bool ok = false;
            const int n = it.key().toInt(&ok);
            if (!ok || !isTextLine(n)) fail(QStringLiteral("state: there is no text line %1").arg(it.key()));
            QJsonObject one{{"t", it.value()}};
            s.textLines.insert(n, text(one, "t", 48));
        }
    }
    if (j.contains("parameters")) {
        s.parameters.clear();
        const QJsonObject params = j.value("parameters").toObject();
        for (auto it = params.begin(); it != params.end(); ++it) {
            bool ok = false;
            const int n = it.key().toInt(&ok);
            if (!ok || n < 1 || n > kParameters) fail(QStringLiteral("state: there is no parameter %1").arg(it.key()));
            QJsonObject one{{"v", it.value()}};
            s.parameters.insert(n, text(one, "v", 40));
        }
    }
    if (j.contains("logo")) {
        const QJsonObject l = j.value("logo").toObject();
        s.logoWidth = int(integer(l, "width", 8, 320, 288)) / 8 * 8;
        s.logoHeight = int(integer(l, "height", 1, 255, 96));
        s.logo.clear();
        for (const QJsonValue& v : l.value("lines").toArray()) {
            QJsonObject one{{"l", v}};
            s.logo.append(hexField(one, "l").leftJustified(s.logoWidth / 8, 0, true));
        }
        while (s.logo.size() < s.logoHeight) s.logo.append(QByteArray(s.logoWidth / 8, 0));
        s.logo = s.logo.mid(0, s.logoHeight);
    }
    if (j.contains("ibsa")) {
        s.ibsa = text(j, "ibsa", 16);
        if (!s.ibsa.isEmpty() && s.ibsa.size() != 16) fail(QStringLiteral("state: \"ibsa\" must be empty or 16 figures"));
    }
    if (j.contains("ibo")) s.ibo = text(j, "ibo", 13);
    if (j.contains("ipo")) s.ipo = text(j, "ipo", 12);
    if (j.contains("tradeMode")) s.tradeMode = quint8(integer(j, "tradeMode", 0x20, 0xFF));
    if (j.contains("serialNo")) s.serialNo = text(j, "serialNo", 12);
    if (j.contains("fiscalNo")) s.fiscalNo = text(j, "fiscalNo", 12);
    if (j.contains("version")) s.version = text(j, "version", 12);
    s.clockOffsetSecs = integer(j, "clockOffsetSecs", -4000000000LL, 4000000000LL, s.clockOffsetSecs);
    if (j.contains("fiscalRecords")) {
        s.fiscalRecords.clear();
        for (const QJsonValue& v : array(j, "fiscalRecords")) {
            const QJsonObject o = object(v, "fiscalRecords");
            FiscalRecord r;
            r.type = int(integer(o, "type", 0, 254));
            r.body = hexField(o, "bytes");
            if (r.body.size() > 253) fail(QStringLiteral("state: a fiscal record is longer than 253 bytes"));
            s.fiscalRecords.append(r);
        }
    }
    if (j.contains("fiscalPreamble")) s.fiscalPreamble = hexField(j, "fiscalPreamble").leftJustified(16, char(0xFF), true);
    if (j.contains("programImage")) {
        const QByteArray packed = QByteArray::fromBase64(j.value("programImage").toString().toLatin1());
        QByteArray image = qUncompress(packed);
        if (image.size() != kProgramSize) fail(QStringLiteral("state: \"programImage\" is not a 512 KiB image"));
        s.programImage = image;
    }
    return s;
}

}  // namespace kovra::emu::vnt
