#pragma once
#include <QString>
#include <memory>

#include "link/serial_port.h"

class QSerialPort;

namespace kovra {

// The serial layer over QSerialPort: a real tty, a USB adapter or a pty (the
// emulator's), found by port number through the rule of port_naming.h. Blocking
// calls only: the program reads by polling and uses no port events. Needs a
// QCoreApplication object (its loop need not run) for the blocking waits.
class QtSerialPort : public SerialPort {
public:
    explicit QtSerialPort(QString programFolder);
    ~QtSerialPort() override;

    void setSettings(const LineSettings& settings) override { settings_ = settings; }
    LineSettings settings() const override { return settings_; }

    bool isOpen() const override;
    void open() override;
    void close() override;
    int write(const QByteArray& bytes) override;
    QByteArray read(int maximum, int timeoutMs) override;
    QByteArray read(int maximum, int timeoutMs, const ReadEnough& enough) override;
    void purgeInput() override;

    // The device path the current port number resolves to (empty: none).
    QString devicePath() const;

    static constexpr int kWriteTimeoutMs = 500;

private:
    void applyLine();

    QString folder_;
    LineSettings settings_;
    std::unique_ptr<QSerialPort> port_;
};

}  // namespace kovra
