/*
 * Converts a FavState to a JSON object and back, for saving and loading the emulated device.
 * stateToJson writes numbered lists holding only entries in use, texts as Latin-1 strings or null,
 * byte records as uppercase hex, and firmware images as Base64 only when they differ from the
 * built-in ones. stateFromJson starts from a default FavState and reads each section through a
 * Reader that checks type, range, width and repetition. It throws std::runtime_error naming the
 * dotted path of the first bad value. Absent keys fall back to defaults, so a partial state still
 * loads.
 */
#include "fav_state_json.h"

#include <QJsonArray>
#include <QJsonValue>
#include <cmath>
#include <set>
#include <stdexcept>

namespace kovra::emu::fav {

namespace {

// What a five-byte amount can carry: a 32-bit whole part.
constexpr qint64 kAmountLimit = qint64(INT32_MAX) * 100;

// Every error leaves through here; the message joins the path and the problem, e.g. "FAV state,
// state.groups[1].name: a text is required".
[[noreturn]] void fail(const QString& where, const QString& what) {
    throw std::runtime_error(QStringLiteral("FAV state, %1: %2").arg(where, what).toStdString());
}

// A field of all 0xFF becomes JSON null; anything else is written whole, padding included, one
// character per byte.
QJsonValue text(const QByteArray& field) {
    if (!fieldInUse(field)) return QJsonValue(QJsonValue::Null);
    return QString::fromLatin1(field);
}

// Each byte row becomes uppercase hex, two figures per byte, the form Reader::hex reads back.
QJsonArray hexList(const QList<QByteArray>& rows) {
    QJsonArray out;
    for (const QByteArray& r : rows) out.append(QString::fromLatin1(r.toHex().toUpper()));
    return out;
}

// JSON numbers are doubles; whole values up to 2^53 survive unchanged, which covers every amount
// the reader accepts.
template <size_t N>
QJsonArray amounts(const std::array<qint64, N>& values) {
    QJsonArray out;
    for (qint64 v : values) out.append(double(v));
    return out;
}

// Reading, with the place of every value in the message.
class Reader {
public:
    // Holds a reference to the object, so the object must outlive the Reader; where_ is the dotted
    // path that prefixes error messages, e.g. "state.system".
    Reader(const QJsonObject& object, QString where) : o_(object), where_(std::move(where)) {}

    QJsonValue value(const char* key) const { return o_.value(QLatin1String(key)); }
    bool has(const char* key) const { return o_.contains(QLatin1String(key)); }
    // On a Reader for "state.system", at("p1") gives "state.system.p1".
    QString at(const char* key) const { return where_ + u'.' + QLatin1String(key); }

    qint64 integer(const char* key, qint64 low, qint64 high, qint64 fallback = 0) const {
        const QJsonValue v = o_.value(QLatin1String(key));
        if (v.isUndefined()) return fallback;
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || d != std::floor(d) || d < double(low) || d > double(high))
            fail(at(key), QStringLiteral("expected a whole number from %1 to %2").arg(low).arg(high));
        return qint64(d);
    }

    // Absent reads as false; any present value that is not a boolean fails.
    bool boolean(const char* key) const {
        const QJsonValue v = o_.value(QLatin1String(key));
        if (v.isUndefined()) return false;
        if (!v.isBool()) fail(at(key), QStringLiteral("expected true or false"));
        return v.toBool();
    }

    QByteArray bytes(const char* key, int width, bool nullable = true) const {
        return field(o_.value(QLatin1String(key)), at(key), width, nullable);
    }

    // Absent gives an empty list, which callers treat as nothing stored.
    QJsonArray array(const char* key) const {
        const QJsonValue v = o_.value(QLatin1String(key));
        if (v.isUndefined()) return {};
        if (!v.isArray()) fail(at(key), QStringLiteral("expected a list"));
        return v.toArray();
    }

    // Either no list, leaving all zeros, or exactly N amounts; three values where four are
    // expected fail.
    template <size_t N>
    std::array<qint64, N> amountList(const char* key) const {
        std::array<qint64, N> out{};
        const QJsonArray a = array(key);
        if (!a.isEmpty() && a.size() != qsizetype(N)) fail(at(key), QStringLiteral("expected %1 amounts").arg(N));
        for (qsizetype i = 0; i < a.size(); ++i) out[size_t(i)] = number(a[i], at(key) + QStringLiteral("[%1]").arg(i));
        return out;
    }

