// The .xlsx reader: the workbook is a zip archive of XML parts (libzip reads
// the archive from memory, pugixml the parts). The parts are found as the
// package says, through its relationships, not by their usual names, since
// not every program writes them where Excel does.
#include <zip.h>

#include <QHash>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <vector>

#include "import/sheet_grid.h"
#include "shell/errors.h"

namespace kovra::sheet {
namespace {

// Sheet limits: cellReference rejects any reference past them, and readSheetPart rejects any
// position it steps to past them.
constexpr int kMaxColumns = 16384;   // XFD
constexpr int kMaxRows = 1048576;

// ---- the archive ------------------------------------------------------------

class Archive {
public:
    // libzip reads straight from bytes; the last argument 0 tells it not to free the buffer, so
    // bytes must outlive the Archive. When the open fails, the source is freed here, because only
    // a successful open takes ownership of it. The error text is copied before zip_error_fini
    // releases it.
    Archive(const QByteArray& bytes, qint64 entryLimit) : entryLimit_(entryLimit) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (source) {
            zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (!zip_) zip_source_free(source);
        }
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        if (!zip_) throw Error(QStringLiteral("The .xlsx file is not a readable zip archive: %1").arg(text));
    }
    ~Archive() {
        if (zip_) zip_discard(zip_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // The lookup ignores case (ZIP_FL_NOCASE), as read's does, so "XL/Workbook.xml" finds
    // "xl/workbook.xml".
    bool has(const QString& name) const { return zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0; }

    // The entry's bytes, inflated no further than the limit: a small archive
    // may claim, or really hold, gigabytes of XML.
    QByteArray read(const QString& name) const {
        const zip_int64_t index = zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0) throw Error(QStringLiteral("The .xlsx file has no part \"%1\".").arg(name));
        zip_file_t* file = zip_fopen_index(zip_, zip_uint64_t(index), 0);
        if (!file)
            throw Error(QStringLiteral("Cannot read \"%1\" of the .xlsx file: %2")
                            .arg(name, QString::fromUtf8(zip_strerror(zip_))));
        QByteArray out;
        // The entry is inflated in 64 KiB chunks into a stack buffer and appended to out.
        char chunk[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
            if (n < 0) {
                const QString text = QString::fromUtf8(zip_file_strerror(file));
                // Each path out of the loop closes the file before it throws or returns.
                zip_fclose(file);
                throw Error(QStringLiteral("Cannot read \"%1\" of the .xlsx file: %2").arg(name, text));
            }
            if (n == 0) break;
            // The size is tested before appending, so out never grows past entryLimit_. With a
            // limit of 100000 and 65536 bytes already held, the next full chunk would make 131072
            // and throws. The count is of inflated bytes, so the limit holds whatever sizes the
            // archive's directory claims.
            if (out.size() + n > entryLimit_) {
                zip_fclose(file);
                throw Error(QStringLiteral("\"%1\" of the .xlsx file is larger than %2 bytes.").arg(name).arg(entryLimit_));
            }
            out.append(chunk, qsizetype(n));
        }
        zip_fclose(file);
        return out;
    }

private:
    zip_t* zip_ = nullptr;
    qint64 entryLimit_;
};

// ---- XML helpers: names compared without their namespace prefix -------------

const char* localName(const char* name) {
    // Everything after the last colon: "x:sheet" gives "sheet", and a name without a colon is
    // returned whole.
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool named(const pugi::xml_node& node, const char* local) { return std::strcmp(localName(node.name()), local) == 0; }

// The first element child with that local name, or pugixml's empty node, which tests false.
// Lookups on an empty node give empty results, so calls such as child(child(doc, "a"), "b") chain
// without null checks.
pugi::xml_node child(const pugi::xml_node& node, const char* local) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && named(c, local)) return c;
    return {};
}

template <typename F>
void eachChild(const pugi::xml_node& node, const char* local, F&& f) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && named(c, local)) f(c);
}

pugi::xml_attribute attribute(const pugi::xml_node& node, const char* local) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        // Namespace declarations are skipped first. "xmlns:r" has the local name "r", so it would
        // otherwise answer the lookup of a cell's r attribute.
        if (std::strncmp(a.name(), "xmlns", 5) == 0) continue;
        if (std::strcmp(localName(a.name()), local) == 0) return a;
    }
    return {};
}

