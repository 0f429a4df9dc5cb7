#pragma once
#include "link/serial_port.h"

namespace kovra::bench {

// The port the program uses, counting the bytes both ways: the wire time of
// an end-to-end run is figured from these counts.
class CountingPort : public SerialPort {
public:
    explicit CountingPort(SerialPort& inner) : inner_(inner) {}
    void setSettings(const LineSettings& s) override { inner_.setSettings(s); }
    LineSettings settings() const override { return inner_.settings(); }
    bool isOpen() const override { return inner_.isOpen(); }
    void open() override { inner_.open(); }
    void close() override { inner_.close(); }
    int write(const QByteArray& bytes) override {
        const int n = inner_.write(bytes);
        sent += n;
        return n;
    }
    QByteArray read(int maximum, int timeoutMs) override { return read(maximum, timeoutMs, {}); }
    QByteArray read(int maximum, int timeoutMs, const ReadEnough& enough) override {
        QByteArray got = inner_.read(maximum, timeoutMs, enough);
        received += got.size();
        return got;
    }
    void purgeInput() override { inner_.purgeInput(); }
    qint64 sent = 0, received = 0;

private:
    SerialPort& inner_;
};

}  // namespace kovra::bench
