#include "link/port_naming.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPort>

namespace kovra {

QString portDevicePath(const QString& programFolder, int number) {
    if (number < 1) return {};
    const QString link =
        QDir(programFolder).filePath(QStringLiteral("ports/com") + QString::number(number));
    // exists() follows the link: a dangling link falls through to the fixed
    // ranges, where it would not have led anywhere either.
    if (!programFolder.isEmpty() && QFileInfo(link).exists()) return link;
#ifdef Q_OS_WIN
    return QStringLiteral("\\\\.\\COM") + QString::number(number);
#else
    struct Range {
        int first;
        const char* prefix;
    };
    static const Range ranges[] = {{1, "/dev/ttyS"}, {33, "/dev/ttyUSB"}, {65, "/dev/ttyACM"}};
    for (const Range& r : ranges) {
        if (number >= r.first && number < r.first + 32)
            return QString::fromLatin1(r.prefix) + QString::number(number - r.first);
    }
    return {};
#endif
}

QList<FoundPort> discoverPorts(const QString& programFolder, int last) {
    QList<FoundPort> found;
    for (int n = 1; n <= last; ++n) {
        const QString path = portDevicePath(programFolder, n);
        if (path.isEmpty()) continue;
#ifndef Q_OS_WIN
        if (!QFileInfo(path).exists()) continue;
#endif
        QSerialPort port;
        port.setPortName(QFileInfo(path).isSymLink() ? QFileInfo(path).canonicalFilePath() : path);
        if (port.open(QIODevice::ReadWrite)) {
            port.close();
            found.append({n, path, false});
        } else if (port.error() == QSerialPort::PermissionError) {
            found.append({n, path, true});
        }
    }
    return found;
}

}  // namespace kovra
