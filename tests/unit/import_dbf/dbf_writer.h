#pragma once
// Writes DBF tables with shapelib's own writer, for the reader's tests and for
// the import benchmark (writeArticleDbf with its 12000 rows). Link shapelib
// (pkg-config module "shapelib") and kovra_shell.
#include <shapefil.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <stdexcept>
#include <vector>

#include "shell/codepage.h"

namespace kovra::fixtures {

struct DbfField {
    const char* name;
    DBFFieldType type;
    int width;
    int decimals;
};

// A table at `path` (ending in .dbf). `codePage` as shapelib's DBFCreateEx
// takes it: "LDID/n" sets the header's language driver byte to n ("LDID/0":
// none), anything else is written to a .cpg file beside the table. Values are
// bytes already in that code page; numeric fields take their text as a number
// and the writer lays it out right-aligned in the field's width. Records whose
// index is in `deleted` are marked deleted.
inline void writeDbf(const QString& path, const char* codePage, const std::vector<DbfField>& fields,
                     const std::vector<std::vector<QByteArray>>& rows,
                     const std::vector<int>& deleted = {}) {
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), codePage);
    if (!h) throw std::runtime_error("DBFCreateEx failed");
    for (const DbfField& f : fields)
        if (DBFAddField(h, f.name, f.type, f.width, f.decimals) < 0) {
            DBFClose(h);
            throw std::runtime_error("DBFAddField failed");
        }
    bool ok = true;
    for (int r = 0; r < int(rows.size()); ++r)
        for (int i = 0; i < int(fields.size()); ++i) {
            const QByteArray& v = rows[size_t(r)][size_t(i)];
            ok = ok && (fields[size_t(i)].type == FTString
                            ? DBFWriteStringAttribute(h, r, i, v.constData())
                            : DBFWriteDoubleAttribute(h, r, i, v.toDouble()));
        }
    for (int r : deleted) ok = ok && DBFMarkRecordDeleted(h, r, 1);
    DBFClose(h);
    if (!ok) throw std::runtime_error("writing a DBF record failed");
}

// `count` articles as another shop system exports them, code page 1250 named
// by the driver byte: SIFRA 1..count, NAZIV with Croatian letters, BARKOD,
// GRUPA, POREZ, CIJENA with two decimals.
inline void writeArticleDbf(const QString& path, int count) {
    const std::vector<DbfField> fields = {{"SIFRA", FTInteger, 9, 0},  {"NAZIV", FTString, 40, 0},
                                          {"BARKOD", FTString, 20, 0}, {"GRUPA", FTInteger, 4, 0},
                                          {"POREZ", FTInteger, 2, 0},  {"CIJENA", FTDouble, 12, 2}};
    std::vector<std::vector<QByteArray>> rows;
    rows.reserve(size_t(count));
    for (int i = 1; i <= count; ++i)
        rows.push_back({QByteArray::number(i),
                        encodeCodePage(QStringLiteral("Artikal %1 čćžšđ").arg(i), CodePage::Cp1250),
                        QByteArray::number(3850000000000LL + i), QByteArray::number(1 + i % 20),
                        QByteArray::number(i % 4),
                        QByteArray::number(double(i % 1000) + 0.5, 'f', 2)});
    writeDbf(path, "LDID/200", fields, rows);
}

}  // namespace kovra::fixtures
