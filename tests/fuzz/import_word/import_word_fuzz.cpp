// Arbitrary bytes as a Word document. The first byte picks the layer: a whole
// file (zip, then the XML inside), or the XML of a .docx or an .odt directly,
// since mutated XML inside a zip rarely gets past the zip's check sums. A
// damaged document may raise Error and nothing else; one that opens has 6 to
// 10000 columns, and every row comes back with exactly one value per column
// while the count of rows still to come runs down to 0.
#include <cstdint>
#include <cstdlib>

#include "import/word_document.h"
#include "shell/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    std::unique_ptr<kovra::SourceReader> reader;
    try {
        switch (data[0] % 3) {
            case 0:
                reader = kovra::wordSourceOf(bytes);
                break;
            case 1:
                reader = kovra::wordSourceOfXml(bytes, kovra::WordXml::Docx);
                break;
            default:
                reader = kovra::wordSourceOfXml(bytes, kovra::WordXml::Odt);
                break;
        }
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
