// ApplyCommSettings and the line-setting codes, and port naming.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "link/comm_settings.h"
#include "link/port_naming.h"
#include "shell/errors.h"
#include "unit/link/link_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {
// ASSERT_TRUE inside a void helper ends only this helper on failure, not the calling test.
void setKey(LinkFixture& f, const char* key, const char* value) {
    ASSERT_TRUE(f.settings.SettingWrite(QString::fromLatin1(key), QString::fromLatin1(value)));
}
}  // namespace

TEST(ApplyCommSettings, LoadsTheKeysAndOpens) {
    LinkFixture f;
    setKey(f, "F_COMPORTNUMBER", "3");
    setKey(f, "F_COMPORTBAUDRATE", "19200");
    setKey(f, "F_COMPORTSTOPBITS", "2");
    setKey(f, "F_COMPORTPARITY", "2");
    setKey(f, "F_COMPORTDATABITS", "7");
    // Stored codes become settings: port 3 becomes COM3, 19200 is both the speed and a named
    // speed, stop-bit code 2 means two stop bits, and parity code 2 means even parity.
    ApplyCommSettings(f.app);
    const LineSettings line = f.port.settings();
    EXPECT_EQ(line.portName(), QStringLiteral("COM3"));
    EXPECT_EQ(line.baudRate, 19200);
    EXPECT_EQ(line.namedBaud, 19200);
    EXPECT_EQ(line.stopBits, LineSettings::StopBits::Two);
    EXPECT_EQ(line.parity, LineSettings::Parity::Even);
    EXPECT_EQ(line.dataBits, 7);
    EXPECT_TRUE(f.port.isOpen());

    // Applying again closes first; out-of-range codes leave their setting.
    setKey(f, "F_COMPORTSTOPBITS", "3");
    setKey(f, "F_COMPORTPARITY", "5");
    setKey(f, "F_COMPORTDATABITS", "9");
    setKey(f, "F_COMPORTBAUDRATE", "14400");
    ApplyCommSettings(f.app);
    // One close comes from this second apply, because the first apply found the port shut; each
    // apply opens once.
    EXPECT_EQ(f.port.closes, 1);
    EXPECT_EQ(f.port.opens, 2);
    EXPECT_EQ(f.port.settings().stopBits, LineSettings::StopBits::Two);
    EXPECT_EQ(f.port.settings().parity, LineSettings::Parity::Even);
    EXPECT_EQ(f.port.settings().dataBits, 7);
    // 14400 is taken as the line speed even though it has no named speed.
    EXPECT_EQ(f.port.settings().baudRate, 14400);
    EXPECT_EQ(f.port.settings().namedBaud, 19200);  // not a named speed
}

TEST(ApplyCommSettings, FavAlwaysRunsAt57600) {
    LinkFixture f;
    // With DeviceType 2 the stored 9600 is overridden, and both the speed and the named speed
    // become 57600.
    f.s.DeviceType = 2;
    setKey(f, "F_COMPORTBAUDRATE", "9600");
    ApplyCommSettings(f.app);
    EXPECT_EQ(f.port.settings().baudRate, 57600);
    EXPECT_EQ(f.port.settings().namedBaud, 57600);
}

TEST(ApplyCommSettings, NotANumberOrNoPortRaisesAndLeavesThePort) {
    LinkFixture f;
    // The port starts open, so the test can show that a bad number raises before the port is
    // closed.
    f.port.open();
    setKey(f, "F_COMPORTNUMBER", "COM3");
    try {
        ApplyCommSettings(f.app);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("'COM3' is not a valid integer value"));
    }
    EXPECT_TRUE(f.port.isOpen());
    EXPECT_EQ(f.port.closes, 0);

    setKey(f, "F_COMPORTNUMBER", "3");
    // The open fails after applying has closed the port, so the port is left shut and Error is
    // raised.
    f.port.openFailure = QStringLiteral("Cannot open device COM3");
    EXPECT_THROW(ApplyCommSettings(f.app), Error);
    EXPECT_FALSE(f.port.isOpen());
}

TEST(PortNaming, LinksFirstThenFixedRanges) {
    test::TempFolder folder;
    QDir(folder.path()).mkdir(QStringLiteral("ports"));
    // com5 links to an existing device and com6 to a missing one. A live link in the ports folder
    // wins; otherwise the number maps to fixed ranges of 32: 1–32 to ttyS, 33–64 to ttyUSB and
    // 65–96 to ttyACM. So 6 gives ttyS5, and anything outside 1 to 96 gives an empty path.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), folder.file(QStringLiteral("ports/com5"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent"), folder.file(QStringLiteral("ports/com6"))));
    const struct { int n; QString path; } cases[] = {
        {5, folder.file(QStringLiteral("ports/com5"))},
        {6, QStringLiteral("/dev/ttyS5")},  // a dangling link leads nowhere
        {1, QStringLiteral("/dev/ttyS0")},   {32, QStringLiteral("/dev/ttyS31")},
        {33, QStringLiteral("/dev/ttyUSB0")}, {64, QStringLiteral("/dev/ttyUSB31")},
        {65, QStringLiteral("/dev/ttyACM0")}, {96, QStringLiteral("/dev/ttyACM31")},
        {97, QString()}, {0, QString()}, {-1, QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(portDevicePath(folder.path(), c.n), c.path) << c.n;
}
