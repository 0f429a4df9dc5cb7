#pragma once
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

#include "import/source_reader.h"

namespace kovra {

// A dBase file: its field names and every record not marked deleted, each
// value trimmed (numbers as the file writes them). Texts are decoded in the
// code page a .cpg file beside it names, else the one its language driver
// byte names, else code page 1250. A file that is not a DBF table, or whose
// header promises more than the file holds, raises Error.
std::unique_ptr<SourceReader> openDbfSource(const QString& path);
// The same over the table's bytes and, if there is one, its .cpg file's (the
// fuzz target and the tests).
std::unique_ptr<SourceReader> dbfSourceOf(const QByteArray& bytes,
                                          const std::optional<QByteArray>& cpg = std::nullopt);

}  // namespace kovra
