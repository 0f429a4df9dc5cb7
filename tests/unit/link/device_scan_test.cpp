// The scan's tries, their order and their time-outs, on the fake clock: a
// port whose reads move the clock by the time they would have waited.
#include <gtest/gtest.h>

#include <QQueue>

#include "link/device_scan.h"
#include "link/serial_port.h"
#include "shell/clock.h"
#include "shell/errors.h"
#include "unit/link/link_fixture.h"

namespace kovra::test {
namespace {

// A line with a device model behind it: `device` sees each request with the
// speed the port runs at and returns the answer's bytes, each with the time
// it takes to arrive after the one before.
struct TimedByte {
    int afterMs;
    char byte;
};

class TimedPort : public SerialPort {
public:
    TimedPort(FakeClock& clock, std::function<QList<TimedByte>(const QByteArray&, int baud)> device)
        : clock_(clock), device_(std::move(device)) {}

    struct Write {
        int baud;
        QByteArray bytes;
    };
    QList<Write>* writes = nullptr;
    QList<int>* firstWaits = nullptr;  // the time-out of the first read after each request
    bool failOpen = false;

    void setSettings(const LineSettings& s) override { settings_ = s; }
    LineSettings settings() const override { return settings_; }
    bool isOpen() const override { return open_; }
    void open() override {
        if (failOpen) throw Error(QStringLiteral("Cannot open device COM1"));
        open_ = true;
    }
    void close() override { open_ = false; }
    int write(const QByteArray& bytes) override {
        if (writes) writes->append({settings_.baudRate, bytes});
        pending_.clear();
        for (const TimedByte& b : device_(bytes, settings_.baudRate)) pending_.enqueue(b);
        firstRead_ = true;
        return int(bytes.size());
    }
    QByteArray read(int maximum, int timeoutMs) override {
        if (firstRead_ && firstWaits) firstWaits->append(timeoutMs);
        firstRead_ = false;
        QByteArray out;
        while (!pending_.isEmpty() && out.size() < maximum) {
            TimedByte& next = pending_.head();
            if (next.afterMs > timeoutMs) {
                // The read ends strictly after its time-out, with what it has.
                clock_.advance(timeoutMs + 1);
                next.afterMs -= timeoutMs + 1;
                return out;
            }
            clock_.advance(next.afterMs);
            out += pending_.dequeue().byte;
        }
        if (out.isEmpty()) clock_.advance(timeoutMs + 1);
        return out;
    }
    void purgeInput() override {}

private:
    FakeClock& clock_;
    std::function<QList<TimedByte>(const QByteArray&, int)> device_;
    LineSettings settings_;
    bool open_ = false;
    bool firstRead_ = false;
    QQueue<TimedByte> pending_;
};

// Bytes at the pace of a line: the first after `firstMs`, the rest ten bit
// times apart.
QList<TimedByte> paced(const QByteArray& bytes, int baud, int firstMs) {
    QList<TimedByte> out;
    const int perByte = qMax(1, 10000 / baud);
    for (qsizetype i = 0; i < bytes.size(); ++i) out.append({i == 0 ? firstMs : perByte, bytes[i]});
    return out;
}

// A VNT device that hears only its own speed.
auto vntAt(int speed, int firstMs = 20) {
    return [=](const QByteArray& request, int baud) -> QList<TimedByte> {
        if (baud != speed || request.size() < 4 || request[0] != 0x01) return {};
        return paced(vntAnswer(quint8(request[2]), quint8(request[3]), bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80}),
                               bytes({0x80, 0x84, 0x80, 0x80, 0x80, 0x80})),
                     baud, firstMs);
    };
}

// A FAV device at 57600: whatever identification it is asked with, its
// answer carries 01 11.
auto favDevice() {
    return [](const QByteArray& request, int baud) -> QList<TimedByte> {
        if (baud != 57600 || request.size() < 12 || quint8(request[0]) != 0xAA) return {};
        return paced(favAnswer(1, 0x11, quint8(request[6]), quint8(request[7]), QByteArray(24, '\x01')), baud, 5);
    };
}

struct Tried {
    QString family;
    int baud;
    int id, version;
    bool operator==(const Tried&) const = default;
};
void PrintTo(const Tried& t, std::ostream* os) {
    *os << t.family.toStdString() << ' ' << t.baud << ' ' << t.id << '/' << t.version;
}

struct ScanFixture {
    FakeClock clock;
    QList<TimedPort::Write> writes;
    QList<int> firstWaits;
    QList<Tried> tried;
    std::function<QList<TimedByte>(const QByteArray&, int)> deviceOf(int number) {
        const auto it = devices.find(number);
        return it != devices.end() ? it->second : [](const QByteArray&, int) { return QList<TimedByte>{}; };
    }
    std::map<int, std::function<QList<TimedByte>(const QByteArray&, int)>> devices;
    int portsMade = 0;
    QList<int> failingOpen;

