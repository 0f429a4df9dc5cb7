// Reading arbitrary bytes as the XML form of a table file.
#include <cstdint>

#include "shell/errors.h"
#include "tables/table.h"
#include "tables/table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        kovra::Table t(kovra::grupeRobaDef());
        t.openWithRows(kovra::tableFromXml(kovra::grupeRobaDef(), bytes, QStringLiteral("f_grupe_roba.xml")));
        // Every row that loaded is visited and its group name read as text; a kovra::Error from
        // parsing or reading ends the run without a finding.
        for (t.first(); !t.eof(); t.next()) (void)t.asString(QStringLiteral("F_NAZIV_GRUPA"));
    } catch (const kovra::Error&) {
    }
    return 0;
}