    // Checked against kAmountLimit, INT32_MAX * 100 = 214748364700 hundredths, the most the
    // five-byte form can carry, in either sign.
    static qint64 number(const QJsonValue& v, const QString& where) {
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || d != std::floor(d) || std::fabs(d) > double(kAmountLimit))
            fail(where, QStringLiteral("expected a whole number of hundredths"));
        return qint64(d);
    }

    // Device text: one character per byte, cut by nothing, padded with blanks.
    static QByteArray field(const QJsonValue& v, const QString& where, int width, bool nullable) {
        // Null or absent gives an unused field of 0xFF unless nullable is false. Characters above
        // U+00FF and texts longer than width fail rather than being cut, so "ABC" at width 18
        // becomes three bytes plus fifteen of padding.
        if (v.isNull() || v.isUndefined()) {
            if (!nullable) fail(where, QStringLiteral("a text is required"));
            return blankField(width);
        }
        if (!v.isString()) fail(where, QStringLiteral("expected a text or null"));
        const QString s = v.toString();
        for (QChar c : s)
            if (c.unicode() > 0xFF) fail(where, QStringLiteral("'%1' is not a device byte").arg(c));
        if (s.size() > width) fail(where, QStringLiteral("longer than %1 bytes").arg(width));
        return textField(s.toLatin1(), width);
    }

    // A non-string reads as an empty string and fails the length test; size 3 needs exactly six
    // figures such as "0A1B2C", in either case.
    static QByteArray hex(const QJsonValue& v, const QString& where, int size) {
        const QString s = v.toString();
        bool ok = v.isString() && s.size() == size * 2;
        for (QChar c : s) ok = ok && QStringLiteral("0123456789abcdefABCDEF").contains(c);
        if (!ok) fail(where, QStringLiteral("expected %1 hexadecimal figures").arg(size * 2));
        return QByteArray::fromHex(s.toLatin1());
    }


private:
    const QJsonObject& o_;
    QString where_;
};

// A missing key reads as no rows; more than maxRows fails before any row is decoded, and every row
// must be exactly size bytes.
QList<QByteArray> hexRows(const Reader& r, const char* key, int size, int maxRows) {
    const QJsonArray a = r.array(key);
    if (a.size() > maxRows) fail(r.at(key), QStringLiteral("more than %1 entries").arg(maxRows));
    QList<QByteArray> rows;
    for (qsizetype i = 0; i < a.size(); ++i)
        rows.append(Reader::hex(a[i], r.at(key) + QStringLiteral("[%1]").arg(i), size));
    return rows;
}

// Every list element must be an object; callers wrap the result in a Reader for its own path.
QJsonObject entryObject(const QJsonValue& v, const QString& where) {
    if (!v.isObject()) fail(where, QStringLiteral("expected an object"));
    return v.toObject();
}

// Index of a numbered entry, checked for range and repetition.
int entryIndex(const Reader& r, const char* key, int first, int count, std::set<int>& seen, const QString& where) {
    // The key is required here, although integer() alone would fall back to 0.
    if (!r.has(key)) fail(where, QStringLiteral("'%1' is missing").arg(QLatin1String(key)));
    // The number becomes a zero-based index: with first 1 and count 25, operator numbers 1..25
    // become 0..24 and 26 fails.
    const int index = int(r.integer(key, first, first + count - 1)) - first;
    // seen covers one list only, so callers clear it before each section.
    if (!seen.insert(index).second) fail(where, QStringLiteral("entry %1 appears twice").arg(index + first));
    return index;
}

// An absent key keeps the built-in image; otherwise the Base64 must decode without error to
// exactly fallback.size() bytes, so the built-in image fixes the expected length.
QByteArray image(const Reader& r, const char* key, const QByteArray& fallback) {
    if (!r.has(key)) return fallback;
    const QJsonValue v = r.value(key);
    const auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray bytes = decoded ? *decoded : QByteArray();
    if (!v.isString() || bytes.size() != fallback.size())
        fail(r.at(key), QStringLiteral("expected %1 bytes in Base64").arg(fallback.size()));
    return bytes;
}

}  // namespace