    ScanResult scan(const QList<FoundPort>& ports, std::function<void(DeviceScan&)> setUp = {}) {
        QList<FoundPort> remaining = ports;
        DeviceScan scan(QString(), clock, nullptr, [&]() -> std::unique_ptr<SerialPort> {
            // Ports are made in scan order, one per port that is not held.
            while (remaining.first().held) remaining.removeFirst();
            const int number = remaining.takeFirst().number;
            ++portsMade;
            auto port = std::make_unique<TimedPort>(clock, deviceOf(number));
            port->writes = &writes;
            port->firstWaits = &firstWaits;
            port->failOpen = failingOpen.contains(number);
            return port;
        });
        scan.onTry = [&](const ScanTry& t) { tried.append({scanFamilyName(t.family), t.baud, t.idKasa, t.verzDrz}); };
        if (setUp) setUp(scan);
        return scan.run(ports);
    }
};

const QList<Tried> kAllTries = {
    {QStringLiteral("fav"), 57600, 4, 1},  {QStringLiteral("fav"), 57600, 1, 17},
    {QStringLiteral("vnt"), 9600, 0, 0},   {QStringLiteral("vnt"), 19200, 0, 0},
    {QStringLiteral("vnt"), 38400, 0, 0},  {QStringLiteral("vnt"), 57600, 0, 0},
    {QStringLiteral("vnt"), 115200, 0, 0}, {QStringLiteral("vnt"), 4800, 0, 0},
    {QStringLiteral("vnt"), 2400, 0, 0},   {QStringLiteral("vnt"), 1200, 0, 0},
};

TEST(DeviceScan, SilentPortTriesEveryFamilyAndSpeedInOrderWellUnderTwoSeconds) {
    ScanFixture f;
    const ScanResult r = f.scan({{1, QStringLiteral("/p/com1"), false}});
    EXPECT_EQ(f.tried, kAllTries);
    // The line runs at each try's speed when its request goes out.
    QList<int> speeds;
    for (const auto& w : f.writes) speeds << w.baud;
    EXPECT_EQ(speeds, (QList<int>{57600, 57600, 9600, 19200, 38400, 57600, 115200, 4800, 2400, 1200}));
    // 150 ms for the first byte plus the request's own wire time at that
    // speed (12-byte FAV request, 10-byte VNT request).
    EXPECT_EQ(f.firstWaits, (QList<int>{153, 153, 161, 156, 153, 152, 151, 171, 192, 234}));
    EXPECT_LT(f.clock.monotonicMs(), 2000);
    ASSERT_EQ(r.ports.size(), 1);
    EXPECT_EQ(r.ports[0].state, PortFinding::State::Nothing);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.firstFound(), nullptr);
}

TEST(DeviceScan, FirstCheckedAnswerEndsThePortsTries) {
    struct Case {
        const char* name;
        std::function<QList<TimedByte>(const QByteArray&, int)> device;
        qsizetype tries;
        ScanFamily family;
        int baud, id, version;
    };
    const Case cases[] = {
        {"vnt at 19200", vntAt(19200), 4, ScanFamily::Vnt, 19200, 0, 0},
        {"vnt at 1200, the last speed", vntAt(1200), 10, ScanFamily::Vnt, 1200, 0, 0},
        // The shipped 04/01 meets an answer with 01 11: the second FAV try finds it.
        {"fav with the shipped identification", favDevice(), 2, ScanFamily::Fav, 57600, 1, 17},
        // The first byte comes late but within the first wait; the rest then
        // has the longer answer time.
        {"vnt that starts answering at 140 ms", vntAt(2400, 140), 9, ScanFamily::Vnt, 2400, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanFixture f;
        f.devices[1] = c.device;
        const ScanResult r = f.scan({{1, QStringLiteral("/p/com1"), false}});
        EXPECT_EQ(f.tried, kAllTries.mid(0, c.tries));
        ASSERT_EQ(r.ports.size(), 1);
        const PortFinding& p = r.ports[0];
        EXPECT_EQ(p.state, PortFinding::State::Found);
        EXPECT_EQ(p.family, c.family);
        EXPECT_EQ(p.baud, c.baud);
        EXPECT_EQ(p.idKasa, c.id);
        EXPECT_EQ(p.verzDrz, c.version);
        if (c.family == ScanFamily::Vnt) {
            EXPECT_EQ(p.statusHex, QStringLiteral("808480808080"));
        }
        EXPECT_EQ(r.firstFound(), &r.ports[0]);
    }
}

TEST(DeviceScan, AnswersThatAreNoAnswers) {
    struct Case {
        const char* name;
        std::function<QList<TimedByte>(const QByteArray&, int)> device;
    };
    const Case cases[] = {
        // First byte after the first wait: too late, whatever follows.
        {"late first byte", vntAt(9600, 170)},
        // A frame whose check characters are wrong.
        {"bad check", [](const QByteArray& request, int baud) -> QList<TimedByte> {
             if (baud != 9600 || request[0] != 0x01) return {};
             QByteArray a = vntAnswer(quint8(request[2]), 74, {}, bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80}));
             a[a.size() - 2] = '?';
             return paced(a, baud, 10);
         }},
        // An answer that starts but stops half way: the try ends at the
        // answer time, not later.
        {"answer cut off", [](const QByteArray& request, int baud) -> QList<TimedByte> {
             if (baud != 9600 || request[0] != 0x01) return {};
             return paced(vntAnswer(quint8(request[2]), 74, {}, bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80})).left(8),
                          baud, 10);
         }},
        // Endless noise never holds the try longer than the answer time.
        {"noise", [](const QByteArray&, int baud) -> QList<TimedByte> {
             return paced(QByteArray(5000, '\x55'), baud, 10);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanFixture f;
        f.devices[1] = c.device;
        const ScanResult r = f.scan({{1, QStringLiteral("/p/com1"), false}});
        EXPECT_EQ(f.tried, kAllTries);
        ASSERT_EQ(r.ports.size(), 1);
        EXPECT_EQ(r.ports[0].state, PortFinding::State::Nothing);
        // Each try at most its first wait plus the answer time.
        EXPECT_LE(f.clock.monotonicMs(), 10 * (235 + 1000 + 2));
    }
}

