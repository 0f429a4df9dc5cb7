#include "fav/fav_answer_support.h"

#include "shell/app.h"
#include "shell/errors.h"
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

void favStoreRow(Table& t, int registerNumber, const QString& keyField, int key,
                 const std::function<void(Table&)>& fill) {
    if (!t.active()) return;
    const QStringList keys{QStringLiteral("F_ID_KASE"), keyField};
    try {
        if (t.locate(keys, {double(registerNumber), double(key)}))
            t.edit();
        else
            t.append();
        t.setFloat(QStringLiteral("F_ID_KASE"), registerNumber);
        t.setFloat(keyField, key);
        fill(t);
        t.post();
    } catch (const Error&) {
        if (t.state() == Table::State::Edit || t.state() == Table::State::Insert) t.cancel();
        throw;
    }
    t.mergeChangeLog();
}

void favDeleteRow(Table& t, int registerNumber, const QString& keyField, int key) {
    if (!t.active()) return;
    const QStringList keys{QStringLiteral("F_ID_KASE"), keyField};
    if (t.locate(keys, {double(registerNumber), double(key)})) t.deleteRecord();
    t.mergeChangeLog();
}

}  // namespace kovra
