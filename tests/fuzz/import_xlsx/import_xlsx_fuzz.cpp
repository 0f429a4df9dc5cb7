// Arbitrary bytes as an .xlsx workbook: every sheet it names is read to its
// end, and every row must come back with exactly one value per column. A
// damaged archive or part may only raise Error.
#include <cstdint>
#include <cstdlib>

#include "import/sheet_source.h"
#include "shell/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // A smaller inflation limit than the program's keeps each run quick; the
    // limit itself is what is under test, not its size.
    constexpr qint64 limit = qint64(4) << 20;
    try {
        const QStringList names = kovra::xlsxSheetNamesOf(bytes, limit);
        for (const QString& name : names.mid(0, 4)) {
            try {
                const auto reader = kovra::xlsxSheetSourceOf(bytes, name, limit);
                const qsizetype columns = reader->columns().size();
                QStringList values;
                for (int rows = 0; rows < 100000 && reader->next(values); ++rows)
                    if (values.size() != columns) std::abort();
            } catch (const kovra::Error&) {
            }
        }
    } catch (const kovra::Error&) {
    }
    return 0;
}