TEST(DeviceScan, BusyPortsAreReportedAndNeverOpened) {
    ScanFixture f;
    f.devices[3] = vntAt(9600);
    f.failingOpen = {2};
    const ScanResult r = f.scan({{1, QStringLiteral("/p/com1"), true},
                                 {2, QStringLiteral("/p/com2"), false},
                                 {3, QStringLiteral("/p/com3"), false}});
    ASSERT_EQ(r.ports.size(), 3);
    EXPECT_EQ(r.ports[0].state, PortFinding::State::Busy);
    EXPECT_EQ(r.ports[1].state, PortFinding::State::Busy);
    EXPECT_EQ(r.ports[2].state, PortFinding::State::Found);
    EXPECT_EQ(f.portsMade, 2);  // none for the held port
    EXPECT_EQ(f.writes.size(), 3);  // com3 only: two FAV tries, VNT at 9600
}

TEST(DeviceScan, StopsAtTheFirstDeviceOrGoesOnThroughEveryPort) {
    const QList<FoundPort> ports = {{1, QStringLiteral("/p/com1"), false},
                                    {2, QStringLiteral("/p/com2"), false},
                                    {3, QStringLiteral("/p/com3"), false}};
    {
        ScanFixture f;
        f.devices[1] = favDevice();
        f.devices[3] = vntAt(19200);
        const ScanResult r = f.scan(ports);
        ASSERT_EQ(r.ports.size(), 1);
        EXPECT_EQ(r.ports[0].family, ScanFamily::Fav);
    }
    {
        ScanFixture f;
        f.devices[1] = favDevice();
        f.devices[3] = vntAt(19200);
        const ScanResult r = f.scan(ports, [](DeviceScan& s) { s.options.stopAtFirst = false; });
        ASSERT_EQ(r.ports.size(), 3);
        EXPECT_EQ(r.ports[0].family, ScanFamily::Fav);
        EXPECT_EQ(r.ports[1].state, PortFinding::State::Nothing);
        EXPECT_EQ(r.ports[2].family, ScanFamily::Vnt);
        EXPECT_EQ(r.ports[2].baud, 19200);
    }
}

TEST(DeviceScan, StoppedFromOutsideBetweenTries) {
    ScanFixture f;
    int asked = 0;
    const ScanResult r = f.scan({{1, QStringLiteral("/p/com1"), false}, {2, QStringLiteral("/p/com2"), false}},
                                [&](DeviceScan& s) { s.shouldStop = [&] { return ++asked > 13; }; });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(f.tried.size(), 13);  // port 1 whole, three tries of port 2
    ASSERT_EQ(r.ports.size(), 1);   // port 2 was not finished: no verdict on it
    EXPECT_EQ(r.ports[0].number, 1);
}

TEST(DeviceScan, SettingsIdentificationOfOneSeventeenIsTriedOnce) {
    ScanFixture f;
    f.scan({{1, QStringLiteral("/p/com1"), false}}, [](DeviceScan& s) {
        s.options.idKasa = 1;
        s.options.verzDrz = 17;
    });
    ASSERT_EQ(f.tried.size(), 9);
    EXPECT_EQ(f.tried[0], (Tried{QStringLiteral("fav"), 57600, 1, 17}));
    EXPECT_EQ(f.tried[1].family, QStringLiteral("vnt"));
}

}  // namespace
}  // namespace kovra::test
