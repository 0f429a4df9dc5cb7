#pragma once
#include <QByteArray>
#include <memory>

#include "import/source_reader.h"

namespace kovra {

// The first table of a .docx or .odt document whose bytes are already in
// memory (what openWordSource reads once a .doc has been converted; the fuzz
// target and the tests call it directly). Which of the two it is comes from
// the zip's entries, not from a file name. Raises Error for bytes that are no
// zip, a damaged zip or XML, an entry too large to be a real document, and a
// table of fewer than 2 rows or 6 columns (or no table at all).
std::unique_ptr<SourceReader> wordSourceOf(const QByteArray& bytes);

// The same over a document's XML already out of its zip: the fuzz target
// reaches the XML through this, past the zip's check sums.
enum class WordXml { Docx, Odt };
std::unique_ptr<SourceReader> wordSourceOfXml(QByteArray xml, WordXml kind);

// Whether the bytes begin as an OLE compound file: the old binary .doc, which
// only LibreOffice can turn into something we read.
bool isCompoundFile(const QByteArray& bytes);

}  // namespace kovra
