/*
 * Helpers shared by the code-list answer parsers: number reads that turn a conversion Error into a
 * fallback the caller chooses, a strict reader of plain decimal figures, and the check that a
 * database is there to write to.
 */
#include "vnt/vnt_codelist_answers_steps.h"

#include "shell/app.h"
#include "shell/errors.h"
#include "tables/tables.h"
#include "vnt/vnt_answer_common.h"

namespace kovra::codelist {

double realOr(const QByteArray& field, double fallback) {
    try {
        return vntRealNumber(field);
    } catch (const Error&) {
        return fallback;
    }
}

int wholeOr(const QByteArray& field, int fallback) {
    try {
        return vntWholeNumber(field);
    } catch (const Error&) {
        return fallback;
    }
}

std::optional<int> figures(const QByteArray& text) {
    // At most nine figures, so the value stays within int: 999999999 is below 2^31.
    if (text.isEmpty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool databaseOpen(const App& app) { return app.db && app.db->databaseOpen; }

}  // namespace kovra::codelist
