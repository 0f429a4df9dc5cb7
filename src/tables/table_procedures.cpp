#include "tables/table_procedures.h"

#include "shell/app.h"
#include "shell/errors.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "tables/tables.h"

namespace kovra {

namespace {

bool databaseReady(const App& app) { return app.db && app.db->databaseOpen; }

// Deletes the rows of the view; a failing delete ends the table's loop.
void deleteView(Table& t) {
    try {
        t.first();
        while (!t.isEmpty()) t.deleteRecord();
    } catch (const Error&) {
    }
    t.mergeChangeLog();
}

}  // namespace

bool storeArticleLocally(App& app) {
    if (!databaseReady(app)) return false;
    Tables& db = *app.db;
    Table& t = db.f_roba;
    const CurrentArticle& a = app.s.article;
    try {
        if (t.locate(QStringLiteral("F_ID_KASE;F_SIFRA_ROBE"), {double(db.FID_ROBA), double(a.number)})) {
            t.edit();
        } else {
            if (a.name.trimmed().isEmpty()) return false;
            t.append();
        }
        t.setFloat(QStringLiteral("F_ID_KASE"), db.FID_ROBA);
        t.setFloat(QStringLiteral("F_SIFRA_ROBE"), a.number);
        t.setString(QStringLiteral("F_NAZIV_ROBE"), a.name);
        t.setString(QStringLiteral("F_BAR_CODE"), a.barCode.trimmed().isEmpty() ? QStringLiteral("0") : a.barCode);
        t.setFloat(QStringLiteral("F_SIFRA_GRUPA"), a.group);
        t.setFloat(QStringLiteral("F_SIFRA_POR_STOPE"), a.taxIndex);
        t.setFloat(QStringLiteral("F_CIJENA_ROBE"), a.price);
        t.setInteger(QStringLiteral("F_NW"), 1);
        t.post();
    } catch (const Error&) {
        // A row hidden by a search filter with the same key refuses the post;
        // nothing is stored and the caller reports it.
        if (t.active()) t.cancel();
        return false;
    }
    return true;
}

Outcome emptyAllTables(App& app) {
    if (!databaseReady(app)) return Outcome::Failed;
    if (!app.ui.confirm(QStringLiteral("Jeste li sigurni da zelite obrisate\r\n sve tabele baze podataka!"), true))
        return Outcome::Cancelled;
    Tables& db = *app.db;
    for (Table* t : {&db.f_operateri, &db.f_por_stope, &db.f_grupe_roba, &db.f_roba, &db.f_objekat, &db.f_kupci})
        deleteView(*t);
    return Outcome::Done;
}

Outcome deleteAllRows(App& app, Table& table) {
    if (!databaseReady(app)) return Outcome::Failed;
    Tables& db = *app.db;
    if (&table == &db.f_nivelacija &&
        !app.ui.confirm(QStringLiteral("Da li zaista zelis da obrises stavke tabele nivelacija")))
        return Outcome::Cancelled;
    deleteView(table);
    try {
        if (&table == &db.f_roba) table.save();
        db.reopen(table);
    } catch (const Error& e) {
        app.ui.message(e.text());
        return Outcome::Failed;
    }
    return Outcome::Done;
}

}  // namespace kovra
