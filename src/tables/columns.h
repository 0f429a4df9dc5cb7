#pragma once
// The column names of the seven code-list tables, one constant per column,
// so that a misspelt column fails to compile instead of failing at run time.
// Each is a QString over static data: passing or copying one allocates
// nothing. A column two tables share is declared in each of them.
#include <QString>

namespace kovra {

namespace columns {
// The register number: every table has it, and generic code (the register
// stamp of new rows, the register filter) names it through this one.
inline const QString F_ID_KASE = QStringLiteral("F_ID_KASE");
}  // namespace columns

// f_objekat.cds: receipt header.
namespace f_objekat {
using columns::F_ID_KASE;
inline const QString F_RBR = QStringLiteral("F_RBR");
inline const QString F_NAZIV_OBJEKTA = QStringLiteral("F_NAZIV_OBJEKTA");
inline const QString F_TEL_BROJ = QStringLiteral("F_TEL_BROJ");
inline const QString F_NAZIV_FIRME = QStringLiteral("F_NAZIV_FIRME");
inline const QString F_ADRESA_FIRME = QStringLiteral("F_ADRESA_FIRME");
inline const QString F_STAT_BROJ = QStringLiteral("F_STAT_BROJ");
}  // namespace f_objekat

// f_operateri.cds: operators.
namespace f_operateri {
using columns::F_ID_KASE;
inline const QString F_SIFRA_OPERATERA = QStringLiteral("F_SIFRA_OPERATERA");
inline const QString F_NAZIV_OPERATERA = QStringLiteral("F_NAZIV_OPERATERA");
inline const QString F_LOZINKA_OPERATERA = QStringLiteral("F_LOZINKA_OPERATERA");
}  // namespace f_operateri

// f_por_stope.cds: tax rates.
namespace f_por_stope {
using columns::F_ID_KASE;
inline const QString F_SIFRA_POR_STOPE = QStringLiteral("F_SIFRA_POR_STOPE");
inline const QString F_NAZIV_POR_STOPE = QStringLiteral("F_NAZIV_POR_STOPE");
inline const QString F_STOPA_POREZA = QStringLiteral("F_STOPA_POREZA");
}  // namespace f_por_stope

// f_grupe_roba.cds: goods groups.
namespace f_grupe_roba {
using columns::F_ID_KASE;
inline const QString F_SIFRA_GRUPA = QStringLiteral("F_SIFRA_GRUPA");
inline const QString F_NAZIV_GRUPA = QStringLiteral("F_NAZIV_GRUPA");
}  // namespace f_grupe_roba

// f_roba.cds: articles.
namespace f_roba {
using columns::F_ID_KASE;
inline const QString F_SIFRA_ROBE = QStringLiteral("F_SIFRA_ROBE");
inline const QString F_BAR_CODE = QStringLiteral("F_BAR_CODE");
inline const QString F_NAZIV_ROBE = QStringLiteral("F_NAZIV_ROBE");
inline const QString F_SIFRA_GRUPA = QStringLiteral("F_SIFRA_GRUPA");
inline const QString F_SIFRA_POR_STOPE = QStringLiteral("F_SIFRA_POR_STOPE");
inline const QString F_CIJENA_ROBE = QStringLiteral("F_CIJENA_ROBE");
inline const QString F_KOLICINA = QStringLiteral("F_KOLICINA");
inline const QString F_NW = QStringLiteral("F_NW");
inline const QString F_ID = QStringLiteral("F_ID");
}  // namespace f_roba

// f_kupci.cds: wholesale customers.
namespace f_kupci {
using columns::F_ID_KASE;
inline const QString F_SIFRA_KUPCA = QStringLiteral("F_SIFRA_KUPCA");
inline const QString F_NAZIV_KUPCA = QStringLiteral("F_NAZIV_KUPCA");
inline const QString F_ADR_A_KUPCA = QStringLiteral("F_ADR_A_KUPCA");
inline const QString F_ADR_B_KUPCA = QStringLiteral("F_ADR_B_KUPCA");
inline const QString F_ADR_C_KUPCA = QStringLiteral("F_ADR_C_KUPCA");
inline const QString F_IBO_KUPCA = QStringLiteral("F_IBO_KUPCA");
}  // namespace f_kupci

// f_nivelacija.cds: price-leveling lines.
namespace f_nivelacija {
using columns::F_ID_KASE;
inline const QString F_RBR = QStringLiteral("F_RBR");
inline const QString F_SIFRA_ROBE = QStringLiteral("F_SIFRA_ROBE");
inline const QString F_BAR_CODE = QStringLiteral("F_BAR_CODE");
inline const QString F_NAZIV_ROBE = QStringLiteral("F_NAZIV_ROBE");
inline const QString F_SIFRA_GRUPA = QStringLiteral("F_SIFRA_GRUPA");
inline const QString F_SIFRA_POR_STOPE = QStringLiteral("F_SIFRA_POR_STOPE");
inline const QString F_CIJENA_ROBE = QStringLiteral("F_CIJENA_ROBE");
inline const QString F_KOLICINA = QStringLiteral("F_KOLICINA");
}  // namespace f_nivelacija

}  // namespace kovra
