// Arbitrary bytes as a code-list text file: every line read through each
// fixed-width layout and as a price-list line, and what parses is put into
// a row of its table, as the import does.
#include <cstdint>

#include "codelists/plu_file.h"
#include "codelists/text_layouts.h"
#include "shell/errors.h"
#include "tables/table.h"

namespace {

const kovra::TableDef& defOf(kovra::TextTable t) {
    switch (t) {
    case kovra::TextTable::Customers: return kovra::kupciDef();
    case kovra::TextTable::Header: return kovra::objekatDef();
    case kovra::TextTable::Articles: return kovra::robaDef();
    case kovra::TextTable::Operators: return kovra::operateriDef();
    case kovra::TextTable::TaxRates: return kovra::porStopeDef();
    case kovra::TextTable::Groups: break;
    }
    return kovra::grupeRobaDef();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = kovra::fileLines(bytes);
    for (kovra::TextTable which : kovra::textTablesInOrder()) {
        kovra::Table table(defOf(which));
        table.openWithRows({});
        for (const QString& line : lines) {
            try {
                const auto values = kovra::parseTextLine(kovra::textLayout(which), line);
                table.append();
                try {
                    for (const auto& [column, value] : values) table.setValue(column, value);
                    table.post();
                } catch (const kovra::Error&) {
                    table.cancel();
                }
            } catch (const kovra::Error&) {
            }
        }
        // What went in comes out as lines again.
        for (int i = 0; i < table.recordCount(); ++i) (void)kovra::textLine(kovra::textLayout(which), table, i);
    }
    for (const QString& line : lines) {
        try {
            (void)kovra::parsePluLine(line);
        } catch (const kovra::Error&) {
        }
    }
    (void)kovra::fileBytes(lines);
    return 0;
}