QJsonObject stateToJson(const FavState& s) {
    QJsonObject o;
    o[u"family"] = QStringLiteral("fav");
    // The three address bytes are written as six uppercase hex figures.
    o[u"address"] = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(s.address.data()), 3).toHex().toUpper());
    o[u"ibsa"] = QString::fromLatin1(s.ibsa);
    o[u"clockOffsetSeconds"] = double(s.clockOffsetSeconds);
    o[u"system"] = QJsonObject{{QStringLiteral("p1"), double(s.p1)}, {QStringLiteral("p2"), double(s.p2)}, {QStringLiteral("wholesale"), s.wholesale},
                               {QStringLiteral("retail"), s.retail}, {QStringLiteral("ibo"), QString::fromLatin1(s.ibo)}};
    QJsonArray rates;
    // All four rates are written, unset ones as 65535.
    for (quint16 r : s.taxRates) rates.append(int(r));
    o[u"taxRates"] = rates;
    QJsonArray lines;
    for (const QByteArray& l : s.textLines) lines.append(text(l));
    o[u"textLines"] = lines;

    QJsonArray departments;
    for (size_t i = 0; i < s.departments.size(); ++i) {
        const Department& d = s.departments[i];
        // Unused departments are left out; index is the zero-based array slot, while operators
        // below use one-based numbers.
        if (!fieldInUse(d.name)) continue;
        departments.append(QJsonObject{{QStringLiteral("index"), int(i)}, {QStringLiteral("name"), text(d.name)}, {QStringLiteral("group"), int(d.group)},
                                       {QStringLiteral("tax"), int(d.tax)}, {QStringLiteral("price"), double(d.price)},
                                       {QStringLiteral("articleTurnover"), double(d.articleTurnover)}, {QStringLiteral("turnover"), double(d.turnover)}});
    }
    o[u"departments"] = departments;
    QJsonArray groups;
    for (size_t i = 0; i < s.groups.size(); ++i) {
        const Group& g = s.groups[i];
        if (!fieldInUse(g.name)) continue;
        groups.append(QJsonObject{{QStringLiteral("index"), int(i)}, {QStringLiteral("name"), text(g.name)}, {QStringLiteral("articles"), int(g.articles)},
                                  {QStringLiteral("turnover"), double(g.turnover)}});
    }
    o[u"groups"] = groups;
    QJsonArray operators;
    for (size_t i = 0; i < s.operators.size(); ++i) {
        const Operator& op = s.operators[i];
        if (!fieldInUse(op.name)) continue;
        operators.append(QJsonObject{{QStringLiteral("number"), int(i + 1)}, {QStringLiteral("name"), text(op.name)},
                                     {QStringLiteral("password"), double(op.password)}, {QStringLiteral("totals"), amounts(op.totals)}});
    }
    o[u"operators"] = operators;
    QJsonArray articles;
    // Article and customer keys are zero-based and written as one-based numbers; the department
    // index is shifted the same way, so index 0 is written as 1.
    for (const auto& [index, a] : s.articles)
        articles.append(QJsonObject{{QStringLiteral("number"), index + 1}, {QStringLiteral("name"), text(a.name)},
                                    {QStringLiteral("barcode"), QString::fromLatin1(a.barcode.toHex().toUpper())},
                                    {QStringLiteral("tax"), int(a.tax)}, {QStringLiteral("department"), int(a.department) + 1}, {QStringLiteral("price"), double(a.price)},
                                    {QStringLiteral("quantity"), a.quantity}, {QStringLiteral("soldQuantity"), a.soldQuantity},
                                    {QStringLiteral("turnover"), double(a.turnover)}});
    o[u"articles"] = articles;
    QJsonArray customers;
    for (const auto& [index, c] : s.customers)
        customers.append(QJsonObject{{QStringLiteral("number"), index + 1}, {QStringLiteral("ibk"), text(c.ibk)}, {QStringLiteral("name"), text(c.texts[0])},
                                     {QStringLiteral("line1"), text(c.texts[1])}, {QStringLiteral("line2"), text(c.texts[2])},
                                     {QStringLiteral("line3"), text(c.texts[3])}, {QStringLiteral("turnover"), amounts(c.turnover)}});
    o[u"customers"] = customers;
    o[u"logo"] = hexList(s.logo);
    o[u"fiscalMemory"] = hexList(s.fiscalMemory);
    QJsonArray reports;
    // Reports go out in ascending report number because the map is ordered; customer indices go
    // out one-based.
    for (const auto& [report, entries] : s.customerTurnover) {
        QJsonArray list;
        for (const CustomerEntry& e : entries)
            list.append(QJsonObject{{QStringLiteral("customer"), int(e.customer) + 1}, {QStringLiteral("tax"), int(e.tax)}, {QStringLiteral("amount"), double(e.amount)}});
        reports.append(QJsonObject{{QStringLiteral("report"), report}, {QStringLiteral("entries"), list}});
    }
    o[u"customerTurnover"] = reports;
    o[u"electronicBook"] = hexList(s.electronicBook);
    // The firmware images are only written out when they are not the built-in ones.
    if (s.programMemory != defaultProgramMemory())
        o[u"programMemory"] = QString::fromLatin1(s.programMemory.toBase64());
    if (s.fmProgramMemory != defaultFmProgramMemory())
        o[u"fmProgramMemory"] = QString::fromLatin1(s.fmProgramMemory.toBase64());
    return o;
}

