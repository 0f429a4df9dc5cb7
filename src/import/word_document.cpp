#include "import/word_document.h"

#include <zip.h>

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "shell/errors.h"

namespace kovra {
namespace {

// A document.xml of a 12000-row table is tens of MiB; anything past this is a
// zip bomb, not a price list.
constexpr qint64 kMaxEntryBytes = qint64(256) << 20;
// Repeat and span counts are numbers in the file: a count of 1e9 must cost
// nothing, so every row is cut here and the table as a whole is bounded.
constexpr qsizetype kMaxColumns = 10000;
constexpr qint64 kMaxRows = 1000000;
constexpr qint64 kMaxStoredCells = 4000000;
// Spaces an .odt writes as a count (<text:s text:c="n"/>), over the whole table.
constexpr qint64 kMaxCountedSpaces = qint64(1) << 22;

QString badTableText() { return QStringLiteral("Neispravan broj redova ili kolona!"); }
QString tooLargeText() { return QStringLiteral("Tabela dokumenta je prevelika!"); }

// ---- the zip ---------------------------------------------------------------

class ZipArchive {
public:
    // The bytes must outlive the archive: libzip reads them in place.
    explicit ZipArchive(const QByteArray& bytes) {
        zip_error_t error;
        zip_error_init(&error);
        if (zip_source_t* source = zip_source_buffer_create(
                bytes.constData(), zip_uint64_t(bytes.size()), 0, &error)) {
            archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (!archive_) zip_source_free(source);
        }
        if (!archive_) {
            const QString text = QString::fromUtf8(zip_error_strerror(&error));
            zip_error_fini(&error);
            // A file that does not even begin as a zip is simply not a Word
            // document; one that does but will not open is a damaged one.
            if (!bytes.startsWith("PK"))
                throw Error(QStringLiteral("Fajl nije Word dokument (.docx, .odt ili .doc)!"));
            throw Error(QStringLiteral("Dokument je ostecen (zip): %1").arg(text));
        }
        zip_error_fini(&error);
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive() { zip_discard(archive_); }

    bool has(const char* name) const { return zip_name_locate(archive_, name, 0) >= 0; }

    // One entry, read in bounded chunks: the size in the directory may lie.
    QByteArray read(const char* name) const {
        const QString entry = QString::fromLatin1(name);
        const zip_int64_t index = zip_name_locate(archive_, name, 0);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (index < 0 || zip_stat_index(archive_, zip_uint64_t(index), 0, &stat) != 0)
            throw Error(entryError(entry, QString::fromUtf8(zip_strerror(archive_))));
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(kMaxEntryBytes))
            throw Error(tooBig(entry));
        zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
        if (!file) throw Error(entryError(entry, QString::fromUtf8(zip_strerror(archive_))));
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(file, zip_fclose);
        QByteArray bytes;
        std::vector<char> chunk(1 << 16);
        for (;;) {
            const zip_int64_t n = zip_fread(file, chunk.data(), chunk.size());
            if (n < 0) throw Error(entryError(entry, QString::fromUtf8(zip_file_strerror(file))));
            if (n == 0) return bytes;
            if (bytes.size() + n > kMaxEntryBytes) throw Error(tooBig(entry));
            bytes.append(chunk.data(), qsizetype(n));
        }
    }

private:
    static QString entryError(const QString& entry, const QString& text) {
        return QStringLiteral("Dokument je ostecen (%1): %2").arg(entry, text);
    }
    static QString tooBig(const QString& entry) {
        return QStringLiteral("Dokument je prevelik (%1 vise od %2 MB)!")
            .arg(entry)
            .arg(kMaxEntryBytes >> 20);
    }

