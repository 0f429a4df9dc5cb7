#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include "import/source_reader.h"

namespace kovra {

// One table of an Access database (.mdb). A database password only obscures
// the file: it is accepted and not needed to read it.
std::unique_ptr<SourceReader> openAccessSource(const QString& path, const QString& password,
                                               const QString& table);
// The user tables of the database, for proposing a name.
QStringList accessTables(const QString& path);

}  // namespace kovra
