// The store decoder over arbitrary bytes: Base64, the cipher framing and the
// Plain layout, both as one line and as a whole store file.
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

#include "shell/errors.h"
#include "stores/protected_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        kovra::decodeStoreLine(bytes);
    } catch (const kovra::Error&) {
    }
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vga1.dat"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(bytes);
    }
    try {
        kovra::readStoreFile(path);
    } catch (const kovra::Error&) {
    }
    return 0;
}
