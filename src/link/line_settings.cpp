/*
 * Setters that copy integer codes into a LineSettings only when they know the code, and leave the
 * field as it was otherwise. A speed is always stored, but only a named speed also goes to
 * namedBaud.
 */
#include "link/serial_port.h"

namespace kovra {

bool isNamedSpeed(int speed) {
    switch (speed) {
    case 1200: case 2400: case 4800: case 9600: case 19200:
    case 38400: case 56000: case 57600: case 115200: return true;
    default: return false;
    }
}

void setSpeed(LineSettings& line, int speed) {
    line.baudRate = speed;
    if (isNamedSpeed(speed)) line.namedBaud = speed;
}

void setStopBitsCode(LineSettings& line, int code) {
    if (code == 0 || code == 1) line.stopBits = LineSettings::StopBits::One;
    else if (code == 2) line.stopBits = LineSettings::StopBits::Two;
}

void setParityCode(LineSettings& line, int code) {
    // Codes 0..4 are cast straight to Parity, so their order follows that enum's values.
    if (code >= 0 && code <= 4) line.parity = static_cast<LineSettings::Parity>(code);
}

void setDataBitsCode(LineSettings& line, int code) {
    if (code == 7 || code == 8) line.dataBits = code;
}

}  // namespace kovra
