/*
 * Converts the article table to and from a tab-separated price list and lets the "Export PLU" and
 * "Import PLU" buttons choose between it and the fixed-width article file. pluLine turns one view
 * row into a line, and exportPluFile writes all those lines through QSaveFile. importPluFile reads
 * the bytes with readImportFile, parses each line with parsePluLine and stores it through
 * storeRow, then merges the change log once. pluFormatSelected reads the setting that both buttons
 * check before they pick a format.
 */
#include "codelists/plu_file.h"

#include <QDir>
#include <QSaveFile>

#include "codelists/tab_support.h"
#include "codelists/text_export.h"
#include "codelists/text_import.h"
#include "codelists/text_layouts.h"
#include "shell/app.h"
#include "shell/errors.h"
#include "shell/format.h"
#include "shell/settings.h"
#include "shell/settings_keys.h"
#include "shell/ui.h"
#include "tables/columns.h"
#include "tables/store_row.h"
#include "tables/tables.h"

namespace kovra {
namespace {

// The same character joins the fields on export and splits them on import, so a line keeps its
// columns both ways.
const QChar kTab = u'\t';

// A TAB inside a name or a bar code would move every later field of the
// line and the import would take the wrong columns; it goes out as a blank.
QString field(const QString& text) {
    // The copy keeps the caller's text unchanged, because QString::replace edits in place.
    QString out = text;
    return out.replace(kTab, u' ');
}

}  // namespace

QString pluLine(const Table& articles, int position) {
    const Row& row = articles.rowAt(position);
    // Each call looks up the column's index by name, takes that cell of the row, and reads its
    // numeric or its text part.
    const auto num = [&](const QString& column) { return row[size_t(articles.fieldIndex(column))].num; };
    const auto str = [&](const QString& column) { return row[size_t(articles.fieldIndex(column))].str; };
    // There are ten fields, and parsePluLine reads back only the first six. For example, article 7
    // priced 3.5 with tax rate 2 and group 4 gives "0007", its name, "3,50", "2", "04" and the bar
    // code. The name is cut to 18 characters before any TAB in it is replaced.
    const QStringList fields{FormatFloat(QStringLiteral("0000"), num(f_roba::F_SIFRA_ROBE)),
                             field(str(f_roba::F_NAZIV_ROBE).left(18)),
                             FormatFloat(QStringLiteral("#0.00"), num(f_roba::F_CIJENA_ROBE), u','),
                             FormatFloat(QStringLiteral("0"), num(f_roba::F_SIFRA_POR_STOPE)),
                             FormatFloat(QStringLiteral("00"), num(f_roba::F_SIFRA_GRUPA)),
                             field(str(f_roba::F_BAR_CODE)),
                             QStringLiteral("1"),
                             QStringLiteral("999999,999"),
                             QStringLiteral("0,000"),
                             QStringLiteral("0,000")};
    // Tabs go only between fields, so a line with no TAB inside its text splits into exactly ten
    // fields.
    return fields.join(kTab);
}

PluArticle parsePluLine(const QString& line) {
    // split keeps empty parts, so an empty name or bar code still holds its own place and the
    // later fields stay where they are.
    const QStringList f = line.split(kTab);
    if (f.size() < 6)
        throw Error(QStringLiteral("'%1': %2 fields, a price-list line has at least 6").arg(line).arg(f.size()));
    PluArticle a;
    a.number = parseFileNumber(f[0]);
    a.name = f[1];
    // f is const, so the price is copied before the comma is replaced: "12,50" becomes "12.50"
    // before parseFileNumber reads it.
    QString price = f[2];
    a.price = parseFileNumber(price.replace(u',', u'.'));
    a.taxIndex = parseFileNumber(f[3]);
    a.group = parseFileNumber(f[4]);
    a.barCode = trimControls(f[5]);
    return a;
}

bool exportPluFile(App& app, const QString& path) {
    if (!tablesOpen(app)) return false;
    try {
        const Table& t = app.db->f_roba;
        QStringList lines;
        // Rows go out in view position order, from 0 to recordCount - 1.
        for (int i = 0; i < t.recordCount(); ++i) lines << pluLine(t, i);
        const QByteArray bytes = fileBytes(lines);
        QSaveFile out(path);
        // A short write counts as a failure. Without commit, QSaveFile drops its temporary file,
        // so an existing file at `path` is left as it was.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            throw Error(out.errorString());
    } catch (const Error& e) {
        app.ui.message(QStringLiteral("Ne mogu upisati ") + path + QStringLiteral("\r\n") + e.text());
        return false;
    }
    return true;
}

// Gives false only when the tables are closed or the file cannot be read. Lines that fail are
// shown and skipped, and the result is still true.
bool importPluFile(App& app, const QString& path) {
    if (!tablesOpen(app)) return false;
    const std::optional<QByteArray> bytes = readImportFile(app, path);
    if (!bytes) return false;
    Tables& db = *app.db;
    const QStringList lines = fileLines(*bytes);
    const int count = int(lines.size());
    app.ui.progress(0, count);
    for (int i = 0; i < count; ++i) {
        try {
            // The article is found by the number of the line's first field,
            // the one it is then given, so a line never moves another
            // article's row to its own number.
            const PluArticle a = parsePluLine(lines[i]);
            storeRow(db.f_roba, db.FID_ROBA, f_roba::F_SIFRA_ROBE, a.number, [&](Table& t) {
                t.setString(f_roba::F_NAZIV_ROBE, a.name);
                t.setFloat(f_roba::F_CIJENA_ROBE, a.price);
                t.setFloat(f_roba::F_SIFRA_POR_STOPE, a.taxIndex);
                t.setFloat(f_roba::F_SIFRA_GRUPA, a.group);
                t.setString(f_roba::F_BAR_CODE, a.barCode);
                t.setInteger(f_roba::F_NW, 1);
            });
        } catch (const Error& e) {
            app.ui.message(e.text());
        }
        app.ui.progress(i + 1, count);
    }
    // The change log is merged once, after all lines, and this also happens when some lines
    // failed.
    db.f_roba.mergeChangeLog();
    app.ui.progress(0, 100);  // back to its start
    return true;
}

// Only the exact text "SD" selects the price list. Any other value, including a missing key,
// selects the fixed-width article file.
bool pluFormatSelected(const App& app) {
    // Asked with a trailing blank, as it always was; the reader trims keys.
    return app.settings.SettingRead(keys::PLU_IMP_EXP_FORMAT + u' ', QString()) == QStringLiteral("SD");
}

Outcome ExportPlu(App& app) {
    if (!tablesOpen(app)) return Outcome::Failed;
    const std::optional<QString> folder = askTextFolder(app);
    if (!folder) return Outcome::Cancelled;
    // The price list always gets its fixed name in the chosen folder. The article text file takes
    // the name its settings key gives.
    const bool done = pluFormatSelected(app)
                          ? exportPluFile(app, QDir(*folder).filePath(kPluFileName))
                          : exportTextTable(app, TextTable::Articles, textFilePath(app, *folder, TextTable::Articles));
    return done ? Outcome::Done : Outcome::Failed;
}

Outcome ImportPlu(App& app) {
    if (!tablesOpen(app)) return Outcome::Failed;
    const std::optional<QString> folder = askTextFolder(app);
    if (!folder) return Outcome::Cancelled;
    const bool done = pluFormatSelected(app)
                          ? importPluFile(app, QDir(*folder).filePath(kPluFileName))
                          : importTextTable(app, TextTable::Articles, textFilePath(app, *folder, TextTable::Articles));
    // f_roba is saved even when the import returned false, so rows stored before a failure reach
    // the file. A save error shows its text and gives Failed whatever the import gave.
    try {
        saveWhenOpen(app, app.db->f_roba);
    } catch (const Error& e) {
        app.ui.message(e.text());
        return Outcome::Failed;
    }
    return done ? Outcome::Done : Outcome::Failed;
}

}  // namespace kovra
