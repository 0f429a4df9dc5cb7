#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

#include "link/serial_port.h"

class QLabel;
class QStatusBar;

namespace kovra {

// The port as the window sees it: every call goes to the real port, and what
// an exchange did (a request written, an answer begun, silence until the port
// was closed again, an open that failed) is reported, so the status line can
// say whether the device answers without the transports knowing about it.
class ObservedPort : public SerialPort {
public:
    enum class Event { Waiting, Answered, Silent, OpenFailed, Opened };
    explicit ObservedPort(SerialPort& port) : port_(port) {}

    std::function<void(Event event, const QString& detail)> onEvent;

    void setSettings(const LineSettings& settings) override { port_.setSettings(settings); }
    LineSettings settings() const override { return port_.settings(); }
    bool isOpen() const override { return port_.isOpen(); }
    void open() override;
    void close() override;
    int write(const QByteArray& bytes) override;
    QByteArray read(int maximum, int timeoutMs) override;
    // Passed on whole: without the end test every exchange of the window
    // would sit out the read time-out after its answer was in.
    QByteArray read(int maximum, int timeoutMs, const ReadEnough& enough) override;
    void purgeInput() override { port_.purgeInput(); }

private:
    void report(Event event, const QString& detail = QString());
    void endExchange();

    SerialPort& port_;
    bool waiting_ = false;  // a request went out and its exchange is not over
    bool answered_ = false;
};

// The line under the window: on the right the family, the port number with
// its device path and the speed, and the state of the last exchange; on the
// left the passing notes (a menu item's hint, "radim...", a balloon when the
// desktop has no tray).
class StatusLine : public QObject {
    Q_OBJECT
public:
    StatusLine(QStatusBar* bar, QString programFolder);

    QStatusBar* bar() const { return bar_; }
    QLabel* portLabel() const { return port_; }
    QLabel* exchangeLabel() const { return exchange_; }

    // The family (3 VNT, 2 FAV, other: none) and the port's settings.
    void showPort(int deviceType, const LineSettings& line);
    void showExchange(ObservedPort::Event event, const QString& detail);
    // A note that stays until the next one (0) or for `ms`.
    void note(const QString& text, int ms = 0);

    QString devicePath() const { return path_; }

private:
    QStatusBar* bar_;
    QString folder_;
    QString path_;
    QLabel* port_ = nullptr;
    QLabel* exchange_ = nullptr;
};

}  // namespace kovra
