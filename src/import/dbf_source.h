#pragma once
#include <QString>
#include <memory>

#include "import/source_reader.h"

namespace kovra {

// A dBase file: its field names and every record not marked deleted. Texts
// are decoded in the code page the file's language driver byte names.
std::unique_ptr<SourceReader> openDbfSource(const QString& path);

}  // namespace kovra
