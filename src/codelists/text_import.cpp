/*
 * Reads fixed-width text files back into the code-list tables. readImportFile loads the bytes,
 * fileLines splits them into lines, and parseTextLine turns each line into column values. Articles
 * go through storeRow, which edits or appends by article number, and a failing line there is shown
 * and skipped. Each other table gets new rows through appendRow, and its first failing line stops
 * that table's import. ImportAllTables runs every table in textTablesInOrder.
 */
#include "codelists/text_import.h"

#include <QFile>

#include "codelists/tab_support.h"
#include "codelists/text_export.h"
#include "shell/app.h"
#include "shell/errors.h"
#include "shell/format.h"
#include "shell/ui.h"
#include "tables/columns.h"
#include "tables/store_row.h"
#include "tables/tables.h"

namespace kovra {
namespace {

QString importFailure(const QString& path, const QString& error) {
    return QStringLiteral("Ne mogu ocitati ") + path + QStringLiteral("\r\n") + error;
}

// Positions 18 to 22 of a tax-rate line: the device's unset rate.
bool unsetRate(const QString& line) { return trimControls(line.mid(17, 5)) == QStringLiteral("**.**"); }

// One new row with the columns of a line. A refused post (a key the table
// already holds) cancels the row, so no half-written row stays behind.
void appendRow(Table& t, const QList<QPair<QString, QVariant>>& values) {
    t.append();
    try {
        for (const auto& [column, value] : values) t.setValue(column, value);
        t.post();
    } catch (const Error&) {
        t.cancel();
        throw;
    }
}

void importArticles(App& app, const QStringList& lines) {
    Tables& db = *app.db;
    const TextLayout& layout = textLayout(TextTable::Articles);
    const int count = int(lines.size());
    app.ui.progress(0, count);
    for (int i = 0; i < count; ++i) {
        try {
            const QList<QPair<QString, QVariant>> values = parseTextLine(layout, lines[i]);
            // The first parsed value is taken as the article number that storeRow looks up.
            const double number = values.first().second.toDouble();
            storeRow(db.f_roba, db.FID_ROBA, f_roba::F_SIFRA_ROBE, number, [&](Table& t) {
                for (const auto& [column, value] : values) t.setValue(column, value);
                t.setInteger(f_roba::F_NW, 1);
            });
        } catch (const Error& e) {
            app.ui.message(e.text());
        }
        app.ui.progress(i + 1, count);
    }
    db.f_roba.mergeChangeLog();
    app.ui.progress(0, 100);  // back to its start
}

}  // namespace

// Opening and reading can each fail, and both show the same "Ne mogu ocitati" text with the file's
// error.
std::optional<QByteArray> readImportFile(App& app, const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        app.ui.message(importFailure(path, in.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        app.ui.message(importFailure(path, in.errorString()));
        return std::nullopt;
    }
    return bytes;
}

bool importTextTable(App& app, TextTable table, const QString& path) {
    if (!tablesOpen(app)) return false;
    const std::optional<QByteArray> bytes = readImportFile(app, path);
    if (!bytes) return false;
    const QStringList lines = fileLines(*bytes);
    // Articles never give false here, because each bad line is handled inside importArticles.
    if (table == TextTable::Articles) {
        importArticles(app, lines);
        return true;
    }
    const TextLayout& layout = textLayout(table);
    Table& t = tableOf(*app.db, table);
    try {
        // Only the tax-rate table is emptied first, so its file replaces the rates. The other
        // tables just get the lines appended.
        if (table == TextTable::TaxRates)
            for (t.first(); !t.isEmpty();) t.deleteRecord();
        for (const QString& line : lines) {
            if (table == TextTable::TaxRates && unsetRate(line)) continue;
            appendRow(t, parseTextLine(layout, line));
        }
    } catch (const Error& e) {
        t.mergeChangeLog();
        app.ui.message(importFailure(path, e.text()));
        return false;
    }
    t.mergeChangeLog();
    return true;
}

Outcome ImportAllTables(App& app) {
    if (!tablesOpen(app)) return Outcome::Failed;
    const std::optional<QString> folder = askTextFolder(app);
    if (!folder) return Outcome::Cancelled;
    bool all = true;
    for (TextTable table : textTablesInOrder())
        all = importTextTable(app, table, textFilePath(app, *folder, table)) && all;
    return all ? Outcome::Done : Outcome::Failed;
}

}  // namespace kovra
