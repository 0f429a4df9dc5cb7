#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "import/source_reader.h"

namespace kovra {

// One sheet of a workbook, .xls (Excel 97-2003) or .xlsx (Excel 2007+),
// told apart by the file's content (a zip archive or an OLE compound file),
// never by the name. The sheet is named as the user types it, without regard
// to case. The first used row names the columns: a blank header cell is
// "F<n>" (n its 1-based column in the range), a header's line breaks become
// blanks and its surrounding blanks go, so that every name fits the pairing
// lists and the pairing file. Every later row of the used range is a row,
// blank rows included. A number reads as its shortest exact text ("18",
// "12.5", "0.1"), a date cell as ISO text ("2024-03-01", with " HH:MM:SS"
// when its format shows the time), a boolean of an .xlsx as "True"/"False"
// (an .xls stores it as 1/0 and reads so), text as it stands.
// A missing sheet, a damaged file or a file of neither kind raises Error.
std::unique_ptr<SourceReader> openSheetSource(const QString& path, const QString& sheet);
// The workbook's sheet names in order, for proposing one.
QStringList sheetNames(const QString& path);

// The .xlsx reader over bytes already read (the fuzz target): no entry of
// the archive is inflated past `entryLimit` bytes.
std::unique_ptr<SourceReader> xlsxSheetSourceOf(const QByteArray& bytes, const QString& sheet,
                                                qint64 entryLimit = qint64(256) << 20);
QStringList xlsxSheetNamesOf(const QByteArray& bytes, qint64 entryLimit = qint64(256) << 20);

}  // namespace kovra
