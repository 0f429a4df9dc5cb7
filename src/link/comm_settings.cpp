/*
 * Reads the five serial keys from the settings and applies them to the application's port. An open
 * port is closed, its line settings are changed, and then it is reopened.
 */
#include "link/comm_settings.h"

#include "link/serial_port.h"
#include "shell/app.h"
#include "shell/errors.h"
#include "shell/format.h"
#include "shell/session.h"
#include "shell/settings.h"

namespace kovra {

void ApplyCommSettings(App& app) {
    const auto read = [&](const char* key, const char* def) {
        return toInt(app.settings.SettingRead(QString::fromLatin1(key), QString::fromLatin1(def)));
    };
    // Every value is converted before the port is touched, so a bad value
    // leaves the port as it was.
    const int number = read("F_COMPORTNUMBER", "1");
    // DeviceType 2 is the FAV family, which always uses kFavBaudRate, so F_COMPORTBAUDRATE is not
    // read for it.
    const int speed = app.s.DeviceType == 2 ? kFavBaudRate : read("F_COMPORTBAUDRATE", "9600");
    const int stopBits = read("F_COMPORTSTOPBITS", "1");
    const int parity = read("F_COMPORTPARITY", "0");
    const int dataBits = read("F_COMPORTDATABITS", "8");
    if (!app.port) throw Error(QStringLiteral("Device not opened."));

    SerialPort& port = *app.port;
    if (port.isOpen()) port.close();
    // This starts from the port's current settings, so any field not set below keeps its value.
    LineSettings line = port.settings();
    line.portNumber = number;
    setSpeed(line, speed);
    setStopBitsCode(line, stopBits);
    setParityCode(line, parity);
    setDataBitsCode(line, dataBits);
    port.setSettings(line);
    port.open();
}

}  // namespace kovra
