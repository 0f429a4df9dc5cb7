#pragma once
#include <QByteArray>
#include <QList>
#include <QQueue>
#include <QString>
#include <functional>
#include <optional>

#include "link/serial_port.h"

namespace kovra::test {

// Test helper: a serial port whose reads return what the test queued, one
// queued chunk per read (cut to the read's maximum, the rest stays first in
// line). An empty chunk, or an empty queue, is a read that timed out with
// nothing. Nothing sleeps. `onWrite` plays the device: it sees each request
// and may queue the answer.
class ScriptedSerialPort : public SerialPort {
public:
    QQueue<QByteArray> chunks;
    std::function<void(const QByteArray& request, ScriptedSerialPort& port)> onWrite;

    // Failures to raise, with the port layer's texts.
    std::optional<QString> openFailure, writeFailure, readFailure;

    // What happened.
    QList<QByteArray> written;
    QList<int> readTimeouts;  // one entry per read
    int opens = 0, closes = 0, purges = 0;

    void queue(const QByteArray& chunk) { chunks.enqueue(chunk); }
    void queueTimeouts(int n) {
        for (int i = 0; i < n; ++i) chunks.enqueue({});
    }
    int reads() const { return int(readTimeouts.size()); }

    void setSettings(const LineSettings& s) override { settings_ = s; }
    LineSettings settings() const override { return settings_; }
    bool isOpen() const override { return open_; }
    void open() override;
    void close() override;
    int write(const QByteArray& bytes) override;
    QByteArray read(int maximum, int timeoutMs) override;
    void purgeInput() override { ++purges; }

private:
    LineSettings settings_;
    bool open_ = false;
};

}  // namespace kovra::test
