#pragma once
#include <QString>
#include <memory>

#include "import/source_reader.h"

namespace kovra {

// The first table of a Word document (.docx, .odt; a .doc is converted with
// LibreOffice when it is installed, and without it raises a text that says
// so): the first row's trimmed cell texts are the column names, the rows from
// the second on are the rows, each cut or padded to the columns. Which kind a
// file is comes from its content, not its name. A table of fewer than 2 rows
// or 6 columns, or none, raises "Neispravan broj redova ili kolona!".
std::unique_ptr<SourceReader> openWordSource(const QString& path);

}  // namespace kovra
