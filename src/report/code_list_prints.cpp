#include "report/code_list_prints.h"

#include "codelists/tab_support.h"
#include "shell/app.h"
#include "shell/format.h"
#include "shell/ui.h"
#include "tables/columns.h"
#include "tables/tables.h"

namespace kovra {
namespace {

// The receipt header's five lines in the order the device prints them.
QStringList headerLines(const App& app) {
    if (!tablesOpen(app)) return {};
    const Table& t = app.db->f_objekat;
    if (!t.active() || t.recordCount() == 0) return {};
    const Row& row = t.rowAt(0);
    QStringList lines;
    for (const QString& f : {f_objekat::F_NAZIV_OBJEKTA, f_objekat::F_TEL_BROJ, f_objekat::F_NAZIV_FIRME,
                             f_objekat::F_ADRESA_FIRME, f_objekat::F_STAT_BROJ})
        lines << row[size_t(t.fieldIndex(f))].str.trimmed();
    return lines;
}

QString code(double v) { return QString::number(v, 'f', 0); }

// The rows of the view as it stands (filter and order of the grid), read
// without moving the grid's current row.
template <typename F>
QList<QStringList> rowsOf(const App& app, const Table& t, F cells) {
    QList<QStringList> rows;
    if (!tablesOpen(app) || !t.active()) return rows;
    for (int i = 0; i < t.recordCount(); ++i) rows << cells(t.rowAt(i));
    return rows;
}

}  // namespace

PrintedList articleList(const App& app) {
    PrintedList list;
    list.title = QStringLiteral("Lista artikala fiskalne kase");
    list.heading = headerLines(app);
    // Weights after the widest texts the columns hold, so that a full bar
    // code and a full name fit before anything is cut.
    list.columns = {{QStringLiteral("Sifra Robe"), 2, true}, {QStringLiteral("Barcode"), 14, false},
                    {QStringLiteral("Naziv"), 32, false},     {QStringLiteral("Grupa"), 1, true},
                    {QStringLiteral("Poreska stopa"), 1, true}, {QStringLiteral("Cijena"), 7, true}};
    if (!app.db) return list;
    const Table& t = app.db->f_roba;
    const auto at = [&](const Row& r, const QString& f) -> const Cell& { return r[size_t(t.fieldIndex(f))]; };
    list.rows = rowsOf(app, t, [&](const Row& r) {
        return QStringList{code(at(r, f_roba::F_SIFRA_ROBE).num), at(r, f_roba::F_BAR_CODE).str,
                           at(r, f_roba::F_NAZIV_ROBE).str, code(at(r, f_roba::F_SIFRA_GRUPA).num),
                           code(at(r, f_roba::F_SIFRA_POR_STOPE).num),
                           FormatFloat(QStringLiteral("0.00"), at(r, f_roba::F_CIJENA_ROBE).num)};
    });
    return list;
}

PrintedList customerList(const App& app) {
    PrintedList list;
    list.title = QStringLiteral("Lista kupaca");
    list.heading = headerLines(app);
    // Three 32-character texts and the IBK do not fit an upright page.
    list.landscape = true;
    list.columns = {{QStringLiteral("Sifra kupca"), 2, true}, {QStringLiteral("Naziv"), 32, false},
                    {QStringLiteral("Adresa"), 32, false},     {QStringLiteral("Adresa 2"), 32, false},
                    {QStringLiteral("IBK"), 20, false}};
    if (!app.db) return list;
    const Table& t = app.db->f_kupci;
    const auto at = [&](const Row& r, const QString& f) -> const Cell& { return r[size_t(t.fieldIndex(f))]; };
    list.rows = rowsOf(app, t, [&](const Row& r) {
        return QStringList{code(at(r, f_kupci::F_SIFRA_KUPCA).num), at(r, f_kupci::F_NAZIV_KUPCA).str,
                           at(r, f_kupci::F_ADR_A_KUPCA).str, at(r, f_kupci::F_ADR_B_KUPCA).str,
                           at(r, f_kupci::F_IBO_KUPCA).str};
    });
    return list;
}

Outcome PrintArticleList(App& app) {
    app.ui.showPrintout(printoutOf(articleList(app)));
    return Outcome::Done;
}

Outcome PrintCustomerList(App& app) {
    app.ui.showPrintout(printoutOf(customerList(app)));
    return Outcome::Done;
}

}  // namespace kovra
