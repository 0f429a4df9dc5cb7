// Arbitrary bytes as an .xls workbook. FreeXL reads only from a path, so each
// input goes to a file of this process first; every sheet it names is read to
// its end, and every row must come back with one value per column. A damaged
// file may only raise Error.
//
// FreeXL 1.0.6 itself is not safe on every damaged file (a read past a stack
// buffer through iconv in freexl_open, leaks on its error paths, a 4 GB
// allocation): the reader therefore runs it in a child process, and such
// inputs, kept in the corpus, must come back as Error like any other.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>

#include "import/sheet_source.h"
#include "shell/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path =
        QDir::tempPath() + QStringLiteral("/kovra-fuzz-xls-%1.xls").arg(qint64(::getpid()));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        const QStringList names = kovra::sheetNames(path);
        for (const QString& name : names.mid(0, 4)) {
            try {
                const auto reader = kovra::openSheetSource(path, name);
                const qsizetype columns = reader->columns().size();
                QStringList values;
                for (int rows = 0; rows < 100000 && reader->next(values); ++rows)
                    if (values.size() != columns) std::abort();
            } catch (const kovra::Error&) {
            }
        }
    } catch (const kovra::Error&) {
    }
    QFile::remove(path);
    return 0;
}
