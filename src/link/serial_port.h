#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

namespace kovra {

// The line settings of the one port the program talks through. The settings
// file stores a port *number*; the number resolves to a device path by the
// rule of port_naming.h when the port is opened.
struct LineSettings {
    enum class StopBits { One, OneAndHalf, Two };
    enum class Parity { None, Odd, Even, Mark, Space };

    int portNumber = 1;
    int baudRate = 9600;   // the speed the line runs at
    int namedBaud = 9600;  // last speed from the named list (what the dialog shows)
    StopBits stopBits = StopBits::One;
    Parity parity = Parity::None;
    int dataBits = 8;

    // "COM" + number: the name the messages and the dialog use.
    QString portName() const { return QStringLiteral("COM") + QString::number(portNumber); }
};

// Port settings as codes from the settings file: a value outside a list leaves
// that setting as it was, a speed outside the named list sets the line speed
// only. These are the rules the dialog shows back to the user.
void setSpeed(LineSettings& line, int speed);
void setStopBitsCode(LineSettings& line, int code);  // 0 or 1 = one, 2 = two
void setParityCode(LineSettings& line, int code);    // 0 none .. 4 space
void setDataBitsCode(LineSettings& line, int code);  // 7 or 8
bool isNamedSpeed(int speed);

// The port operations the two transports and ApplyCommSettings rely on. Every
// failure throws kovra::Error with one of the texts below; the transports turn
// it into their "Greska comm Komunikacije: " report.
//
//   open:  "Cannot open device %s" (port name), "Device is allready opened.",
//          "Unable to update device control block.", "Unable to update IO buffers.",
//          "Unable to update Timeouts."
//   close: "Device not opened."
//   write: "Unable to write to port.", "Device not opened."
//   read:  "Unable to read from port.", "Device not opened."
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Takes effect at the next open.
    virtual void setSettings(const LineSettings& settings) = 0;
    virtual LineSettings settings() const = 0;

    virtual bool isOpen() const = 0;
    // Exclusive access, no flow control, DTR and RTS not asserted, both queues
    // purged.
    virtual void open() = 0;
    virtual void close() = 0;
    // Writes in pieces as the output queue has room, until all is written or
    // 500 ms have passed since the write began; returns the count written.
    virtual int write(const QByteArray& bytes) = 0;
    // The read contract: takes whatever is waiting, as often as bytes are
    // waiting, until `maximum` bytes have been taken; when no byte is waiting
    // and more than `timeoutMs` have passed since the read began, returns what
    // it has (possibly nothing).
    virtual QByteArray read(int maximum, int timeoutMs) = 0;
    // The same read, ended as soon as `enough` says that the bytes taken so far
    // hold a whole answer. Without it every exchange would sit out the whole
    // time-out after its answer had arrived. A port that cannot tell keeps
    // the plain contract.
    using ReadEnough = std::function<bool(QByteArrayView taken)>;
    virtual QByteArray read(int maximum, int timeoutMs, const ReadEnough& enough) {
        (void)enough;
        return read(maximum, timeoutMs);
    }
    // Drops what is waiting in the input queue: a late answer to an earlier
    // exchange must not be read as the answer to the next one.
    virtual void purgeInput() = 0;
};

// The port layer's texts, byte for byte.
namespace PortText {
inline constexpr const char* kCannotOpen = "Cannot open device %1";  // port name
inline constexpr const char* kAlreadyOpen = "Device is allready opened.";
inline constexpr const char* kNotOpen = "Device not opened.";
inline constexpr const char* kControlBlock = "Unable to update device control block.";
inline constexpr const char* kIoBuffers = "Unable to update IO buffers.";
inline constexpr const char* kTimeouts = "Unable to update Timeouts.";
inline constexpr const char* kWrite = "Unable to write to port.";
inline constexpr const char* kRead = "Unable to read from port.";
}  // namespace PortText

}  // namespace kovra