FavState stateFromJson(const QJsonObject& json) {
    // Every path in error messages starts at "state".
    const Reader r(json, QStringLiteral("state"));
    // family may be absent, but any value other than "fav" refuses the whole state.
    if (r.has("family") && json.value(u"family").toString() != QStringLiteral("fav"))
        fail(r.at("family"), QStringLiteral("this state is not of the FAV family"));
    FavState s;
    // A missing address reads as three zero bytes.
    const QByteArray address = Reader::hex(json.value(u"address").isUndefined() ? QJsonValue(QStringLiteral("000000"))
                                                                                : json.value(u"address"),
                                           r.at("address"), 3);
    for (int i = 0; i < 3; ++i) s.address[size_t(i)] = quint8(address[i]);
    // The IBSA is read as a 16-byte field and trimmed; a null or absent one starts with 0xFF and
    // is cleared, meaning any 16 figures are accepted.
    s.ibsa = r.bytes("ibsa", kIbsaFigures).trimmed();
    if (s.ibsa.startsWith(char(0xFF))) s.ibsa.clear();
    // A kept IBSA must be exactly 16 decimal figures; an empty one passes, since the loop has
    // nothing to check.
    for (char c : s.ibsa)
        if (c < '0' || c > '9' || s.ibsa.size() != kIbsaFigures)
            fail(r.at("ibsa"), QStringLiteral("expected 16 figures or an empty text"));
    // Bounded at plus or minus 2^40 seconds.
    s.clockOffsetSeconds = r.integer("clockOffsetSeconds", -(qint64(1) << 40), qint64(1) << 40);

    const QJsonValue systemValue = json.value(u"system");
    // A missing system gives an empty object, so p1 and p2 read 0, both flags false and ibo blank;
    // a system that is not an object fails.
    const QJsonObject system = systemValue.isUndefined() ? QJsonObject() : entryObject(systemValue, r.at("system"));
    const Reader sys(system, r.at("system"));
    s.p1 = quint32(sys.integer("p1", 0, 0xFFFFFFFFLL));
    s.p2 = quint32(sys.integer("p2", 0, 0xFFFFFFFFLL));
    s.wholesale = sys.boolean("wholesale");
    s.retail = sys.boolean("retail");
    s.ibo = sys.bytes("ibo", kIbkBytes);

    const QJsonArray rates = r.array("taxRates");
    if (!rates.isEmpty() && rates.size() != kTaxRates) fail(r.at("taxRates"), QStringLiteral("expected four rates"));
    // Rates start unset, so an absent or empty list leaves all four at kRateUnset; otherwise the
    // list must hold exactly four.
    s.taxRates.fill(kRateUnset);
    for (qsizetype i = 0; i < rates.size(); ++i) {
        // Each rate is wrapped in a one-key object so Reader::integer does its checks and reports
        // the element path, e.g. "state.taxRates[2].rate".
        const QJsonObject holder{{QStringLiteral("rate"), rates[i]}};
        s.taxRates[size_t(i)] = quint16(Reader(holder, r.at("taxRates") + QStringLiteral("[%1]").arg(i)).integer("rate", 0, 0xFFFF));
    }
    const QJsonArray lines = r.array("textLines");
    if (lines.size() > kTextLines) fail(r.at("textLines"), QStringLiteral("more than 8 lines"));
    // Slots past the given lines, up to eight, are filled blank.
    for (int i = 0; i < kTextLines; ++i)
        s.textLines[size_t(i)] = i < lines.size() ? Reader::field(lines[i], r.at("textLines") + QStringLiteral("[%1]").arg(i), kShortTextBytes, true)
                                                  : blankField(kShortTextBytes);

    // Names are blanked first so slots the list does not name read as unused; their other fields
    // keep defaults.
    for (auto& d : s.departments) d.name = blankField(kShortTextBytes);
    std::set<int> seen;
    const QJsonArray departments = r.array("departments");
    for (qsizetype i = 0; i < departments.size(); ++i) {
        const QString where = r.at("departments") + QStringLiteral("[%1]").arg(i);
        const QJsonObject e = entryObject(departments[i], where);
        const Reader d(e, where);
        Department& dep = s.departments[size_t(entryIndex(d, "index", 0, kDepartments, seen, where))];
        dep.name = d.bytes("name", kShortTextBytes, false);
        // Group is bounded to 0..11 and tax to 0..3 by the array sizes, not by the wider stored
        // ranges.
        dep.group = quint8(d.integer("group", 0, kGroups - 1));
        dep.tax = quint8(d.integer("tax", 0, kTaxRates - 1));
        dep.price = quint32(d.integer("price", 0, 0xFFFFFFFFLL));
        dep.articleTurnover = d.integer("articleTurnover", -kAmountLimit, kAmountLimit);
        dep.turnover = d.integer("turnover", -kAmountLimit, kAmountLimit);
    }
    for (auto& g : s.groups) g.name = blankField(kShortTextBytes);
    seen.clear();
    const QJsonArray groups = r.array("groups");
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QString where = r.at("groups") + QStringLiteral("[%1]").arg(i);
        const QJsonObject e = entryObject(groups[i], where);
        const Reader g(e, where);
        Group& group = s.groups[size_t(entryIndex(g, "index", 0, kGroups, seen, where))];
        group.name = g.bytes("name", kShortTextBytes, false);
        group.articles = quint16(g.integer("articles", 0, 0xFFFF));
        group.turnover = g.integer("turnover", -kAmountLimit, kAmountLimit);
    }
    for (auto& op : s.operators) op.name = blankField(kShortTextBytes);
    seen.clear();
    const QJsonArray operators = r.array("operators");
    for (qsizetype i = 0; i < operators.size(); ++i) {
        const QString where = r.at("operators") + QStringLiteral("[%1]").arg(i);
        const QJsonObject e = entryObject(operators[i], where);
        const Reader o(e, where);
        Operator& op = s.operators[size_t(entryIndex(o, "number", 1, kOperators, seen, where))];
        op.name = o.bytes("name", kShortTextBytes, false);
        op.password = quint32(o.integer("password", 0, 0xFFFFFFFFLL));
        op.totals = o.amountList<4>("totals");
    }
    seen.clear();
    const QJsonArray articles = r.array("articles");
    for (qsizetype i = 0; i < articles.size(); ++i) {
        const QString where = r.at("articles") + QStringLiteral("[%1]").arg(i);
        const QJsonObject e = entryObject(articles[i], where);
        const Reader a(e, where);
        Article art;
        // Article number 1..12000 becomes map key 0..11999.
        const int index = entryIndex(a, "number", 1, kArticlePlaces, seen, where);
        art.name = a.bytes("name", kArticleNameBytes, false);
        // A missing barcode is seven zero bytes; a given one must be 14 hex figures.
        art.barcode = a.has("barcode") ? Reader::hex(e.value(u"barcode"), a.at("barcode"), kBarcodeBytes)
                                       : QByteArray(kBarcodeBytes, '\0');
        art.tax = quint8(a.integer("tax", 0, kTaxRates - 1));
        // The department is one-based in JSON and defaults to 1, stored as index 0.
        art.department = quint8(a.integer("department", 1, kDepartments, 1) - 1);
        art.price = quint32(a.integer("price", 0, 0xFFFFFFFFLL));
        art.quantity = qint32(a.integer("quantity", INT32_MIN, INT32_MAX));
        art.soldQuantity = qint32(a.integer("soldQuantity", INT32_MIN, INT32_MAX));
        art.turnover = a.integer("turnover", -kAmountLimit, kAmountLimit);
        s.articles[index] = art;
    }
    seen.clear();
    std::set<QByteArray> ibks;
    const QJsonArray customers = r.array("customers");
    for (qsizetype i = 0; i < customers.size(); ++i) {
        const QString where = r.at("customers") + QStringLiteral("[%1]").arg(i);
        const QJsonObject e = entryObject(customers[i], where);
        const Reader c(e, where);
        Customer cu;
        const int index = entryIndex(c, "number", 1, kCustomers, seen, where);
        cu.ibk = c.bytes("ibk", kIbkBytes, false);
        // IBKs compare as padded device bytes, so no two customers may share one.
        if (!ibks.insert(cu.ibk).second) fail(where, QStringLiteral("another customer holds the same IBK"));
        // Name and address lines may be null or absent, leaving them blank.
        cu.texts = {c.bytes("name", kShortTextBytes), c.bytes("line1", kShortTextBytes),
                    c.bytes("line2", kShortTextBytes), c.bytes("line3", kShortTextBytes)};
        cu.turnover = c.amountList<4>("turnover");
        s.customers[index] = cu;
    }
    s.logo = hexRows(r, "logo", kLogoLineBytes, kLogoLines);
    s.fiscalMemory = hexRows(r, "fiscalMemory", kFmRecordBytes, kFmRecords);
    const QJsonArray reports = r.array("customerTurnover");
    for (qsizetype i = 0; i < reports.size(); ++i) {
        const QString where = r.at("customerTurnover") + QStringLiteral("[%1]").arg(i);
        const QJsonObject e = entryObject(reports[i], where);
        const Reader rep(e, where);
        // Report numbers run 1..4095; a repeated one fails.
        const int report = int(rep.integer("report", 1, 0x0FFF));
        if (s.customerTurnover.count(report)) fail(where, QStringLiteral("report %1 appears twice").arg(report));
        const QJsonArray list = rep.array("entries");
        // 28 pages of 60 bytes at 7 bytes per entry give 1680 / 7 = 240 entries at most.
        if (list.size() > kReportPages * kPageBytes / kPageEntryBytes)
            fail(rep.at("entries"), QStringLiteral("more than 240 entries"));
        QList<CustomerEntry> entries;
        for (qsizetype k = 0; k < list.size(); ++k) {
            const QString at = rep.at("entries") + QStringLiteral("[%1]").arg(k);
            const QJsonObject ev = entryObject(list[k], at);
            const Reader en(ev, at);
            // Customer numbers 1..2000 are stored zero-based, as CustomerEntry keeps them.
            entries.append({quint16(en.integer("customer", 1, kCustomers) - 1), quint8(en.integer("tax", 0, kTaxRates - 1)),
                            en.integer("amount", -kAmountLimit, kAmountLimit)});
        }
        s.customerTurnover[report] = entries;
    }
    // At most 9999 records of 12 bytes each.
    s.electronicBook = hexRows(r, "electronicBook", kBookRecordBytes, kBookRecords);
    // Firmware images are read last, each defaulting to the built-in image when absent.
    s.programMemory = image(r, "programMemory", defaultProgramMemory());
    s.fmProgramMemory = image(r, "fmProgramMemory", defaultFmProgramMemory());
    return s;
}

}  // namespace kovra::emu::fav
