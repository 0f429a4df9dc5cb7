/*
 * Shared helpers for the code-list buttons: the family check, the database-open check, the save
 * that only runs while the tables are usable, and the two-step range question. askCodeRange asks
 * its questions through app.ui and checks each answer with wholeNumber before it clamps the
 * bounds.
 */
#include "codelists/tab_support.h"

#include "shell/app.h"
#include "shell/entry_checks.h"
#include "shell/errors.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "tables/tables.h"

namespace kovra {

// Only DeviceType 2 means FAV; every other value counts as VNT.
bool favSelected(const App& app) { return app.s.DeviceType == 2; }

// A null database counts as closed.
bool tablesOpen(const App& app) { return app.db && app.db->databaseOpen; }

void saveWhenOpen(App& app, Table& table) {
    // An inactive table is skipped without a message. Errors from save reach the caller.
    if (tablesOpen(app) && table.active()) table.save();
}

bool saveTabTable(App& app, Table& table) {
    try {
        saveWhenOpen(app, table);
    } catch (const Error& e) {
        app.ui.message(e.text());
        return false;
    }
    return true;
}

RangeAnswer askCodeRange(App& app, const RangeQuestion& question) {
    RangeAnswer answer;
    const auto ask = [&](const QString& prompt, const QString& proposed) -> std::optional<int> {
        const std::optional<QString> text = app.ui.input(question.caption, prompt, proposed);
        if (!text) {
            // A cancel on the *from* question ends the call before *to* is asked.
            answer.cancelled = true;
            return std::nullopt;
        }
        const std::optional<int> number = wholeNumber(*text);
        if (!number) app.ui.message(QStringLiteral("Pogresan unos sifre  - pokusaj ponovo"));
        return number;
    };
    int from = 1;
    if (!question.fromPrompt.isEmpty()) {
        const std::optional<int> typed = ask(question.fromPrompt, question.fromDefault);
        if (!typed) return answer;
        from = *typed;
    }
    const std::optional<int> to = ask(question.toPrompt, question.toDefault);
    if (!to) return answer;
    CodeRange range;
    // Clamping, for example: from 0 and to -5 give 1..1, and from 5 and to 3 give 5..5.
    range.from = std::max(from, 1);
    range.to = std::max(std::max(*to, 1), range.from);
    answer.range = range;
    return answer;
}

}  // namespace kovra
