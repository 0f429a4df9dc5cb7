// Arbitrary bytes as an Access database file: either a clean Error, or its
// tables listed and the first one read, each row with one value per column.
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>

#include "import/access_source.h"
#include "shell/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The library reads a file by its name: one file per process, rewritten
    // for every input.
    static const QString path =
        QDir::temp().filePath(QStringLiteral("kovra_fuzz_import_access_%1.mdb").arg(getpid()));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        const QStringList tables = kovra::accessTables(path);
        if (!tables.isEmpty()) {
            const auto reader = kovra::openAccessSource(path, QString(), tables.first());
            const qsizetype columns = reader->columns().size();
            QStringList values;
            // A damaged page chain may repeat itself; enough rows to show it
            // reads, not so many that one input takes minutes.
            for (int row = 0; row < 10000 && reader->next(values); ++row)
                if (values.size() != columns) std::abort();
        }
    } catch (const kovra::Error&) {
    }
    QFile::remove(path);
    return 0;
}
