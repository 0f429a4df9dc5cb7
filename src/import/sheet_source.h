#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include "import/source_reader.h"

namespace kovra {

// One sheet of a workbook, .xls (Excel 97-2003) or .xlsx (Excel 2007+),
// told apart by the file's content: the first row names the columns, the
// rows below are the rows. A number reads as its shortest exact text ("18",
// "12.5").
std::unique_ptr<SourceReader> openSheetSource(const QString& path, const QString& sheet);
// The workbook's sheet names in order, for proposing one.
QStringList sheetNames(const QString& path);

}  // namespace kovra
