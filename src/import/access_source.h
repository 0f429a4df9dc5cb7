#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include "import/source_reader.h"

namespace kovra {

// One table of an Access database (.mdb), found by its name without regard to
// case. Values come as text: numbers and currency with a "." decimal point
// ("18.0000") whatever the process's locale, picture and binary columns as "".
// A database password only obscures the file: it is accepted and not needed
// to read it. A missing table raises Error "Table 'X' not found"; a file that
// is not such a database, or is cut short, raises Error too.
std::unique_ptr<SourceReader> openAccessSource(const QString& path, const QString& password,
                                               const QString& table);
// The user tables of the database in its catalog's order, for proposing a
// name.
QStringList accessTables(const QString& path);

}  // namespace kovra
