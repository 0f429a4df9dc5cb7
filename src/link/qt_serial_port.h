#pragma once
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

#include "link/serial_port.h"

class QSerialPort;

namespace kovra {

// The serial layer over QSerialPort: a real tty, a USB adapter or a pty (the
// emulator's), found by port number through the rule of port_naming.h. Blocking
// calls only: the program reads by polling and uses no port events. Needs a
// QCoreApplication object (its loop need not run) for the blocking waits.
//
// A read that has to wait waits in slices and calls the while-waiting hook
// between them, so that a window stays live (repaints, its stop buttons)
// while a device is slow to answer or does not answer at all.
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

    // Called every kWaitSliceMs of a read's waiting for bytes, counted on
    // across reads (never when the bytes are there already). It must not
    // start an exchange of its own on this port. Unset, a read waits in one
    // piece.
    void setWhileWaiting(std::function<void()> hook) { whileWaiting_ = std::move(hook); }

    static constexpr int kWriteTimeoutMs = 500;
    static constexpr int kWaitSliceMs = 40;

private:
    void applyLine();

    QString folder_;
    LineSettings settings_;
    std::unique_ptr<QSerialPort> port_;
    std::function<void()> whileWaiting_;
    QElapsedTimer sinceHook_;  // since the hook's last call
};

}  // namespace kovra
