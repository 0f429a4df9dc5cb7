#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "link/port_naming.h"

namespace kovra {

class Clock;
class SerialPort;
struct Link;

// Which family a scan try speaks.
enum class ScanFamily { Vnt, Fav };

// The named speeds, in the order the VNT probe tries them: the usual ones
// first, the slow ones (which cost the most per try) last.
inline constexpr int kScanVntSpeeds[] = {9600, 19200, 38400, 57600, 115200, 4800, 2400, 1200};

// One try of the scan: one request at one speed on one port.
struct ScanTry {
    int portNumber = 0;
    QString path;
    ScanFamily family = ScanFamily::Vnt;
    int baud = 0;
    int idKasa = 0;   // FAV: the identification bytes of the request
    int verzDrz = 0;
    int index = 0;    // 0-based, over the whole scan
    int total = 0;    // tries the whole scan would make if nothing answered
};

// What the scan learnt about one port.
struct PortFinding {
    enum class State { Nothing, Busy, Found };
    int number = 0;
    QString path;
    State state = State::Nothing;
    ScanFamily family = ScanFamily::Vnt;
    int baud = 0;
    int idKasa = 0;    // FAV: the identification bytes the device answered to
    int verzDrz = 0;
    QString statusHex;  // VNT: the six status bytes as hex
    // What the probe read, as the result memo shows it: VNT the status line,
    // FAV the fields of command 103.
    QStringList lines;
};

struct ScanOptions {
    // Time for the first byte of an answer, beyond the request's own wire
    // time at the speed tried. A port without a device costs this per try.
    int firstByteMs = 150;
    // Time for the rest of the answer once its first byte has come: enough
    // for a long answer at 1200 bit/s.
    int answerMs = 1000;
    bool stopAtFirst = true;  // false: every port is tried
    // The settings' FAV identification and address; 1/17 is tried after
    // them when they differ.
    int idKasa = 4;
    int verzDrz = 1;
    QByteArray favAddr = QByteArray(3, '\0');
    int fontCharset = 1;
};

struct ScanResult {
    QList<PortFinding> ports;  // in the order tried; a stopped scan lists the ports it reached
    bool stopped = false;      // stopped from outside before its end
    // The first port with a device (null when none).
    const PortFinding* firstFound() const;
};

// Looks for an answering device on each port, one try at a time: FAV
// command 103 at 57600 bit/s (with the settings' identification, then with
// 1/17), then VNT command 74 at every named speed. The first checked answer
// ends the port's tries. It works on its own Session and its own port
// objects, so a running program's state and settings stay as they are; it
// writes no setting. A port that cannot be opened is reported busy and left
// alone.
class DeviceScan {
public:
    using PortMaker = std::function<std::unique_ptr<SerialPort>()>;

    // `link`: the answer parsers that turn an answer into its memo lines
    // (none: the lines stay empty, the finding stands). `makePort`: a fresh
    // closed port per scanned port (default: the real serial layer on
    // `programFolder`).
    DeviceScan(QString programFolder, Clock& clock, const Link* link = nullptr, PortMaker makePort = {});

    ScanOptions options;
    // Called before each try; may process window messages.
    std::function<void(const ScanTry&)> onTry;
    // Asked between tries, and between the reads of one try: true stops the
    // scan there.
    std::function<bool()> shouldStop;
    // Called between the reads of a try (at least every kWaitSliceMs while a
    // port is silent), so that a window stays live through a slow try.
    std::function<void()> whileWaiting;
    // Called with each port's finding as soon as the port is done.
    std::function<void(const PortFinding&)> onPort;
    static constexpr int kWaitSliceMs = 50;

    // The ports discovery finds (free or held), numbers 1..last.
    ScanResult run(int last = 256);
    // The given ports.
    ScanResult run(const QList<FoundPort>& ports);

    // Tries one port makes when nothing answers, in order.
    QList<ScanTry> triesFor(const FoundPort& port) const;

private:
    bool tryOnce(SerialPort& port, const ScanTry& t, PortFinding& finding);

    QString folder_;
    Clock& clock_;
    const Link* link_;
    PortMaker makePort_;
    bool cutShort_ = false;  // the last try ended on a stop, not on its time-out
};

QString scanFamilyName(ScanFamily family);  // "vnt", "fav"

}  // namespace kovra
