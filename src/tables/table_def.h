#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "tables/columns.h"

namespace kovra {

// Column types of the code-list tables.
//   Float    an 8-byte double; every code and number is one, whole or not.
//   Integer  a 32-bit signed integer.
//   String   at most `size` characters; longer values are cut on assignment.
enum class FieldType { Float, Integer, String };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Float;
    int size = 0;  // String only

    bool operator==(const FieldDef&) const = default;
};

struct IndexDef {
    QString name;         // "PK_F_ROBA", "I_ASC_F_BAR_CODE", ...
    QStringList fields;   // in key order
    bool primary = false; // unique; the table's default order unless noDefaultOrder

    bool operator==(const IndexDef&) const = default;
};

struct TableDef {
    QString name;      // "f_roba"
    QString fileName;  // "f_roba.cds"
    QList<FieldDef> fields;
    QList<IndexDef> indexes;  // the primary index first
    // The leveling table has no default order index: with no index chosen its
    // rows still appear in primary-key order, but no index name is current.
    bool noDefaultOrder = false;

    int fieldIndex(const QString& field) const;  // case-insensitive; -1 when absent
    const IndexDef& primaryIndex() const { return indexes.first(); }
    const IndexDef* index(const QString& indexName) const;  // case-insensitive
};

// The seven code-list tables.
const TableDef& objekatDef();      // f_objekat.cds: receipt header
const TableDef& operateriDef();    // f_operateri.cds: operators
const TableDef& porStopeDef();     // f_por_stope.cds: tax rates
const TableDef& grupeRobaDef();    // f_grupe_roba.cds: goods groups
const TableDef& robaDef();         // f_roba.cds: articles
const TableDef& kupciDef();        // f_kupci.cds: wholesale customers
const TableDef& nivelacijaDef();   // f_nivelacija.cds: price-leveling lines

// All seven, in the order the database loads them.
QList<const TableDef*> codeListDefs();

}  // namespace kovra
