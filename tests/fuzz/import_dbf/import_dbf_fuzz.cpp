// Arbitrary bytes as a DBF table: either a clean Error, or the field names
// and every live record, each row with exactly one value per field.
#include <cstdint>
#include <cstdlib>

#include "import/dbf_source.h"
#include "shell/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const auto reader = kovra::dbfSourceOf(bytes);
        const qsizetype columns = reader->columns().size();
        int left = reader->rowCount();
        QStringList values;
        while (reader->next(values)) {
            if (values.size() != columns || --left < 0) std::abort();
        }
        if (left != 0) std::abort();
    } catch (const kovra::Error&) {
    }
    return 0;
}
