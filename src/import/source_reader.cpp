/*
 * Reads a whole source file into memory; failing to open or read it raises Error with Qt's text.
 */
#include "import/source_reader.h"

#include <QFile>

#include "shell/errors.h"

namespace kovra {

QByteArray readSourceFile(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) throw Error(in.errorString());
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) throw Error(in.errorString());
    return bytes;
}

}  // namespace kovra