    zip_t* archive_ = nullptr;
};

// ---- walking the XML -------------------------------------------------------

enum class Step { Descend, Skip, Stop };

// Visits every node under root in document order without recursion (a
// hostile file may nest a million elements deep); the visitor decides whether
// to go into a node's children, skip them, or stop the walk.
template <class Visit>
void walk(pugi::xml_node root, Visit visit) {
    pugi::xml_node node = root.first_child();
    while (node) {
        const Step step = visit(node);
        if (step == Step::Stop) return;
        if (step == Step::Descend && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) node = node.parent();
        if (node == root) return;
        node = node.next_sibling();
    }
}

// XML names here are prefixed names; the prefix is whatever the document
// binds to the namespace on its root (almost always the usual one).
class Names {
public:
    Names(pugi::xml_node root, std::initializer_list<const char*> uris, const char* usual) {
        prefix_ = std::string(usual) + ':';
        for (const pugi::xml_attribute a : root.attributes()) {
            const char* name = a.name();
            const bool bound = std::any_of(uris.begin(), uris.end(), [&](const char* uri) {
                return std::strcmp(a.value(), uri) == 0;
            });
            if (!bound) continue;
            if (std::strcmp(name, "xmlns") == 0)
                prefix_.clear();
            else if (std::strncmp(name, "xmlns:", 6) == 0)
                prefix_ = std::string(name + 6) + ':';
            else
                continue;
            return;
        }
    }
    std::string operator()(const char* local) const { return prefix_ + local; }

private:
    std::string prefix_;
};

bool named(pugi::xml_node node, const std::string& name) {
    return node.type() == pugi::node_element && name == node.name();
}

// A count attribute (span, repeat): at least 1, and never more than the cap.
qint64 countOf(pugi::xml_node node, const std::string& attribute, qint64 cap) {
    const long long n = node.attribute(attribute.c_str()).as_llong(1);
    return std::clamp<qint64>(n, 1, cap);
}

// The cells of one row as they are read; cut at the column limit.
class RowCells {
public:
    explicit RowCells(qsizetype limit) : limit_(limit) {}
    // One cell that covers n columns: its text in the first, "" in the others.
    void span(const QString& text, qint64 n) {
        if (cells_.size() >= limit_) return;
        cells_ << text;
        for (qint64 i = 1; i < n && cells_.size() < limit_; ++i) cells_ << QString();
    }
    // n identical cells.
    void repeat(const QString& text, qint64 n) {
        for (qint64 i = 0; i < n && cells_.size() < limit_; ++i) cells_ << text;
    }
    QStringList take() { return std::move(cells_); }

private:
    qsizetype limit_;
    QStringList cells_;
};

// The rows of the table: the first names the columns; a row repeated n times
// is kept once with its count.
class Table {
public:
    qsizetype rowLimit() const { return rows_ == 0 ? kMaxColumns : columns_.size(); }

    void add(QStringList cells, qint64 repeat) {
        if (rows_ + repeat > kMaxRows) throw Error(tooLargeText());
        storedCells_ += cells.size();
        if (storedCells_ > kMaxStoredCells) throw Error(tooLargeText());
        if (rows_ == 0) {
            // A header too narrow can never become a table worth reading.
            if (cells.size() < 6) throw Error(badTableText());
            for (const QString& name : cells) columns_ << name.trimmed();
            if (repeat > 1) data_.push_back({cells, repeat - 1});
        } else {
            data_.push_back({std::move(cells), repeat});
        }
        rows_ += repeat;
    }

    qint64 rowCount() const { return rows_; }
    const QStringList& columns() const { return columns_; }

