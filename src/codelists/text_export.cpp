/*
 * Writes the code-list tables as fixed-width text files. textLayout chooses each table's layout,
 * textLine formats each row, and fileBytes gives the file's bytes, which QSaveFile then writes.
 * askTextFolder and textFilePath pick where the files go for "Export", and saveTableToFile asks
 * for a single file path. Every path runs through exportTextTable, which shows its own failure
 * message and gives false.
 */
#include "codelists/text_export.h"

#include <QDir>
#include <QSaveFile>

#include "codelists/tab_support.h"
#include "shell/app.h"
#include "shell/errors.h"
#include "shell/settings.h"
#include "shell/ui.h"
#include "tables/tables.h"

namespace kovra {
namespace {

// The failure text of a table's export. The group export has always said
// "ocitati" here, and scripts that watch for the texts know it so.
QString exportFailure(TextTable table, const QString& path, const QString& error) {
    const QString verb =
        table == TextTable::Groups ? QStringLiteral("Ne mogu ocitati ") : QStringLiteral("Ne mogu upisati ");
    return verb + path + QStringLiteral("\r\n") + error;
}

// The name only proposes a file in the save dialog. Articles, and any value not listed, get
// f_roba.txt.
QString proposedName(TextTable table) {
    switch (table) {
    case TextTable::Header: return QStringLiteral("F_OBJEKAT.txt");
    case TextTable::TaxRates: return QStringLiteral("f_poreske_stope.txt");
    case TextTable::Operators: return QStringLiteral("f_operateri.txt");
    case TextTable::Customers: return QStringLiteral("f_kupci.txt");
    case TextTable::Groups: return QStringLiteral("f_gruperoba.txt");
    case TextTable::Articles: break;
    }
    return QStringLiteral("f_roba.txt");
}

}  // namespace

std::optional<QString> askTextFolder(App& app) {
    return app.ui.chooseFolder(QStringLiteral("Izaberi Direktorij gdje zelis da snimis sve"), app.folder);
}

QString textFilePath(const App& app, const QString& folder, TextTable table) {
    const QString& key = textLayout(table).fileKey;
    // With no value stored under the key, the key's own text becomes the file name inside
    // `folder`.
    return QDir(folder).filePath(app.settings.SettingRead(key, key));
}

bool exportTextTable(App& app, TextTable table, const QString& path) {
    if (!tablesOpen(app)) return false;
    try {
        const TextLayout& layout = textLayout(table);
        const Table& t = tableOf(*app.db, table);
        QStringList lines;
        // One line per row, in view position order, each formatted by the table's layout.
        for (int i = 0; i < t.recordCount(); ++i) lines << textLine(layout, t, i);
        const QByteArray bytes = fileBytes(lines);
        // Through a temporary file: a failed write keeps the old file whole.
        QSaveFile out(path);
        // A short write counts as a failure, just as a failed open or commit does.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            throw Error(out.errorString());
    } catch (const Error& e) {
        app.ui.message(exportFailure(table, path, e.text()));
        return false;
    }
    return true;
}

Outcome ExportAllTables(App& app) {
    if (!tablesOpen(app)) return Outcome::Failed;
    const std::optional<QString> folder = askTextFolder(app);
    if (!folder) return Outcome::Cancelled;
    // The first table that fails ends the export. Files written before it stay, and the tables
    // after it are not written.
    for (TextTable table : textTablesInOrder())
        if (!exportTextTable(app, table, textFilePath(app, *folder, table))) return Outcome::Failed;
    return Outcome::Done;
}

Outcome saveTableToFile(App& app, TextTable table) {
    if (!tablesOpen(app)) return Outcome::Failed;
    // The filter text goes to ui.saveFile as pipe-separated pairs of description and pattern.
    const std::optional<QString> path = app.ui.saveFile(
        QStringLiteral("Sve datoteke|*.*|Tekstualne datoteke|*.txt|Binarne datotoeke|*.bin"), proposedName(table));
    if (!path) return Outcome::Cancelled;
    return exportTextTable(app, table, *path) ? Outcome::Done : Outcome::Failed;
}

}  // namespace kovra
