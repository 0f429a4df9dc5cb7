#pragma once
#include <QString>
#include <memory>

#include "import/source_reader.h"

namespace kovra {

// Every row of one table of an InterBase/Firebird database: a database file
// by its path (the embedded engine) or "host:path" through a server. The
// table name is quoted as an identifier, never pasted into the statement as
// typed. NUMERIC and DECIMAL values are read exactly.
std::unique_ptr<SourceReader> openFirebirdSource(const QString& database, const QString& table);

}  // namespace kovra
