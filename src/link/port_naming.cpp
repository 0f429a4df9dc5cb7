/*
 * Turns port numbers into device paths, explains why a device node cannot be opened, and lists the
 * ports that exist. discoverPorts walks the numbers through portDevicePath and tries a real open
 * of each one. After a permission failure it asks portAccess whether the user is locked out or the
 * port is held by another program. portOpenFailureText builds the user's message from the same
 * PortAccess. Outside Windows portAccess runs POSIX checks; on Windows it returns only the
 * fallback reason.
 */
#include "link/port_naming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#ifndef Q_OS_WIN
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace kovra {

QString portDevicePath(const QString& programFolder, int number) {
    // Numbers below 1 name no device.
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
        // Example: 40 falls in 33..64 and becomes /dev/ttyUSB7; 97 and above match no range and
        // give an empty path.
        if (number >= r.first && number < r.first + 32)
            return QString::fromLatin1(r.prefix) + QString::number(number - r.first);
    }
    return {};
#endif
}

PortAccess portAccess(const QString& path, const QString& fallbackReason) {
    PortAccess a;
    a.reason = fallbackReason;
#ifndef Q_OS_WIN
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // A node that cannot be stat'ed reports the system's error text and leaves denied false.
    if (::stat(native.constData(), &st) != 0) {
        a.reason = QString::fromLocal8Bit(std::strerror(errno));
        return a;
    }
    if (const group* g = ::getgrgid(st.st_gid)) a.group = QString::fromLocal8Bit(g->gr_name);
    // The effective ids decide, as they will for open().
    if (::faccessat(AT_FDCWD, native.constData(), R_OK | W_OK, AT_EACCESS) != 0) {
        const int err = errno;
        // Only EACCES and EPERM count as denied; any other failure gives a reason but no group
        // hint.
        a.denied = err == EACCES || err == EPERM;
        a.reason = QString::fromLocal8Bit(std::strerror(err));
    }
#endif
    return a;
}

QString portOpenFailureText(const QString& cannotOpen, const QString& path, const PortAccess& access) {
    if (path.isEmpty()) return cannotOpen;
    QString text = cannotOpen + QStringLiteral(" (") + path;
    if (!access.reason.isEmpty()) text += QStringLiteral(": ") + access.reason;
    text += u')';
    // The group line needs both a denial and a known owning group.
    if (access.denied && !access.group.isEmpty())
        text += QStringLiteral("\r\nKorisnik mora biti clan grupe ") + access.group +
                QStringLiteral(" koja je vlasnik uredjaja (sudo usermod -aG ") + access.group +
                QStringLiteral(" $USER, zatim se odjaviti i ponovo prijaviti)");
    return text;
}

QList<FoundPort> discoverPorts(const QString& programFolder, int last) {
    QList<FoundPort> found;
    for (int n = 1; n <= last; ++n) {
        const QString path = portDevicePath(programFolder, n);
        if (path.isEmpty()) continue;
#ifndef Q_OS_WIN
        // Missing nodes are skipped before any open is tried.
        if (!QFileInfo(path).exists()) continue;
#endif
        QSerialPort port;
        // A link is opened through its resolved target, while the list still records the link's
        // own path.
        port.setPortName(QFileInfo(path).isSymLink() ? QFileInfo(path).canonicalFilePath() : path);
        if (port.open(QIODevice::ReadWrite)) {
            port.close();
            found.append({n, path, false});
        } else if (port.error() == QSerialPort::PermissionError) {
            const PortAccess access = portAccess(path, QString());
            // A permission error that the access check does not confirm as a denial is taken as a
            // port held by another program.
            found.append({n, path, !access.denied, access.denied});
        }
    }
    return found;
}

}  // namespace kovra
