#pragma once
// The column names of the seven code-list tables, one constant per column,
// so that a misspelt column fails to compile instead of failing at run time.
// Each is a QString over static data: passing or copying one allocates
// nothing. A column two tables share is declared in each of them.
#include <QString>

// The constant's name is the column's name: written once, so the two cannot
// differ.
#define KOVRA_COLUMN(name) inline const QString name = QStringLiteral(#name)

namespace kovra {

namespace columns {
// The register number: every table has it, and generic code (the register
// stamp of new rows, the register filter) names it through this one.
KOVRA_COLUMN(F_ID_KASE);
}  // namespace columns

// f_objekat.cds: receipt header.
namespace f_objekat {
using columns::F_ID_KASE;
KOVRA_COLUMN(F_RBR);
KOVRA_COLUMN(F_NAZIV_OBJEKTA);
KOVRA_COLUMN(F_TEL_BROJ);
KOVRA_COLUMN(F_NAZIV_FIRME);
KOVRA_COLUMN(F_ADRESA_FIRME);
KOVRA_COLUMN(F_STAT_BROJ);
}  // namespace f_objekat

// f_operateri.cds: operators.
namespace f_operateri {
using columns::F_ID_KASE;
KOVRA_COLUMN(F_SIFRA_OPERATERA);
KOVRA_COLUMN(F_NAZIV_OPERATERA);
KOVRA_COLUMN(F_LOZINKA_OPERATERA);
}  // namespace f_operateri

// f_por_stope.cds: tax rates.
namespace f_por_stope {
using columns::F_ID_KASE;
KOVRA_COLUMN(F_SIFRA_POR_STOPE);
KOVRA_COLUMN(F_NAZIV_POR_STOPE);
KOVRA_COLUMN(F_STOPA_POREZA);
}  // namespace f_por_stope

// f_grupe_roba.cds: goods groups.
namespace f_grupe_roba {
using columns::F_ID_KASE;
KOVRA_COLUMN(F_SIFRA_GRUPA);
KOVRA_COLUMN(F_NAZIV_GRUPA);
}  // namespace f_grupe_roba

// f_roba.cds: articles.
namespace f_roba {
using columns::F_ID_KASE;
KOVRA_COLUMN(F_SIFRA_ROBE);
KOVRA_COLUMN(F_BAR_CODE);
KOVRA_COLUMN(F_NAZIV_ROBE);
KOVRA_COLUMN(F_SIFRA_GRUPA);
KOVRA_COLUMN(F_SIFRA_POR_STOPE);
KOVRA_COLUMN(F_CIJENA_ROBE);
KOVRA_COLUMN(F_KOLICINA);
KOVRA_COLUMN(F_NW);
KOVRA_COLUMN(F_ID);
}  // namespace f_roba

// f_kupci.cds: wholesale customers.
namespace f_kupci {
using columns::F_ID_KASE;
KOVRA_COLUMN(F_SIFRA_KUPCA);
KOVRA_COLUMN(F_NAZIV_KUPCA);
KOVRA_COLUMN(F_ADR_A_KUPCA);
KOVRA_COLUMN(F_ADR_B_KUPCA);
KOVRA_COLUMN(F_ADR_C_KUPCA);
KOVRA_COLUMN(F_IBO_KUPCA);
}  // namespace f_kupci

// f_nivelacija.cds: price-leveling lines.
namespace f_nivelacija {
using columns::F_ID_KASE;
KOVRA_COLUMN(F_RBR);
KOVRA_COLUMN(F_SIFRA_ROBE);
KOVRA_COLUMN(F_BAR_CODE);
KOVRA_COLUMN(F_NAZIV_ROBE);
KOVRA_COLUMN(F_SIFRA_GRUPA);
KOVRA_COLUMN(F_SIFRA_POR_STOPE);
KOVRA_COLUMN(F_CIJENA_ROBE);
KOVRA_COLUMN(F_KOLICINA);
}  // namespace f_nivelacija

}  // namespace kovra

#undef KOVRA_COLUMN
