#pragma once
#include <QString>
#include <memory>

#include "import/source_reader.h"

namespace kovra {

// The first table of a Word document (.docx, .odt; a .doc is converted with
// LibreOffice when it is installed): the first row's trimmed cell texts are
// the column names, the rows from the second on are the rows. A table of
// fewer than 2 rows or 6 columns raises "Neispravan broj redova ili kolona!".
std::unique_ptr<SourceReader> openWordSource(const QString& path);

}  // namespace kovra
