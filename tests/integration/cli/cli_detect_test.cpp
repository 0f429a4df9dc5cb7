// kovra-cli detect against kovra-emu processes and silent ptys linked as
// ports/comN of a program folder, and the scan itself stopped from outside.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSerialPort>

#include <memory>
#include <unistd.h>

#include "integration/cli/cli_run.h"
#include "integration/link/linked_ports.h"
#include "link/device_scan.h"
#include "link/link.h"
#include "shell/clock.h"
#include "shell/folder_lock.h"

namespace kovra::test {
namespace {

struct DetectHome : Home {
    LinkedPorts ports{folder.path()};

    QString port(int n) const { return ports.port(n); }
    // A pty with nobody behind it, as com n.
    void silentPort(int n) { ASSERT_TRUE(ports.silentPort(n)); }
    void device(int n, const QStringList& args) {
        const QByteArray errors = ports.device(n, args);
        ASSERT_TRUE(errors.isEmpty()) << errors.toStdString();
    }
    QString setting(const char* key) {
        return settings.SettingRead(QString::fromLatin1(key), QStringLiteral("?"));
    }
};

QStringList args(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* a : list) out << QString::fromLatin1(a);
    return out;
}

// The status line of the sample VNT device's command 74.
const QString kVntStatus = QStringLiteral("MorlaStatus=$808080808080 ;  ErrNumberFD=0");
// The 103 fields of the sample FAV device.
QString favFields(const Home&) {
    return QStringLiteral("F_IDKASA=1 F_VERZDRZ=17 Komanda 103 CITANJE SISTEMSKIH PARAMETARA  izvrsena! | "
                          "Broj redova loga=");
}

TEST(CliDetect, VntAtItsOwnSpeedBehindFourSilentPortsIsFoundAndApplied) {
    DetectHome h;
    for (int n = 1; n <= 4; ++n) h.silentPort(n);
    h.device(5, args({"--family", "vnt", "--baud", "19200", "--strict-baud"}));

    QElapsedTimer timer;
    timer.start();
    const CliRun r = h.run({QStringLiteral("detect")});
    const qint64 ms = timer.elapsed();
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    QStringList expected;
    for (int n = 1; n <= 4; ++n) expected << QStringLiteral("detect: %1 %2 none").arg(n).arg(h.port(n));
    expected << QStringLiteral("detect: 5 %1 vnt 19200 ").arg(h.port(5)) + kVntStatus;
    EXPECT_EQ(r.lines, expected);
    // Four silent ports and the tries up to 19200 on the fifth: well under
    // two seconds a port, with room for a loaded machine.
    EXPECT_LT(ms, 5 * 2000);

    // Plain detect writes nothing.
    EXPECT_EQ(h.setting("F_COMPORTNUMBER"), QStringLiteral("1"));

    const CliRun apply = h.run({QStringLiteral("detect"), QStringLiteral("--apply")});
    EXPECT_EQ(apply.exitCode, 0) << apply.errors.toStdString();
    EXPECT_EQ(apply.lines.mid(0, 5), expected);
    EXPECT_EQ(h.setting("F_COMPORTNUMBER"), QStringLiteral("5"));
    EXPECT_EQ(h.setting("F_COMPORTBAUDRATE"), QStringLiteral("19200"));
    EXPECT_EQ(h.setting("F_FISKUREDJ"), QStringLiteral("3"));
}

TEST(CliDetect, NothingFoundExitsOneAndWritesNothing) {
    DetectHome h;
    h.silentPort(1);
    h.silentPort(2);
    const QByteArray before = [&] {
        QFile f(h.folder.file(QStringLiteral("settings.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const CliRun r = h.run(args({"detect", "--apply"}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.lines, (QStringList{QStringLiteral("detect: 1 %1 none").arg(h.port(1)),
                                    QStringLiteral("detect: 2 %1 none").arg(h.port(2))}));
    QFile f(h.folder.file(QStringLiteral("settings.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST(CliDetect, TwoFamiliesOnTwoPortsInOneScan) {
    DetectHome h;
    h.silentPort(1);
    h.device(2, args({"--family", "fav"}));
    h.device(3, args({"--family", "vnt", "--baud", "38400", "--strict-baud"}));
    const CliRun r = h.run(args({"detect", "--all"}));
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    ASSERT_EQ(r.lines.size(), 3) << r.lines.join(u'\n').toStdString();
    EXPECT_EQ(r.lines[0], QStringLiteral("detect: 1 %1 none").arg(h.port(1)));
    EXPECT_TRUE(r.lines[1].startsWith(QStringLiteral("detect: 2 %1 fav 57600 ").arg(h.port(2)) + favFields(h)))
        << r.lines[1].toStdString();
    EXPECT_EQ(r.lines[2], QStringLiteral("detect: 3 %1 vnt 38400 ").arg(h.port(3)) + kVntStatus);
}

TEST(CliDetect, BusyPortIsReportedAndLeftAlone) {
    DetectHome h;
    h.silentPort(1);
    h.device(2, args({"--family", "vnt"}));
    // Another program holds com1 the way the serial layer does (lock file
    // and exclusive open).
    QSerialPort holder;
    holder.setPortName(QFileInfo(h.port(1)).canonicalFilePath());
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    const CliRun r = h.run(args({"detect", "--all"}));
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_EQ(r.lines, (QStringList{QStringLiteral("detect: 1 %1 busy").arg(h.port(1)),
                                    QStringLiteral("detect: 2 %1 vnt 9600 ").arg(h.port(2)) + kVntStatus}));
    // Nothing was written to the held line.
    EXPECT_EQ(holder.bytesAvailable(), 0);
    EXPECT_FALSE(holder.waitForReadyRead(100));
}

TEST(CliDetect, FavWithTheShippedIdentificationSwitchesTheFamily) {
    DetectHome h;
    h.silentPort(1);
    h.device(2, args({"--family", "fav"}));
    ASSERT_EQ(h.setting("F_FISKUREDJ"), QStringLiteral("3"));
    ASSERT_EQ(h.setting("F_IDKASA"), QStringLiteral("04"));
    ASSERT_EQ(h.setting("F_VERZDRZ"), QStringLiteral("01"));

    const CliRun apply = h.run(args({"detect", "--apply"}));
    EXPECT_EQ(apply.exitCode, 0) << apply.errors.toStdString();
    ASSERT_GE(apply.lines.size(), 2);
    EXPECT_TRUE(apply.lines[1].startsWith(QStringLiteral("detect: 2 %1 fav 57600 ").arg(h.port(2)) + favFields(h)));
    EXPECT_EQ(h.setting("F_FISKUREDJ"), QStringLiteral("2"));
    EXPECT_EQ(h.setting("F_COMPORTNUMBER"), QStringLiteral("2"));
    EXPECT_EQ(h.setting("F_IDKASA"), QStringLiteral("1"));
    EXPECT_EQ(h.setting("F_VERZDRZ"), QStringLiteral("17"));

    // The next start talks to the device: its probe reads command 103.
    const CliRun run = h.run(args({"run", "Logovanje/Log Off"}));
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QStringList lines = shown(run);
    ASSERT_GE(lines.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("memo2: Saljem test komandu 103!"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("memo2:   Komanda 103 CITANJE SISTEMSKIH PARAMETARA  izvrsena!")))
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("memo2: Komunikacija sa kasom uspostavljena"));
}

TEST(CliDetect, ApplyWaitsForTheFolderLock) {
    DetectHome h;
    h.device(1, args({"--family", "vnt"}));
    FolderLock other(h.folder.path());
    ASSERT_EQ(other.take(0), FolderLock::Result::Locked);
    const CliRun r = h.run(args({"detect", "--apply"}));
    EXPECT_EQ(r.exitCode, 7);
    EXPECT_TRUE(r.lines.isEmpty());
    // Plain detect takes no folder lock.
    EXPECT_EQ(h.run(args({"detect"})).exitCode, 0);
}

TEST(CliDetect, JsonGivesOneObjectPerPortThenTheOutcome) {
    DetectHome h;
    h.silentPort(1);
    h.device(2, args({"--family", "vnt"}));
    const CliRun r = h.run(args({"--json", "detect"}));
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    QList<QJsonObject> got;
    for (const QString& line : r.lines) got << QJsonDocument::fromJson(line.toUtf8()).object();
    const QList<QJsonObject> expected{
        {{QStringLiteral("kind"), QStringLiteral("detect")},
         {QStringLiteral("port"), 1},
         {QStringLiteral("path"), h.port(1)},
         {QStringLiteral("found"), QStringLiteral("none")}},
        {{QStringLiteral("kind"), QStringLiteral("detect")},
         {QStringLiteral("port"), 2},
         {QStringLiteral("path"), h.port(2)},
         {QStringLiteral("found"), QStringLiteral("vnt")},
         {QStringLiteral("baud"), 9600},
         {QStringLiteral("status"), QStringLiteral("808080808080")},
         {QStringLiteral("lines"), QJsonArray{kVntStatus}}},
        {{QStringLiteral("outcome"), QStringLiteral("done")}, {QStringLiteral("exit"), 0}}};
    EXPECT_EQ(got, expected);
}

TEST(DeviceScanPty, StoppedHalfWay) {
    DetectHome h;
    for (int n = 1; n <= 3; ++n) h.silentPort(n);
    h.device(4, args({"--family", "vnt"}));
    RealClock clock;
    DeviceScan scan(h.folder.path(), clock);
    QList<int> ports;
    scan.onTry = [&](const ScanTry& t) { ports << t.portNumber; };
    // The stop button pressed once the second port's fourth try ran.
    scan.shouldStop = [&] { return ports.count(2) == 4; };
    const ScanResult r = scan.run(8);
    EXPECT_TRUE(r.stopped);
    ASSERT_EQ(r.ports.size(), 1);
    EXPECT_EQ(r.ports[0].number, 1);
    EXPECT_EQ(r.ports[0].state, PortFinding::State::Nothing);
    EXPECT_EQ(ports.size(), 14);
    EXPECT_EQ(r.firstFound(), nullptr);
    // The port the scan left is free again.
    QSerialPort again;
    again.setPortName(QFileInfo(h.port(2)).canonicalFilePath());
    EXPECT_TRUE(again.open(QIODevice::ReadWrite));
}

// A window keeps live through a long silent try: the wait comes in slices,
// and a stop pressed within one try ends it there, the port not counted as
// tried.
TEST(DeviceScanPty, StopInsideASlowTry) {
    DetectHome h;
    h.silentPort(1);
    h.silentPort(2);
    RealClock clock;
    DeviceScan scan(h.folder.path(), clock);
    scan.options.firstByteMs = 3000;
    int waits = 0;
    qint64 longestGap = 0;
    QElapsedTimer sinceLast;
    scan.whileWaiting = [&] {
        if (waits++ > 0) longestGap = std::max(longestGap, sinceLast.elapsed());
        sinceLast.restart();
    };
    scan.shouldStop = [&] { return waits >= 4; };
    QList<int> reported;
    scan.onPort = [&](const PortFinding& f) { reported << f.number; };
    QElapsedTimer timer;
    timer.start();
    sinceLast.start();
    const ScanResult r = scan.run(2);
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(r.ports.isEmpty());
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(waits, 4);
    // One try alone would have waited 3 s.
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_LT(longestGap, DeviceScan::kWaitSliceMs + 150);  // a loaded machine stalls up to 100 ms
}

// Each port is reported as soon as it is done, in the order of the result.
TEST(DeviceScanPty, EachPortReportedWhenDone) {
    DetectHome h;
    h.silentPort(1);
    h.device(2, args({"--family", "vnt", "--baud", "19200", "--strict-baud"}));
    h.silentPort(3);
    RealClock clock;
    DeviceScan scan(h.folder.path(), clock);
    scan.options.stopAtFirst = false;
    QList<int> reported;
    QList<int> triesBefore;  // tries made when each port was reported
    int tries = 0;
    scan.onTry = [&](const ScanTry&) { ++tries; };
    scan.onPort = [&](const PortFinding& f) {
        reported << f.number;
        triesBefore << tries;
    };
    const ScanResult r = scan.run(3);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(reported, (QList<int>{1, 2, 3}));
    // Port 1: two FAV tries and eight VNT ones; port 2 answers at its fourth.
    EXPECT_EQ(triesBefore, (QList<int>{10, 14, 24}));
    ASSERT_EQ(r.ports.size(), 3);
    EXPECT_EQ(r.ports[1].state, PortFinding::State::Found);
    EXPECT_EQ(r.ports[1].baud, 19200);
}

}  // namespace
}  // namespace kovra::test
