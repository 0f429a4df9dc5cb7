#pragma once
// The export of the code lists to fixed-width text files: one table to a
// file of the user's choice ("Snimi u fajl"), or all six into a folder
// ("Export"). The files are code page 1250 with CR LF line ends.
#include <QString>
#include <optional>

#include "codelists/text_layouts.h"
#include "shell/registry.h"

namespace kovra {

struct App;

// The folder question of the export and the import of all tables and of the
// article file, starting at the program folder. None when cancelled.
std::optional<QString> askTextFolder(App& app);

// The path of a table's file in `folder`: the name its settings key gives,
// the key's own name by default.
QString textFilePath(const App& app, const QString& folder, TextTable table);

// Writes the rows of the table's view, in view order, to `path` at once,
// replacing a file that is there. A file that cannot be written shows
// "Ne mogu upisati " + path + CR LF + the error text and leaves any old file
// as it was; false then.
bool exportTextTable(App& app, TextTable table, const QString& path);

// "Export": the folder question, then customers, header, articles,
// operators, tax rates and groups, each only while the ones before it were
// written.
Outcome ExportAllTables(App& app);

// "Snimi u fajl" of the header, tax-rate, operator, customer and group tabs:
// the save dialog with its filters and proposed name, then that one table.
Outcome saveTableToFile(App& app, TextTable table);

}  // namespace kovra
