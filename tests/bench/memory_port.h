#pragma once
// A port that answers each request at once with what `device` makes of it:
// benchmarks measure our own work per exchange, not a line.
#include <QByteArray>
#include <functional>
#include <utility>

#include "link/serial_port.h"

namespace kovra::bench {

class MemoryPort : public SerialPort {
public:
    std::function<QByteArray(const QByteArray&)> device;
    void setSettings(const LineSettings& s) override { settings_ = s; }
    LineSettings settings() const override { return settings_; }
    bool isOpen() const override { return open_; }
    void open() override { open_ = true; }
    void close() override { open_ = false; }
    int write(const QByteArray& b) override {
        pending_ = device(b);
        return int(b.size());
    }
    QByteArray read(int, int) override { return std::exchange(pending_, QByteArray()); }
    void purgeInput() override {}

private:
    LineSettings settings_;
    bool open_ = false;
    QByteArray pending_;
};

}  // namespace kovra::bench
