#pragma once
#include <QString>

namespace kovra {

struct Session;
class Ui;
class Clock;
class Settings;
class ActivityLog;
class SerialPort;  // link/
struct Link;       // link/: answer routing of both transports
class Tables;      // tables/

// What a procedure works on; built once per window (or per kovra-cli run, or
// per test). The lower layers see the port and the tables only as names here.
struct App {
    Session& s;
    Ui& ui;
    Clock& clock;
    Settings& settings;
    ActivityLog& log;
    SerialPort* port = nullptr;
    Tables* db = nullptr;
    QString folder;  // the program folder
    Link* link = nullptr;  // the command sets' answer parsers; none: nothing is routed
};

}  // namespace kovra
