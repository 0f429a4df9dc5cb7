#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <functional>
#include <memory>

namespace kovra::emu {

// One answer as the device puts it on the line.
struct Reply {
    QByteArray frame;  // the whole answer frame
    int command = 0;   // the request's command number (fault rules match on it)
};

// The device side of one protocol family: it receives the program's bytes in
// whatever pieces the line delivers and answers each complete request. The
// runner (pty, pacing, faults, state file) is the same for both families.
class Device {
public:
    virtual ~Device() = default;

    // Bytes as they arrive; returns the replies to every request these bytes
    // completed, in order. Garbage is skipped the way the device would.
    virtual QList<Reply> receive(const QByteArray& bytes) = 0;

    // The device's contents (the --state JSON). setState throws
    // std::runtime_error with a readable text when the JSON does not fit.
    virtual QJsonObject state() const = 0;
    virtual void setState(const QJsonObject& state) = 0;
    // True when a request changed the contents since the last call.
    virtual bool takeChanged() = 0;

    // The same frame with damaged check bytes (fault "badsum").
    virtual QByteArray corrupt(const QByteArray& frame) const = 0;

    // The line has been quiet for a while. A device drops a request that was
    // cut short, as its inter-character time-out does, so that the leftovers of
    // a foreign frame cannot swallow the next good request.
    virtual void lineIdle() {}
};

// The device's clock reads the host clock through this, plus the offset that
// a set-time request stores in the state.
using HostClock = std::function<QDateTime()>;

// Both start from their built-in sample state.
std::unique_ptr<Device> makeVntDevice(HostClock clock);
std::unique_ptr<Device> makeFavDevice(HostClock clock);

}  // namespace kovra::emu
