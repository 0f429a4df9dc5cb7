// Arbitrary bytes as a delimited text source: the first byte picks the
// delimiter, the rest is the file; every row must come back with exactly one
// value per column.
#include <cstdint>
#include <cstdlib>

#include "import/text_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char delimiters[] = {'\t', ';', ',', '|'};
    const QChar delimiter = QLatin1Char(delimiters[data[0] % 4]);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const auto reader = kovra::textSourceOf(bytes, delimiter);
    const qsizetype columns = reader->columns().size();
    if (columns > 31) std::abort();
    QStringList values;
    while (reader->next(values))
        if (values.size() != columns) std::abort();
    return 0;
}