    struct Row {
        QStringList cells;
        qint64 repeat;
    };
    std::vector<Row>& data() { return data_; }

private:
    QStringList columns_;
    std::vector<Row> data_;
    qint64 rows_ = 0;
    qint64 storedCells_ = 0;
};

// A cell's paragraphs joined by one blank; empty paragraphs (the trailing one
// a cell so often has) add nothing.
QString joinParagraphs(const QStringList& paragraphs) {
    QString text;
    for (const QString& p : paragraphs) {
        if (p.isEmpty()) continue;
        if (!text.isEmpty()) text += u' ';
        text += p;
    }
    return text;
}

QString textOf(pugi::xml_node node) {
    QString text;
    for (const pugi::xml_node child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += QString::fromUtf8(child.value());
    return text;
}

// ---- .docx -------------------------------------------------------------------

class DocxReader {
public:
    explicit DocxReader(pugi::xml_node root)
        : w_(root,
             {"http://schemas.openxmlformats.org/wordprocessingml/2006/main",
              "http://purl.oclc.org/ooxml/wordprocessingml/main"},
             "w"),
          mc_(root, {"http://schemas.openxmlformats.org/markup-compatibility/2006"}, "mc"),
          tbl_(w_("tbl")),
          tr_(w_("tr")),
          tc_(w_("tc")),
          p_(w_("p")),
          t_(w_("t")),
          val_(w_("val")),
          fallback_(mc_("Fallback")) {}

    void read(pugi::xml_node root, Table& table) {
        // The first table of the body: a table inside a text box is not the
        // document's, and a Fallback repeats what its Choice already holds.
        const std::string textBox = w_("txbxContent");
        pugi::xml_node first;
        walk(root, [&](pugi::xml_node n) {
            if (named(n, textBox) || named(n, fallback_)) return Step::Skip;
            if (!named(n, tbl_)) return Step::Descend;
            first = n;
            return Step::Stop;
        });
        if (!first) throw Error(badTableText());
        // Rows may sit inside content controls; a nested table's rows are its own.
        walk(first, [&](pugi::xml_node n) {
            if (named(n, tbl_)) return Step::Skip;
            if (!named(n, tr_)) return Step::Descend;
            table.add(readRow(n, table.rowLimit()), 1);
            return Step::Skip;
        });
    }

private:
    QStringList readRow(pugi::xml_node tr, qsizetype limit) {
        RowCells cells(limit);
        const pugi::xml_node rowProperties = tr.child(w_("trPr").c_str());
        // Columns a row skips before its first cell or after its last stay
        // empty columns, so that the cells below a heading stay below it.
        cells.repeat(QString(), gridCount(rowProperties, "gridBefore", 0));
        walk(tr, [&](pugi::xml_node n) {
            if (named(n, tbl_)) return Step::Skip;
            if (!named(n, tc_)) return Step::Descend;
            const pugi::xml_node properties = n.child(w_("tcPr").c_str());
            cells.span(cellText(n), gridCount(properties, "gridSpan", 1));
            return Step::Skip;
        });
        cells.repeat(QString(), gridCount(rowProperties, "gridAfter", 0));
        return cells.take();
    }

    qint64 gridCount(pugi::xml_node properties, const char* what, qint64 none) const {
        const pugi::xml_node n = properties.child(w_(what).c_str());
        if (!n) return none;
        return std::clamp<qint64>(n.attribute(val_.c_str()).as_llong(none), 0, kMaxColumns);
    }

    // Every paragraph under the cell, a nested table's included: its text is
    // this cell's text.
    QString cellText(pugi::xml_node tc) {
        QStringList paragraphs;
        walk(tc, [&](pugi::xml_node n) {
            if (named(n, fallback_)) return Step::Skip;
            if (!named(n, p_)) return Step::Descend;
            paragraphs << paragraphText(n);
            return Step::Skip;
        });
        return joinParagraphs(paragraphs);
    }

    QString paragraphText(pugi::xml_node p) {
        static const char* const blanks[] = {"tab", "ptab", "br", "cr"};
        QString text;
        walk(p, [&](pugi::xml_node n) {
            if (n.type() != pugi::node_element) return Step::Skip;
            // Properties hold tab stops (w:tab) that are no text.
            if (named(n, w_("pPr")) || named(n, w_("rPr")) || named(n, fallback_))
                return Step::Skip;
            if (named(n, t_)) {
                text += textOf(n);
                return Step::Skip;
            }
            for (const char* blank : blanks)
                if (named(n, w_(blank))) {
                    text += u' ';
                    return Step::Skip;
                }
            return Step::Descend;
        });
        return text;
    }

    Names w_;
    Names mc_;
    std::string tbl_, tr_, tc_, p_, t_, val_, fallback_;
};

// ---- .odt --------------------------------------------------------------------

class OdtReader {
public:
    explicit OdtReader(pugi::xml_node root)
        : table_(root, {"urn:oasis:names:tc:opendocument:xmlns:table:1.0"}, "table"),
          text_(root, {"urn:oasis:names:tc:opendocument:xmlns:text:1.0"}, "text"),
          office_(root, {"urn:oasis:names:tc:opendocument:xmlns:office:1.0"}, "office"),
          tableName_(table_("table")),
          row_(table_("table-row")),
          cell_(table_("table-cell")),
          covered_(table_("covered-table-cell")),
          annotation_(office_("annotation")),
          note_(text_("note")) {}

    void read(pugi::xml_node root, Table& table) {
        pugi::xml_node first;
        walk(root, [&](pugi::xml_node n) {
            if (named(n, annotation_)) return Step::Skip;
            if (!named(n, tableName_)) return Step::Descend;
            first = n;
            return Step::Stop;
        });
        if (!first) throw Error(badTableText());
        // Rows directly, or inside header-rows, rows and row-groups; a nested
        // table's rows are its own.
        const std::string rowsRepeated = table_("number-rows-repeated");
        walk(first, [&](pugi::xml_node n) {
            if (named(n, tableName_)) return Step::Skip;
            if (!named(n, row_)) return Step::Descend;
            table.add(readRow(n, table.rowLimit()), countOf(n, rowsRepeated, kMaxRows + 1));
            return Step::Skip;
        });
    }

private:
    QStringList readRow(pugi::xml_node row, qsizetype limit) {
        const std::string repeated = table_("number-columns-repeated");
        RowCells cells(limit);
        for (const pugi::xml_node n : row.children()) {
            // A spanned cell is followed by its covered cells, so the span
            // itself needs no counting; what a covered cell hides is not shown.
            if (named(n, cell_))
                cells.repeat(cellText(n), countOf(n, repeated, kMaxColumns));
            else if (named(n, covered_))
                cells.repeat(QString(), countOf(n, repeated, kMaxColumns));
        }
        return cells.take();
    }

    QString cellText(pugi::xml_node cell) {
        const std::string p = text_("p"), h = text_("h");
        QStringList paragraphs;
        walk(cell, [&](pugi::xml_node n) {
            if (named(n, annotation_)) return Step::Skip;
            if (!named(n, p) && !named(n, h)) return Step::Descend;
            paragraphs << paragraphText(n);
            return Step::Skip;
        });
        return joinParagraphs(paragraphs);
    }

    // White space in the XML collapses to one blank; the spaces the text
    // really has are written as <text:s/>, tabs and line breaks as elements.
    QString paragraphText(pugi::xml_node p) {
        const std::string s = text_("s"), tab = text_("tab"), lineBreak = text_("line-break");
        const std::string count = text_("c");
        QString text;
        walk(p, [&](pugi::xml_node n) {
            if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
                for (const QChar c : QString::fromUtf8(n.value())) {
                    const bool white = c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
                    if (!white)
                        text += c;
                    else if (!text.isEmpty() && !text.endsWith(u' '))
                        text += u' ';
                }
                return Step::Skip;
            }
            if (n.type() != pugi::node_element) return Step::Skip;
            if (named(n, annotation_) || named(n, note_)) return Step::Skip;
            if (named(n, s)) {
                const qint64 spaces = std::min(countOf(n, count, kMaxCountedSpaces), spaceBudget_);
                spaceBudget_ -= spaces;
                text += QString(qsizetype(spaces), u' ');
                return Step::Skip;
            }
            if (named(n, tab) || named(n, lineBreak)) {
                text += u' ';
                return Step::Skip;
            }
            return Step::Descend;
        });
        return text;
    }

    Names table_, text_, office_;
    std::string tableName_, row_, cell_, covered_, annotation_, note_;
    qint64 spaceBudget_ = kMaxCountedSpaces;
};

// ---- the source --------------------------------------------------------------

class WordSource : public SourceReader {
public:
    explicit WordSource(Table& table)
        : columns_(table.columns()), rows_(std::move(table.data())), left_(table.rowCount() - 1) {}

