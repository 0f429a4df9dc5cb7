#pragma once
#include <QByteArray>
#include <QChar>
#include <QString>
#include <memory>

#include "import/source_reader.h"

namespace kovra {

// A delimited text file (TAB, ";" or the "DELIM" character): the first line
// names at most 31 columns, the last name running to the end of the line;
// every further line is a row, split the same way. The bytes are UTF-8 when
// they are valid UTF-8, code page 1250 otherwise. A field in double quotes may
// hold the delimiter; "" inside it is one quote. Blank lines are no rows.
std::unique_ptr<SourceReader> openTextSource(const QString& path, QChar delimiter);
// The same over bytes already read (the fuzz target and the tests).
std::unique_ptr<SourceReader> textSourceOf(const QByteArray& bytes, QChar delimiter);

// Lines of the file, counted as a list of lines counts them (a last line
// break adds none): the text kinds enable their buttons above 5.
int textLineCount(const QString& path);

}  // namespace kovra
