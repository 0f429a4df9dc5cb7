#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kovra {

// One source of article rows, whatever its kind: first its column names, then
// its rows as text values. Every reader sits behind this, so the import dialogs
// treat a text file, a DBF file, a database table, a Word table and a sheet
// alike. A damaged source raises Error with the reader's own text; the caller
// puts "Ne mogu ocitati " and the file name before it.
class SourceReader {
public:
    virtual ~SourceReader() = default;
    // The column names in the source's order.
    virtual QStringList columns() const = 0;
    // The next row: one text per column, "" where the row has no value.
    // False after the last row.
    virtual bool next(QStringList& values) = 0;
    // How many rows are still to come, for the progress bar; -1 if unknown.
    virtual int rowCount() const { return -1; }
};

// The whole file, for the readers that work over bytes; a file that cannot
// be read raises Error with the system's text.
QByteArray readSourceFile(const QString& path);

}  // namespace kovra
