/*
 * Small helpers that the FAV answer parsers share: the bad-format report, a length check built on
 * it, number formatting through the shell's patterns, and a check that the tables are open.
 */
#include "fav/fav_answer_support.h"

#include "shell/app.h"
#include "shell/format.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "tables/tables.h"

namespace kovra {

void favBadAnswer(App& app) {
    app.s.CmdDone = false;
    app.ui.memo2(QStringLiteral("Neispravan format odziva!"));
}

bool favAnswerCovers(App& app, const FavAnswer& a, int needed) {
    if (a.length() >= needed) return true;
    favBadAnswer(app);
    return false;
}

QString favFormat(const char* pattern, double value) { return FormatFloat(QString::fromLatin1(pattern), value); }

bool favTablesOpen(const App& app) { return app.db && app.db->databaseOpen; }

}  // namespace kovra
