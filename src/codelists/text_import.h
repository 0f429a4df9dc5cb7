#pragma once
// The import of the code lists from the fixed-width text files that the
// export writes (or another program wrote in the same layout).
#include <QByteArray>
#include <QString>
#include <optional>

#include "codelists/text_layouts.h"
#include "shell/registry.h"

namespace kovra {

struct App;

// Reads a whole file for an import. A file that cannot be read shows
// "Ne mogu ocitati " + path + CR LF + the error text; none then.
std::optional<QByteArray> readImportFile(App& app, const QString& path);

// Reads the table's file at `path` and handles its lines in order:
// - customers, header, operators, groups: one appended row per line, stamped
//   with the table's register number; existing rows are not looked up, so a
//   line whose key the view already holds fails;
// - tax rates: every row of the view goes first, then one row per line,
//   skipping the lines whose rate reads "**.**";
// - articles: the row (register number, number) is edited or appended with
//   every column of the line and F_NW = 1; a bad line shows its error text
//   and the import goes on with the next.
// For the other tables an error ends the import with
// "Ne mogu ocitati " + path + CR LF + the error text; the rows handled
// before it stay, the failing one is not left half written. The change log
// is merged. False on failure.
bool importTextTable(App& app, TextTable table, const QString& path);

// "Import ": the folder question, then customers, header, articles,
// operators, tax rates and groups, each whatever the others gave.
Outcome ImportAllTables(App& app);

}  // namespace kovra
