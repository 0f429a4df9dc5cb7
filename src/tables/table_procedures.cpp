/*
 * Code-list actions on the tables: storing the session's article into f_roba, emptying a fixed set
 * of tables, deleting every row of one table and reopening it, and deleting a range of article
 * numbers. Each first checks databaseReady and returns false or Outcome::Failed when the tables
 * are missing or closed. Deletion goes through deleteView, which keeps deleting the current row of
 * the view from the first one on, then merges the change log. Errors from saving or reopening are
 * shown through app.ui.message.
 */
#include "tables/table_procedures.h"

#include "shell/app.h"
#include "shell/errors.h"
#include "shell/format.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "tables/store_row.h"
#include "tables/tables.h"

namespace kovra {

namespace {

// App::db is checked before it is dereferenced.
bool databaseReady(const App& app) { return app.db && app.db->databaseOpen; }

// Deletes the rows of the view; a failing delete ends the table's loop.
void deleteView(Table& t) {
    // Deletes the current row until the view is empty; an Error stops the loop silently, leaving
    // the remaining rows.
    try {
        t.first();
        while (!t.isEmpty()) t.deleteRecord();
    } catch (const Error&) {
    }
    // Runs even after a failed delete, so the deletions made so far are merged.
    t.mergeChangeLog();
}

}  // namespace

bool storeArticleLocally(App& app) {
    if (!databaseReady(app)) return false;
    Tables& db = *app.db;
    const CurrentArticle& a = app.s.article;
    // A new row needs a name; an existing one is updated even without.
    const WhenMissing whenMissing = a.name.trimmed().isEmpty() ? WhenMissing::Skip : WhenMissing::Append;
    try {
        // The row is keyed by the register FID_ROBA and the article number; the lambda fills its
        // fields.
        const StoreResult stored = storeRow(
            db.f_roba, db.FID_ROBA, f_roba::F_SIFRA_ROBE, a.number,
            [&](Table& t) {
                t.setString(f_roba::F_NAZIV_ROBE, a.name);
                t.setString(f_roba::F_BAR_CODE,
                            a.barCode.trimmed().isEmpty() ? QStringLiteral("0") : a.barCode);
                t.setFloat(f_roba::F_SIFRA_GRUPA, a.group);
                t.setFloat(f_roba::F_SIFRA_POR_STOPE, a.taxIndex);
                t.setFloat(f_roba::F_CIJENA_ROBE, a.price);
                t.setInteger(f_roba::F_NW, 1);
            },
            whenMissing);
        // Any other result, such as a skipped new row without a name, gives false.
        return stored == StoreResult::Edited || stored == StoreResult::Appended;
    } catch (const Error&) {
        // A row hidden by a search filter with the same key refuses the post;
        // nothing is stored and the caller reports it.
        return false;
    }
}

Outcome emptyAllTables(App& app) {
    if (!databaseReady(app)) return Outcome::Failed;
    if (!app.ui.confirm(QStringLiteral("Jeste li sigurni da zelite obrisate\r\n sve tabele baze podataka!"), true))
        return Outcome::Cancelled;
    Tables& db = *app.db;
    // Six tables, leveling excluded; deleteView swallows errors, so every later table is still
    // emptied.
    for (Table* t : {&db.f_operateri, &db.f_por_stope, &db.f_grupe_roba, &db.f_roba, &db.f_objekat, &db.f_kupci})
        deleteView(*t);
    return Outcome::Done;
}

Outcome deleteAllRows(App& app, Table& table) {
    if (!databaseReady(app)) return Outcome::Failed;
    Tables& db = *app.db;
    // Only the leveling table asks first.
    if (&table == &db.f_nivelacija &&
        !app.ui.confirm(QStringLiteral("Da li zaista zelis da obrises stavke tabele nivelacija")))
        return Outcome::Cancelled;
    deleteView(table);
    try {
        // Only f_roba is saved explicitly before the reopen; a save or reopen error is shown and
        // gives Failed.
        if (&table == &db.f_roba) table.save();
        db.reopen(table);
    } catch (const Error& e) {
        app.ui.message(e.text());
        return Outcome::Failed;
    }
    return Outcome::Done;
}

Outcome deleteArticleRange(App& app) {
    if (!databaseReady(app)) return Outcome::Failed;
    const QString caption = QStringLiteral("Ucitavanje iz kase");
    const std::optional<QString> fromText =
        app.ui.input(caption, QStringLiteral("Unesi od koje sifre robe"), QStringLiteral("1"));
    if (!fromText) return Outcome::Cancelled;
    int from = 0;
    try {
        from = toInt(*fromText);
    } catch (const Error&) {
        // toInt throws Error on text it cannot read, caught here.
        app.ui.message(QStringLiteral("Pogresan unos pocetne sifre  - pokusaj ponovo"));
        return Outcome::Failed;
    }
    const std::optional<QString> toText =
        app.ui.input(caption, QStringLiteral("Unesi do koje sifre robe"), QStringLiteral("100"));
    if (!toText) return Outcome::Cancelled;
    int to = 0;
    bool toOk = true;
    try {
        to = toInt(*toText);
    } catch (const Error&) {
        toOk = false;
    }
    // to equal to from is accepted and deletes a single number; to below from is refused.
    if (!toOk || to < from) {
        app.ui.message(QStringLiteral("Pogresan unos krajnje sifre  - pokusaj ponovo"));
        return Outcome::Failed;
    }

    Tables& db = *app.db;
    Table& t = db.f_roba;
    // Remembered so the grid's order is restored afterwards.
    const QString order = t.indexName();
    const QString primary = QStringLiteral("PK_F_ROBA");
    QString failure;
    try {
        // The key (register, number) only means that on the primary order.
        if (order != primary) t.setIndexName(primary);
        t.findNearest({db.FID_ROBA, from});
        // Stops at the end, on an empty view or at another register; with 5 to 10, rows 5 through
        // 10 go and the walk stops at 11.
        while (!t.eof() && !t.isEmpty() && t.asFloat(f_roba::F_ID_KASE) == db.FID_ROBA) {
            const double number = t.asFloat(f_roba::F_SIFRA_ROBE);
            if (number < from || number > to) break;
            // There is no explicit step forward: the loop relies on the cursor landing on the
            // following row after a delete.
            t.deleteRecord();
        }
    } catch (const Error& e) {
        failure = e.text();
    }
    t.mergeChangeLog();
    try {
        // The grid keeps the order the user chose; what was deleted is saved
        // even when the walk stopped early, so file and view agree.
        if (t.indexName() != order) t.setIndexName(order);
        t.save();
    } catch (const Error& e) {
        // The walk's error wins; a save error is shown only when the walk succeeded.
        if (failure.isEmpty()) failure = e.text();
    }
    if (!failure.isEmpty()) {
        app.ui.message(failure);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

}  // namespace kovra
