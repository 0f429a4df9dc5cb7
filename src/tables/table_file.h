#pragma once
#include <QString>
#include <vector>

#include "tables/row.h"
#include "tables/table_def.h"

namespace kovra {

// Table files. A file holds one table: its columns (with types and sizes),
// its indexes and its rows.
//
// The ordinary form is a SQLite database with one table named like the
// table ("f_roba"), columns DOUBLE, INTEGER and VARCHAR(n), and the indexes
// under their names ("PK_F_ROBA" unique, "I_ASC_F_BAR_CODE", ...); it opens
// in any SQLite tool. A save builds the complete database beside the target
// under a name of its own ("<name>.<pid>.<n>.saving", created exclusively) in
// one transaction, flushes it to disk and renames it over the target, so a
// crash leaves the old file or the new one, never a torn one, and two writers
// never rename each other's half-built file. A failed save removes its file;
// one left by a killed process is removed by the next save beside it.
//
// A file name ending in ".xml" is written and read in the XML data-packet
// form instead: <DATAPACKET> with <METADATA> (<FIELDS>, <INDEXES>) and
// <ROWDATA> of <ROW> elements whose attributes are the column values.
//
// Loading checks that the file is such a table with exactly the expected
// columns and types; anything else throws kovra::Error naming the file and
// the problem, and the file is left as it was.

void saveTableFile(const TableDef& def, const std::vector<const Row*>& rows, const QString& path);
std::vector<Row> loadTableFile(const TableDef& def, const QString& path);

// The bytes of the XML form, and their reader (also used on a file's bytes).
QByteArray tableToXml(const TableDef& def, const std::vector<const Row*>& rows);
std::vector<Row> tableFromXml(const TableDef& def, const QByteArray& xml, const QString& source);

bool isXmlTableFile(const QString& path);

}  // namespace kovra