    QStringList columns() const override { return columns_; }

    bool next(QStringList& values) override {
        while (at_ < rows_.size() && used_ == rows_[at_].repeat) {
            ++at_;
            used_ = 0;
        }
        if (at_ >= rows_.size()) return false;
        values = rows_[at_].cells;
        ++used_;
        --left_;
        if (values.size() > columns_.size()) values.resize(columns_.size());
        while (values.size() < columns_.size()) values << QString();
        return true;
    }

    int rowCount() const override { return int(left_); }

private:
    QStringList columns_;
    std::vector<Table::Row> rows_;
    size_t at_ = 0;
    qint64 used_ = 0;
    qint64 left_;
};

}  // namespace

bool isCompoundFile(const QByteArray& bytes) {
    return bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

std::unique_ptr<SourceReader> wordSourceOfXml(QByteArray xml, WordXml kind) {
    const QString entry =
        kind == WordXml::Docx ? QStringLiteral("word/document.xml") : QStringLiteral("content.xml");
    pugi::xml_document doc;
    // Blank-only text is kept: a run of one blank is a word's separator.
    const pugi::xml_parse_result result = doc.load_buffer_inplace(
        xml.data(), size_t(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result)
        throw Error(QStringLiteral("Dokument je ostecen (%1, bajt %2): %3")
                        .arg(entry)
                        .arg(qint64(result.offset))
                        .arg(QString::fromUtf8(result.description())));
    const pugi::xml_node root = doc.document_element();
    Table table;
    if (kind == WordXml::Docx)
        DocxReader(root).read(root, table);
    else
        OdtReader(root).read(root, table);
    if (table.rowCount() < 2) throw Error(badTableText());
    return std::make_unique<WordSource>(table);
}

std::unique_ptr<SourceReader> wordSourceOf(const QByteArray& bytes) {
    const ZipArchive zip(bytes);
    static const char docx[] = "word/document.xml";
    static const char odt[] = "content.xml";
    if (zip.has(docx)) return wordSourceOfXml(zip.read(docx), WordXml::Docx);
    if (zip.has(odt)) return wordSourceOfXml(zip.read(odt), WordXml::Odt);
    throw Error(QStringLiteral("Fajl nije Word dokument (.docx, .odt ili .doc)!"));
}

}  // namespace kovra
