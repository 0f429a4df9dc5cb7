// The XML data-packet form of a table file.
#include <pugixml.hpp>

#include <QFileInfo>
#include <cmath>
#include <sstream>

#include "shell/errors.h"
#include "tables/table_file.h"

namespace kovra {

namespace {

// The code written as fieldtype and compared on reading; an unknown type gives "".
const char* fieldType(FieldType t) {
    switch (t) {
    case FieldType::Float: return "r8";
    case FieldType::Integer: return "i4";
    case FieldType::String: return "string";
    }
    return "";
}

[[noreturn]] void fail(const QString& source, const QString& what) {
    throw Error(QStringLiteral("%1: %2").arg(QFileInfo(source).fileName(), what));
}

QByteArray utf8(const QString& s) { return s.toUtf8(); }

}  // namespace

// The document holds a declaration, then DATAPACKET named after the table, with METADATA (FIELDS,
// INDEXES) followed by ROWDATA.
QByteArray tableToXml(const TableDef& def, const std::vector<const Row*>& rows) {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    auto packet = doc.append_child("DATAPACKET");
    packet.append_attribute("Version") = "2.0";
    packet.append_attribute("table") = utf8(def.name).constData();
    auto meta = packet.append_child("METADATA");
    auto fields = meta.append_child("FIELDS");
    for (const FieldDef& f : def.fields) {
        auto e = fields.append_child("FIELD");
        e.append_attribute("attrname") = utf8(f.name).constData();
        e.append_attribute("fieldtype") = fieldType(f.type);
        // WIDTH is written only for strings, and the reader demands it equal the field size.
        if (f.type == FieldType::String) e.append_attribute("WIDTH") = f.size;
    }
    auto indexes = meta.append_child("INDEXES");
    for (const IndexDef& ix : def.indexes) {
        auto e = indexes.append_child("INDEX");
        e.append_attribute("name") = utf8(ix.name).constData();
        // Fields joined with ';', e.g. "F_ID_KASE;F_SIFRA_ROBE".
        e.append_attribute("fields") = utf8(ix.fields.join(u';')).constData();
        if (ix.primary) e.append_attribute("primary") = "1";
    }
    auto data = packet.append_child("ROWDATA");
    for (const Row* r : rows) {
        auto e = data.append_child("ROW");
        for (int i = 0; i < def.fields.size(); ++i) {
            const FieldDef& f = def.fields[i];
            const Cell& c = (*r)[size_t(i)];
            const QByteArray v = f.type == FieldType::String    ? utf8(c.str)
                                 : f.type == FieldType::Integer ? QByteArray::number(clampedInt32(c.num))
                                                                : QByteArray::number(c.num, 'g', 17);
            // Every column becomes an attribute, even when empty.
            e.append_attribute(utf8(f.name).constData()) = v.constData();
        }
    }
    std::ostringstream out;
    doc.save(out, " ", pugi::format_indent, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

std::vector<Row> tableFromXml(const TableDef& def, const QByteArray& xml, const QString& source) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.constData(), size_t(xml.size()),
                                                          pugi::parse_default, pugi::encoding_auto);
    if (!parsed)
        fail(source, QStringLiteral("not an XML data packet (%1 at byte %2)")
                         .arg(QString::fromUtf8(parsed.description()))
                         .arg(parsed.offset));
    const auto packet = doc.child("DATAPACKET");
    if (!packet) fail(source, QStringLiteral("no DATAPACKET element"));
    // A missing METADATA or FIELDS yields a null handle with no children, so the count check below
    // fails for any table with columns.
    const auto fields = packet.child("METADATA").child("FIELDS");
    int count = 0;
    for (const auto& e : fields.children("FIELD")) {
        const QString name = QString::fromUtf8(e.attribute("attrname").value());
        const int f = def.fieldIndex(name);
        if (f < 0) fail(source, QStringLiteral("unexpected column %1 in table %2").arg(name, def.name));
        const FieldDef& fd = def.fields[f];
        const bool typeOk = QByteArray(e.attribute("fieldtype").value()) == fieldType(fd.type) &&
                            (fd.type != FieldType::String || e.attribute("WIDTH").as_int(-1) == fd.size);
        if (!typeOk) fail(source, QStringLiteral("column %1 has the wrong type or width").arg(name));
        ++count;
    }
    if (count != def.fields.size())
        fail(source, QStringLiteral("table %1 has %2 columns, expected %3").arg(def.name).arg(count).arg(def.fields.size()));

    std::vector<Row> rows;
    std::vector<QByteArray> names;
    // Attribute names converted once, not per row.
    for (const FieldDef& f : def.fields) names.push_back(utf8(f.name));
    // A missing ROWDATA gives zero rows.
    for (const auto& e : packet.child("ROWDATA").children("ROW")) {
        Row r(size_t(def.fields.size()));
        for (int i = 0; i < def.fields.size(); ++i) {
            const auto a = e.attribute(names[size_t(i)].constData());
            if (!a) continue;  // an absent attribute is an empty value
            const FieldDef& f = def.fields[i];
            const QString text = QString::fromUtf8(a.value());
            if (f.type == FieldType::String) {
                // Text longer than the field is cut to its size.
                r[size_t(i)].str = text.left(f.size);
                continue;
            }
            bool ok = false;
            r[size_t(i)].num = f.type == FieldType::Integer ? double(text.toInt(&ok)) : text.toDouble(&ok);
            // "nan" and "inf" read as numbers, but no table holds them.
            if (ok && !std::isfinite(r[size_t(i)].num)) ok = false;
            if (!ok)
                fail(source, QStringLiteral("row %1: column %2 holds '%3', no number").arg(rows.size() + 1).arg(f.name, text));
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace kovra
