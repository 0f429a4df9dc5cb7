/*
 * Decides whether an article write to the device counts as done. When it does not, the user's
 * typed values go back into the local f_roba row, marked with F_NW = 1, and the second memo
 * reports the failure. articleDifferences compares the read-back with what was sent, field by
 * field. confirmArticleWrite uses it and, on any doubt, calls storeTyped, which goes through
 * storeRow and merges the change log.
 */
#include "tables/article_confirmation.h"

#include "shell/app.h"
#include "shell/errors.h"
#include "shell/format.h"
#include "shell/ui.h"
#include "tables/store_row.h"
#include "tables/tables.h"

namespace kovra {

namespace {

QString price(double value) { return FormatFloat(QStringLiteral("#0.00"), value); }

void storeTyped(App& app, const ArticleValues& typed) {
    // With no database or a closed one nothing is stored, and the memo lines still follow.
    if (!app.db || !app.db->databaseOpen) return;
    Tables& db = *app.db;
    // A device slot that read back empty has taken the local row with it;
    // the user's article comes back, unless it never had a name.
    const WhenMissing whenMissing = typed.name.trimmed().isEmpty() ? WhenMissing::Skip : WhenMissing::Append;
    try {
        storeRow(
            db.f_roba, db.FID_ROBA, f_roba::F_SIFRA_ROBE, typed.number,
            [&](Table& t) {
                t.setString(f_roba::F_NAZIV_ROBE, typed.name);
                t.setString(f_roba::F_BAR_CODE,
                            typed.barCode.trimmed().isEmpty() ? QStringLiteral("0") : typed.barCode);
                t.setFloat(f_roba::F_SIFRA_GRUPA, typed.group);
                t.setFloat(f_roba::F_SIFRA_POR_STOPE, typed.taxIndex);
                t.setFloat(f_roba::F_CIJENA_ROBE, typed.price);
                // F_NW = 1 keeps the row marked as not confirmed by the device.
                t.setInteger(f_roba::F_NW, 1);
            },
            whenMissing);
        // Merged after this one entry, as storeRow leaves the change log to its caller.
        db.f_roba.mergeChangeLog();
    } catch (const Error& e) {
        // The row is as it was (storeRow cancels); say why it is not marked.
        app.ui.memo2(e.text());
    }
}

}  // namespace

QStringList articleDifferences(const ArticleValues& written, const ArticleValues& held) {
    QStringList out;
    const auto field = [&](const char* label, const QString& device, const QString& sent) {
        if (device != sent)
            out << QLatin1String(label) + u' ' + device + QStringLiteral(" (upisano ") + sent + u')';
    };
    field("naziv", held.name, written.name);
    // Prices are compared as whole cents from moneyToCents, not as doubles, and only a difference
    // there is formatted and passed on.
    if (moneyToCents(held.price) != moneyToCents(written.price)) field("cijena", price(held.price), price(written.price));
    field("grupa", QString::number(held.group), QString::number(written.group));
    field("poreska stopa", QString::number(held.taxIndex), QString::number(written.taxIndex));
    field("bar kod", held.barCode, written.barCode);
    return out;
}

bool confirmArticleWrite(App& app, const ArticleValues& typed, const ArticleValues& written,
                         const ArticleWriteOutcome& outcome) {
    const QStringList differences =
        outcome.held ? articleDifferences(written, *outcome.held) : QStringList();
    // An acknowledgement without a read-back, or a read-back without one, is not enough: both must
    // hold and agree.
    if (outcome.acknowledged && outcome.held && differences.isEmpty()) return true;
    storeTyped(app, typed);
    app.ui.memo2(QStringLiteral("Ne može se upisati artikl broj=") + QString::number(typed.number) +
                 QStringLiteral("  ") + typed.name);
    if (!differences.isEmpty())
        app.ui.memo2(QStringLiteral("Artikl broj=") + QString::number(typed.number) +
                     QStringLiteral(" u uredjaju: ") + differences.join(QStringLiteral("; ")));
    return false;
}

}  // namespace kovra
