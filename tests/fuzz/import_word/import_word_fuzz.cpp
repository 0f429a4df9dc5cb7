// Arbitrary bytes as a Word document (zip, then the XML of a .docx or .odt):
// a damaged one may raise Error and nothing else; one that opens has at least
// 6 columns, and every row comes back with exactly one value per column while
// the count of rows still to come runs down to 0.
#include <cstdint>
#include <cstdlib>

#include "import/word_document.h"
#include "shell/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<kovra::SourceReader> reader;
    try {
        reader = kovra::wordSourceOf(bytes);
    } catch (const kovra::Error&) {
        return 0;
    }
    const qsizetype columns = reader->columns().size();
    if (columns < 6 || columns > 10000) std::abort();
    int left = reader->rowCount();
    if (left < 1) std::abort();
    QStringList values;
    while (reader->next(values)) {
        if (values.size() != columns) std::abort();
        if (reader->rowCount() != --left) std::abort();
    }
    if (left != 0) std::abort();
    return 0;
}
