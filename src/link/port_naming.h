#pragma once
#include <QList>
#include <QString>

namespace kovra {

// How a port number becomes a device, the same rule for opening and for
// discovery:
//   1. <program folder>/ports/comN when it exists (a link to any tty or pty;
//      the demo and the tests point the program at the emulator this way);
//   2. otherwise 1..32 -> /dev/ttyS0..31, 33..64 -> /dev/ttyUSB0..31,
//      65..96 -> /dev/ttyACM0..31; on Windows COMn.
// An empty result means the number names no device on this system.
QString portDevicePath(const QString& programFolder, int number);

struct FoundPort {
    int number;
    QString path;
    bool held;  // exists, but another program holds it
    // exists, but this user may not open it (not in the owning group):
    // something the user can act on, unlike a port another program holds
    bool denied = false;
};

// Why a device cannot be opened, in words a Linux user can act on.
struct PortAccess {
    bool denied = false;  // the user lacks read or write permission on the node
    QString group;        // the group owning the device node (empty if unknown)
    QString reason;       // the system's text for the failure
};
// Looks at the device node `path` (links followed) without opening it.
// `fallbackReason` is used when the node itself is accessible.
PortAccess portAccess(const QString& path, const QString& fallbackReason);
// "Cannot open device COM1" + " (/dev/ttyS0: Permission denied)", and for a
// missing permission one more line naming the group that owns the device.
QString portOpenFailureText(const QString& cannotOpen, const QString& path, const PortAccess& access);

// Numbers 1..256 whose device can be opened or is held by another program,
// each with its device path, so a user with a USB adapter sees which number to
// choose.
QList<FoundPort> discoverPorts(const QString& programFolder, int last = 256);

}  // namespace kovra
