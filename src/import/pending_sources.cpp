// Stand-ins for the readers built on other branches, so this branch links;
// each raises, so only the text kinds import here.
#include "import/access_source.h"
#include "import/dbf_source.h"
#include "import/firebird_source.h"
#include "import/sheet_source.h"
#include "import/word_source.h"
#include "shell/errors.h"

namespace kovra {
namespace {
[[noreturn]] void pending() { throw Error(QStringLiteral("not in this branch")); }
}  // namespace

std::unique_ptr<SourceReader> openDbfSource(const QString&) { pending(); }
std::unique_ptr<SourceReader> openAccessSource(const QString&, const QString&, const QString&) { pending(); }
QStringList accessTables(const QString&) { pending(); }
std::unique_ptr<SourceReader> openFirebirdSource(const QString&, const QString&) { pending(); }
std::unique_ptr<SourceReader> openWordSource(const QString&) { pending(); }
std::unique_ptr<SourceReader> openSheetSource(const QString&, const QString&) { pending(); }
QStringList sheetNames(const QString&) { pending(); }

}  // namespace kovra
