#pragma once
#include <QFile>
#include <QString>
#include <memory>
#include <random>

#include "device.h"
#include "faults.h"

namespace kovra::emu {

struct RunnerOptions {
    Family family = Family::Vnt;
    QString statePath;   // empty: no state file
    QString linkPath;    // empty: no link
    int baud = 0;        // 0: no pacing
    // Hear requests only at `baud`: bytes the program sent at another speed
    // are line noise to the device, as on a real line.
    bool strictBaud = false;
    QString tracePath;   // empty: no trace
    Faults faults;
};

// The device on a pseudo-terminal: owns the pty, the state file, the trace
// and the line's misbehaviour, and hands the bytes to the device model.
class Runner {
public:
    Runner(RunnerOptions options, std::unique_ptr<Device> device);
    ~Runner();

    // Sets everything up and serves until SIGTERM or SIGINT. Returns the exit
    // code; a message on standard error says why when it is not 0.
    int run();

private:
    void openPty();
    void makeLink();
    void loadState();
    void saveState();
    void serve(const QByteArray& received);
    void serveLosingWrites(const QByteArray& received);
    bool heardAtOwnSpeed();
    void answer(const Reply& reply);
    void send(const QByteArray& bytes);
    void writeAll(const QByteArray& bytes);
    bool waitMs(int ms);  // false when a stop signal came meanwhile
    void trace(const char* direction, const QByteArray& text);

    RunnerOptions options_;
    std::unique_ptr<Device> device_;
    int master_ = -1;
    int slave_ = -1;      // kept open so the line never hangs up between exchanges
    int signals_ = -1;
    bool stop_ = false;
    QString slavePath_;
    QFile trace_;
    std::mt19937 random_;
    qint64 requests_ = 0;
    qint64 lineFreeNs_ = 0;  // when the paced line has sent its last byte
};

}  // namespace kovra::emu
