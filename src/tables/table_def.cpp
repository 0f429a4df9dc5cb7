/*
 * Builds the seven code-list table definitions and looks up their fields and indexes by name,
 * ignoring case. Each definition is a function-local static, built once on its first call, so the
 * references and the pointers that codeListDefs() returns stay valid for the rest of the program.
 * The helpers below build the column and index entries. Each table lists its primary index first,
 * so that primaryIndex() finds it, and every primary key begins with F_ID_KASE.
 */
#include "tables/table_def.h"

namespace kovra {

// A linear scan that returns the first column whose name matches, ignoring case. The position it
// returns is the column number used to index a row's cells.
int TableDef::fieldIndex(const QString& field) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Returns a pointer into this definition's own index list, or nullptr when no name matches. The
// pointer lives as long as the definition does.
const IndexDef* TableDef::index(const QString& indexName) const {
    for (const IndexDef& ix : indexes)
        if (ix.name.compare(indexName, Qt::CaseInsensitive) == 0) return &ix;
    return nullptr;
}

namespace {

// Number columns carry size 0, because a column's size only limits String values.
FieldDef flt(const QString& name) { return {name, FieldType::Float, 0}; }
FieldDef integer(const QString& name) { return {name, FieldType::Integer, 0}; }
FieldDef str(const QString& name, int size) { return {name, FieldType::String, size}; }

// The third member sets primary, which marks the index as unique and as the default order.
IndexDef primary(const QString& name, const QStringList& fields) { return {name, fields, true}; }

// The secondary indexes of the article table are "I_ASC_" + their column.
IndexDef ascending(const QString& field) { return {QStringLiteral("I_ASC_") + field, {field}, false}; }

}  // namespace

const TableDef& objekatDef() {
    using namespace f_objekat;
    // A function-local static, so it is built once on the first call and every later call returns
    // the same object.
    static const TableDef d{QStringLiteral("f_objekat"), QStringLiteral("f_objekat.cds"),
                            {flt(F_ID_KASE), flt(F_RBR), str(F_NAZIV_OBJEKTA, 32), str(F_TEL_BROJ, 32),
                             str(F_NAZIV_FIRME, 32), str(F_ADRESA_FIRME, 32), str(F_STAT_BROJ, 32)},
                            {primary(QStringLiteral("PK_F_OBJEKAT"), {F_ID_KASE, F_RBR})}};
    return d;
}

const TableDef& operateriDef() {
    using namespace f_operateri;
    static const TableDef d{QStringLiteral("f_operateri"), QStringLiteral("f_operateri.cds"),
                            {flt(F_ID_KASE), flt(F_SIFRA_OPERATERA), str(F_NAZIV_OPERATERA, 32),
                             str(F_LOZINKA_OPERATERA, 16)},
                            {primary(QStringLiteral("PK_F_OPERATERI"), {F_ID_KASE, F_SIFRA_OPERATERA})}};
    return d;
}

const TableDef& porStopeDef() {
    using namespace f_por_stope;
    static const TableDef d{QStringLiteral("f_por_stope"), QStringLiteral("f_por_stope.cds"),
                            {flt(F_ID_KASE), flt(F_SIFRA_POR_STOPE), str(F_NAZIV_POR_STOPE, 20),
                             str(F_STOPA_POREZA, 5)},
                            {primary(QStringLiteral("PK_F_POR_STOPE"), {F_ID_KASE, F_SIFRA_POR_STOPE})}};
    return d;
}

const TableDef& grupeRobaDef() {
    using namespace f_grupe_roba;
    static const TableDef d{QStringLiteral("f_grupe_roba"), QStringLiteral("f_grupe_roba.cds"),
                            {flt(F_ID_KASE), flt(F_SIFRA_GRUPA), str(F_NAZIV_GRUPA, 32)},
                            {primary(QStringLiteral("PK_F_GRUPE_ROBA"), {F_ID_KASE, F_SIFRA_GRUPA})}};
    return d;
}

const TableDef& robaDef() {
    using namespace f_roba;
    // Only the article table has secondary indexes: five ascending ones, each on a single column
    // and named "I_ASC_" plus that column.
    static const TableDef d{
        QStringLiteral("f_roba"), QStringLiteral("f_roba.cds"),
        {flt(F_ID_KASE), flt(F_SIFRA_ROBE), str(F_BAR_CODE, 14), str(F_NAZIV_ROBE, 32), flt(F_SIFRA_GRUPA),
         flt(F_SIFRA_POR_STOPE), flt(F_CIJENA_ROBE), flt(F_KOLICINA), integer(F_NW), str(F_ID, 14)},
        {primary(QStringLiteral("PK_F_ROBA"), {F_ID_KASE, F_SIFRA_ROBE}), ascending(F_BAR_CODE),
         ascending(F_CIJENA_ROBE), ascending(F_NAZIV_ROBE), ascending(F_SIFRA_GRUPA), ascending(F_SIFRA_POR_STOPE)}};
    return d;
}

const TableDef& kupciDef() {
    using namespace f_kupci;
    static const TableDef d{QStringLiteral("f_kupci"), QStringLiteral("f_kupci.cds"),
                            {flt(F_ID_KASE), flt(F_SIFRA_KUPCA), str(F_NAZIV_KUPCA, 32), str(F_ADR_A_KUPCA, 32),
                             str(F_ADR_B_KUPCA, 32), str(F_ADR_C_KUPCA, 32), str(F_IBO_KUPCA, 20)},
                            {primary(QStringLiteral("PK_F_KUPCI"), {F_ID_KASE, F_SIFRA_KUPCA})}};
    return d;
}

const TableDef& nivelacijaDef() {
    using namespace f_nivelacija;
    // The trailing true sets noDefaultOrder. The three-field key allows one F_RBR to hold several
    // articles, but only one row per article.
    static const TableDef d{QStringLiteral("f_nivelacija"), QStringLiteral("f_nivelacija.cds"),
                            {flt(F_ID_KASE), flt(F_RBR), flt(F_SIFRA_ROBE), str(F_BAR_CODE, 14), str(F_NAZIV_ROBE, 32),
                             flt(F_SIFRA_GRUPA), flt(F_SIFRA_POR_STOPE), flt(F_CIJENA_ROBE), flt(F_KOLICINA)},
                            {primary(QStringLiteral("PK_F_NIVELACIJA"), {F_ID_KASE, F_RBR, F_SIFRA_ROBE})},
                            true};
    return d;
}

// The list order is the order in which the tables are loaded.
QList<const TableDef*> codeListDefs() {
    return {&objekatDef(), &porStopeDef(), &grupeRobaDef(), &operateriDef(),
            &kupciDef(), &robaDef(), &nivelacijaDef()};
}

}  // namespace kovra