QString attributeText(const pugi::xml_node& node, const char* local) {
    return QString::fromUtf8(attribute(node, local).value());
}

// The text of an element: all its character data, CDATA included.
QByteArray elementText(const pugi::xml_node& node) {
    QByteArray out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

// Characters XML cannot carry are written as _xHHHH_ ("_x000D_" for CR),
// and an underscore that would read as such as "_x005F_".
QString unescaped(const QByteArray& utf8) {
    // Returns early when no "_x" occurs. A match needs '_', 'x', four characters that parse as
    // hex, and '_' at i+6: "_x000D_" gives U+000D and moves past all 7 characters. Four hex digits
    // stay within 0xFFFF, so the value fits one char16_t. When the four characters are not hex,
    // the underscore is copied and scanning goes on from the next character.
    QString text = QString::fromUtf8(utf8);
    if (!text.contains(QStringLiteral("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A run of rich text or a plain string item: the <t> elements in order; the
// phonetic runs (<rPh>) are a reading aid, not part of the text.
QString stringItem(const pugi::xml_node& item) {
    QByteArray utf8;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        // A <t> directly inside the item is plain text, and each <r> run adds its own <t>. Any
        // other child adds nothing. The pieces are joined as bytes and unescaped once at the end.
        if (named(c, "t")) utf8 += elementText(c);
        else if (named(c, "r")) utf8 += elementText(child(c, "t"));
    }
    return unescaped(utf8);
}

// Because the parse is in place, pugixml keeps pointers into bytes, so the buffer must outlive the
// returned document; callers keep it as a local beside doc. parse_ws_pcdata_single keeps a
// whitespace-only text that is an element's only child, so a cell whose text is " " keeps it.
pugi::xml_document parse(QByteArray& bytes, const QString& part) {
    pugi::xml_document doc;
    // In place: the sheet part of a big workbook is the largest thing held.
    const pugi::xml_parse_result r =
        doc.load_buffer_inplace(bytes.data(), size_t(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!r)
        throw Error(QStringLiteral("\"%1\" of the .xlsx file is not valid XML: %2 at byte %3")
                        .arg(part, QString::fromUtf8(r.description()))
                        .arg(qint64(r.offset)));
    return doc;
}

// ---- package structure --------------------------------------------------------

QString folderOf(const QString& part) {
    // "xl/workbook.xml" gives "xl"; a part at the archive root gives an empty folder.
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// A target starting with '/' is taken from the package root; any other target is taken from
// folder. "." segments drop out, and ".." removes the segment before it but never climbs above the
// root. From folder "xl", "../customXml/item1.xml" gives "customXml/item1.xml", and "../../a"
// gives "a".
QString resolved(const QString& folder, const QString& target) {
    QStringList parts;
    const QString whole = target.startsWith(u'/') ? target.mid(1) : (folder.isEmpty() ? target : folder + u'/' + target);
    for (const QString& p : whole.split(u'/', Qt::SkipEmptyParts)) {
        if (p == u'.') continue;
        if (p == QStringLiteral("..")) {
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts << p;
    }
    return parts.join(u'/');
}

struct Relationship {
    QString type;  // the last segment of the type URI: "worksheet", "styles", ...
    QString target;
};

// The relationships of `part` by id, their targets resolved against it.
QHash<QString, Relationship> relationshipsOf(const Archive& zip, const QString& part) {
    const QString folder = folderOf(part);
    const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    // The relationships of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels". For the root,
    // where part is empty, both folder and name are empty and the path is "_rels/.rels".
    const QString rels = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + name + QStringLiteral(".rels");
    QHash<QString, Relationship> out;
    // A part without a relationships entry just has none: the result is an empty hash, not an
    // error.
    if (!zip.has(rels)) return out;
    QByteArray bytes = zip.read(rels);
    const pugi::xml_document doc = parse(bytes, rels);
    eachChild(child(doc, "Relationships"), "Relationship", [&](const pugi::xml_node& r) {
        // External targets are dropped, so every target kept is resolved as a part path inside the
        // archive.
        if (attributeText(r, "TargetMode").compare(QStringLiteral("External"), Qt::CaseInsensitive) == 0) return;
        const QString type = attributeText(r, "Type");
        // A later relationship with the same Id replaces the earlier one.
        out.insert(attributeText(r, "Id"), {type.mid(type.lastIndexOf(u'/') + 1), resolved(folder, attributeText(r, "Target"))});
    });
    return out;
}

// Returns the first match in hash iteration order, or an empty string when no relationship has
// that type.
QString targetOfType(const QHash<QString, Relationship>& rels, const QString& type) {
    for (const Relationship& r : rels)
        if (r.type == type) return r.target;
    return {};
}

struct SheetEntry {
    QString name;
    QString part;
};

struct Book {
    QString part;  // the workbook part, "xl/workbook.xml" as Excel writes it
    QHash<QString, Relationship> rels;
    std::vector<SheetEntry> sheets;
    // Taken from workbookPr's date1904 and handed to dateText, for serial dates counted from 1904
    // instead of 1900.
    bool from1904 = false;
};

// Only "1" or "true" in any case is true; any other value, an empty one included, is false.
bool xmlTrue(const QString& v) { return v == QStringLiteral("1") || v.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0; }

// The workbook part is the root relationship of type officeDocument, or "xl/workbook.xml" when the
// root names none. Sheets keep their document order. Each sheet's part is found through the
// workbook's relationships by its r:id, matched as "id" by local name. An unknown id leaves the
// part empty, and readXlsx reports that only for the sheet that was asked for.
Book bookOf(const Archive& zip) {
    Book book;
    book.part = targetOfType(relationshipsOf(zip, QStringLiteral("")), QStringLiteral("officeDocument"));
    if (book.part.isEmpty()) book.part = QStringLiteral("xl/workbook.xml");
    QByteArray bytes = zip.read(book.part);
    const pugi::xml_document doc = parse(bytes, book.part);
    const pugi::xml_node workbook = child(doc, "workbook");
    if (!workbook) throw Error(QStringLiteral("\"%1\" of the .xlsx file is no workbook.").arg(book.part));
    book.from1904 = xmlTrue(attributeText(child(workbook, "workbookPr"), "date1904"));
    book.rels = relationshipsOf(zip, book.part);
    eachChild(child(workbook, "sheets"), "sheet", [&](const pugi::xml_node& s) {
        book.sheets.push_back({attributeText(s, "name"), book.rels.value(attributeText(s, "id")).target});
    });
    return book;
}

// ---- cells --------------------------------------------------------------------

// "B12" -> column 1, row 11. False for anything else.
bool cellReference(const char* text, int& row, int& column) {
    // Letters count in base 26 with A as 1: "AB" is 1×26+2 = 28, which is column 27 zero-based.
    // "XFD" is 24×676+6×26+4 = 16384, the last one allowed. The caps of 3 letters and 7 digits
    // keep the ints far from overflow. "| 0x20" lowercases each letter, so "ab12" reads like
    // "AB12".
    int c = 0, letters = 0;
    const char* p = text;
    for (; *p && ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')); ++p) {
        if (++letters > 3) return false;
        c = c * 26 + ((*p | 0x20) - 'a' + 1);
    }
    int r = 0, digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (++digits > 7) return false;
        r = r * 10 + (*p - '0');
    }
    // Anything after the digits, as in "A1:B2", fails, and so does row 0.
    if (*p || letters == 0 || digits == 0 || c > kMaxColumns || r < 1 || r > kMaxRows) return false;
    row = r - 1;
    column = c - 1;
    return true;
}

// Which date, if any, a number format shows. Quoted text, escaped
// characters and bracketed parts ([Red], [$-409]) say nothing about it,
// except the elapsed-time brackets [h], [mm], [ss].
std::optional<DateKind> dateKindOf(const QString& code) {
    bool date = false, time = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i].toLower();
        if (ch == u'"') {
            // Skips to the closing quote; an unclosed quote ends the scan.
            const qsizetype end = code.indexOf(u'"', i + 1);
            i = end < 0 ? code.size() : end;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            // A backslash escapes the next character, and '_' and '*' are each followed by one
            // character of padding or fill, which is skipped the same way.
            ++i;
        } else if (ch == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            const QString inside = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1).toLower();
            // Only counts when every character inside is the same h, m or s, so [hh] marks time
            // while [Red] and [$-409] do not.
            if (!inside.isEmpty() && (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's') &&
                inside.count(inside[0]) == inside.size())
                time = true;
            i = end < 0 ? code.size() : end;
        } else if (ch == u'y' || ch == u'd') {
            date = true;
        } else if (ch == u'h' || ch == u's') {
            time = true;
        } else if (ch == u'm') {
            // In "d/m/yyyy h:mm" the first m comes before any hour and marks a date, and the later
            // "mm" leaves date as it was. Together with h the result is DateTime.
            date = date || !time;  // "mm" after "h" is minutes
        } else if (ch == u';') {
            break;  // the first section decides
        }
    }
    if (date && time) return DateKind::DateTime;
    if (date) return DateKind::Date;
    if (time) return DateKind::Time;
    return std::nullopt;
}

// The built-in format ids that show dates or times. They are used only when the styles part
// defines no numFmt with that id.
std::optional<DateKind> builtInDateKind(int id) {
    if (id >= 14 && id <= 17) return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return DateKind::Time;
    if (id == 22) return DateKind::DateTime;
    return std::nullopt;
}

// The date kind of each cell style (index = the cell's s attribute).
std::vector<std::optional<DateKind>> styleDates(const Archive& zip, const Book& book) {
    std::vector<std::optional<DateKind>> out;
    const QString part = targetOfType(book.rels, QStringLiteral("styles"));
    if (part.isEmpty() || !zip.has(part)) return out;
    QByteArray bytes = zip.read(part);
    const pugi::xml_document doc = parse(bytes, part);
    const pugi::xml_node styles = child(doc, "styleSheet");
    QHash<int, std::optional<DateKind>> custom;
    eachChild(child(styles, "numFmts"), "numFmt", [&](const pugi::xml_node& f) {
        custom.insert(attribute(f, "numFmtId").as_int(-1), dateKindOf(attributeText(f, "formatCode")));
    });
    eachChild(child(styles, "cellXfs"), "xf", [&](const pugi::xml_node& xf) {
        const int id = attribute(xf, "numFmtId").as_int(0);
        out.push_back(custom.contains(id) ? custom.value(id) : builtInDateKind(id));
    });
    return out;
}

std::vector<QString> sharedStrings(const Archive& zip, const Book& book) {
    std::vector<QString> out;
    QString part = targetOfType(book.rels, QStringLiteral("sharedStrings"));
    // When no relationship names the shared strings, "sharedStrings.xml" beside the workbook part
    // is tried. If that part is absent too, the table is empty, and any cell that refers to it
    // fails in readSheetPart.
    if (part.isEmpty()) part = resolved(folderOf(book.part), QStringLiteral("sharedStrings.xml"));
    if (!zip.has(part)) return out;
    QByteArray bytes = zip.read(part);
    const pugi::xml_document doc = parse(bytes, part);
    eachChild(child(doc, "sst"), "si", [&](const pugi::xml_node& si) { out.push_back(stringItem(si)); });
    return out;
}

// After trimming, the value must be a single finite number: "3.5" passes, while "3.5x", "inf" and
// "nan" come back as the text unchanged. A date style formats through dateText and falls back to
// plain number text when dateText returns empty.
QString numberCell(const QByteArray& v, std::optional<DateKind> date, bool from1904) {
    const QByteArray trimmed = v.trimmed();
    double number = 0;
    const auto r = std::from_chars(trimmed.constData(), trimmed.constData() + trimmed.size(), number);
    if (r.ec != std::errc() || r.ptr != trimmed.constData() + trimmed.size() || !std::isfinite(number))
        return QString::fromUtf8(v);  // not a number after all: the text as it stands
    if (date) {
        const QString text = dateText(number, *date, from1904);
        if (!text.isEmpty()) return text;
    }
    return numberText(number);
}

// The shared strings and the style dates are read in full before the sheet part is parsed. The row
// and column carry over between nodes: a missing r steps one past the last. In <row r="3"><c
// r="B3"/><c/></row> the second cell lands at row 2, column 2, both zero-based. column starts
// again at -1 for each row.
Grid readSheetPart(const Archive& zip, const Book& book, const QString& part) {
    const std::vector<QString> strings = sharedStrings(zip, book);
    const std::vector<std::optional<DateKind>> dates = styleDates(zip, book);
    QByteArray bytes = zip.read(part);
    const pugi::xml_document doc = parse(bytes, part);
    Grid grid;
    int row = -1;
    eachChild(child(child(doc, "worksheet"), "sheetData"), "row", [&](const pugi::xml_node& rowNode) {
        // A row or cell without its reference follows the one before it.
        const pugi::xml_attribute rowRef = attribute(rowNode, "r");
        if (rowRef) {
            const long long r = rowRef.as_llong(0);
            if (r < 1 || r > kMaxRows) throw Error(QStringLiteral("The sheet holds an invalid row number \"%1\".").arg(QString::fromUtf8(rowRef.value())));
            row = int(r - 1);
        } else {
            ++row;
        }
        int column = -1;
        eachChild(rowNode, "c", [&](const pugi::xml_node& c) {
            const pugi::xml_attribute ref = attribute(c, "r");
            if (ref) {
                int cellRow = 0;
                if (!cellReference(ref.value(), cellRow, column))
                    throw Error(QStringLiteral("The sheet holds an invalid cell reference \"%1\".").arg(QString::fromUtf8(ref.value())));
                // A cell's own reference overrides its row's: a cell "A5" inside <row r="3"> goes
                // to row 4, and a following row without r goes to row 5, both zero-based.
                row = cellRow;
            } else {
                ++column;
            }
            // Checked after stepping: a cell without r after one at XFD would take column 16384,
            // and a row stepped past the last would take row 1048576, and either throws here.
            if (row >= kMaxRows || column >= kMaxColumns) throw Error(QStringLiteral("The sheet reaches past its last cell."));
            const QString type = attributeText(c, "t");
            const QByteArray v = elementText(child(c, "v"));
            QString text;
            if (type == QStringLiteral("s")) {
                if (v.trimmed().isEmpty()) return;  // a styled cell with no value
                bool ok = false;
                const qulonglong index = QByteArray(v).trimmed().toULongLong(&ok);
                // The index must fall inside the table: with 10 strings, "10" fails.
                if (!ok || index >= strings.size())
                    throw Error(QStringLiteral("The sheet refers to a shared string it does not have (%1).").arg(QString::fromUtf8(v)));
                text = strings[size_t(index)];
            } else if (type == QStringLiteral("inlineStr")) {
                text = stringItem(child(c, "is"));
            } else if (type == QStringLiteral("str") || type == QStringLiteral("e") || type == QStringLiteral("d")) {
                text = unescaped(v);
            } else if (type == QStringLiteral("b")) {
                // "1" or "true" become "True" and any other non-empty value becomes "False"; an
                // empty value leaves the text empty.
                if (!v.trimmed().isEmpty()) text = xmlTrue(QString::fromUtf8(v.trimmed())) ? QStringLiteral("True") : QStringLiteral("False");
            } else if (!v.isEmpty()) {
                const long long style = attribute(c, "s").as_llong(0);
                const std::optional<DateKind> date =
                    style >= 0 && size_t(style) < dates.size() ? dates[size_t(style)] : std::nullopt;
                text = numberCell(v, date, book.from1904);
            }
            // Every cell that gets here is passed to grid.set, an empty text included; only a
            // shared-string cell with no value returned before this.
            grid.set(row, column, text);
        });
    });
    return grid;
}

}  // namespace

// Names come in the workbook's order, and entryLimit caps each entry that is inflated along the
// way.
QStringList xlsxSheetNames(const QByteArray& bytes, qint64 entryLimit) {
    const Archive zip(bytes, entryLimit);
    QStringList names;
    for (const SheetEntry& s : bookOf(zip).sheets) names << s.name;
    return names;
}

// The first sheet whose name matches case-insensitively is read. When none matches, names holds
// every sheet's name for the error. A matching sheet whose part is empty or missing fails with its
// own message.
Grid readXlsx(const QByteArray& bytes, const QString& sheet, qint64 entryLimit) {
    const Archive zip(bytes, entryLimit);
    const Book book = bookOf(zip);
    QStringList names;
    for (const SheetEntry& s : book.sheets) {
        if (s.name.compare(sheet, Qt::CaseInsensitive) != 0) {
            names << s.name;
            continue;
        }
        if (s.part.isEmpty() || !zip.has(s.part))
            throw Error(QStringLiteral("The .xlsx file has no part for the sheet \"%1\".").arg(s.name));
        return readSheetPart(zip, book, s.part);
    }
    throw Error(missingSheetText(sheet, names));
}

}  // namespace kovra::sheet
