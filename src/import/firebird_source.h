#pragma once
#include <QByteArrayView>
#include <QString>
#include <memory>

#include "import/source_reader.h"

namespace kovra {

// Every row of one table of an InterBase/Firebird database: a database file
// by its path (the embedded engine) or "host:path" / "host/port:path" through
// a server, passed to the engine as typed. The user is SYSDBA, the password
// that of ISC_PASSWORD or else "masterkey". The table name is quoted as an
// identifier, never pasted into the statement as typed. NUMERIC and DECIMAL
// values are read exactly. A failed connection or an unknown table raises
// Error with the engine's own text, one message a line.
std::unique_ptr<SourceReader> openFirebirdSource(const QString& database, const QString& table);

// The table name as the statement names it: a name the engine would take
// unquoted (an ASCII letter, then letters, digits, "_" and "$") upper-cased,
// as the engine folds unquoted names, and put in double quotes; any other
// name in double quotes as typed, each " doubled.
QString firebirdQuotedName(const QString& table);

// One column value as text, from the bytes the engine fetched into its
// buffer and the column's declared type (the SQL_* code without the
// nullable bit), length and scale. Never reads outside `buffer`; a buffer too
// short for its type raises Error. Blobs and arrays come back "" (the text of
// a text blob is read through the connection).
QString firebirdValueText(QByteArrayView buffer, int type, int length, int scale);

}  // namespace kovra
