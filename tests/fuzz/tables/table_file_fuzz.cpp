// Loading arbitrary bytes as an article table file (SQLite form); what loads
// must open as a table and survive a walk over every index, every value read
// as text and as an integer.
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

#include "shell/errors.h"
#include "tables/table.h"
#include "tables/table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f_roba.cds"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        kovra::Table t(kovra::robaDef());
        t.openWithRows(kovra::loadTableFile(kovra::robaDef(), path));
        for (const kovra::IndexDef& ix : kovra::robaDef().indexes) {
            t.setIndexName(ix.name);
            for (t.first(); !t.eof(); t.next())
                for (const kovra::FieldDef& f : kovra::robaDef().fields) {
                    (void)t.asString(f.name);
                    (void)t.asInteger(f.name);
                }
        }
    } catch (const kovra::Error&) {
    }
    return 0;
}
