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
};

// Numbers 1..256 whose device can be opened or is held by another program,
// each with its device path, so a user with a USB adapter sees which number to
// choose.
QList<FoundPort> discoverPorts(const QString& programFolder, int last = 256);

}  // namespace kovra
