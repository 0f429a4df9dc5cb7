// The real port layer over a pseudo-terminal: the read contract, the exchange
// budget of 41 reads, discovery and the port's failures. Real time, generous
// margins: RecTimeout is 100 ms here, so 41 reads take a little over 4 s.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <functional>

#include "integration/link/pty_peer.h"
#include "link/comm_settings.h"
#include "link/port_naming.h"
#include "link/qt_serial_port.h"
#include "link/vnt_link.h"
#include "shell/errors.h"
#include "unit/link/link_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

constexpr int kRecTimeout = 100;

// Counts the reads the transport makes through the real port.
class CountingPort : public SerialPort {
public:
    explicit CountingPort(SerialPort& inner) : inner_(inner) {}
    int reads = 0;
    void setSettings(const LineSettings& s) override { inner_.setSettings(s); }
    LineSettings settings() const override { return inner_.settings(); }
    bool isOpen() const override { return inner_.isOpen(); }
    void open() override { inner_.open(); }
    void close() override { inner_.close(); }
    int write(const QByteArray& b) override { return inner_.write(b); }
    QByteArray read(int maximum, int timeoutMs) override {
        ++reads;
        return inner_.read(maximum, timeoutMs);
    }
    void purgeInput() override { inner_.purgeInput(); }

private:
    SerialPort& inner_;
};

// An App whose port is the real one, reached as ports/com7 in its folder.
struct PtyFixture : LinkFixture {
    PtyPeer peer;
    QtSerialPort real{folder.path()};
    CountingPort counting{real};
    QList<int> routed;

    PtyFixture() {
        // The port's blocking waits need an application object, not a running loop.
        static int argc = 1;
        static char name[] = "link_pty_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        QDir(folder.path()).mkdir(QStringLiteral("ports"));
        QFile::link(peer.slavePath(), folder.file(QStringLiteral("ports/com7")));
        settings.SettingWrite(QStringLiteral("F_COMPORTNUMBER"), QStringLiteral("7"));
        LineSettings line;
        line.portNumber = 7;
        real.setSettings(line);
        app.port = &counting;
        s.RecTimeout = kRecTimeout;
        link.vntParsers.insert(97, [this](App&) { routed << 97; });
    }
    void send97() {
        NextSeqVnt(s);
        const QByteArray frame = BuildVntFrame(s.SeqNo, 97);
        s.CmdLabel = QStringLiteral(" CITANJE PORESKIH STOPA ");
        Send_Fn3(app, frame, int(frame.size()));
    }
};

QByteArray answer97(const QByteArray& request) {
    return vntAnswer(uchar(request[2]), 97, "17.00,-1,-1,-1", bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80}));
}

}  // namespace

TEST(PtyLink, ReadContract) {
    PtyFixture f;
    f.s.DeviceType = 2;  // FAV: 57600 whatever the file says
    f.settings.SettingWrite(QStringLiteral("F_COMPORTSTOPBITS"), QStringLiteral("2"));
    ApplyCommSettings(f.app);
    ASSERT_TRUE(f.real.isOpen());
    EXPECT_EQ(f.peer.outputSpeed(), B57600);
    EXPECT_TRUE(f.peer.twoStopBits());
    f.peer.write(QByteArray(600, 'x'));
    PtyPeer::sleepMs(50);
    // Waiting bytes are taken up to the maximum at once...
    EXPECT_EQ(f.real.read(500, 1000).size(), 500);
    EXPECT_EQ(f.real.read(500, kRecTimeout).size(), 100);
    // ...and with nothing waiting the read ends after the time-out, empty.
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(f.real.read(500, kRecTimeout).isEmpty());
    EXPECT_GT(t.elapsed(), kRecTimeout);
    EXPECT_LT(t.elapsed(), kRecTimeout + 1000);
    EXPECT_EQ(f.real.write("ab"), 2);
    f.real.close();
    try {
        f.real.close();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Device not opened."));
    }
}

// A read that has to wait calls the port's while-waiting hook between slices
// of its wait (the window processes its messages there), and only then; the
// time-out still counts from the start of the read, and bytes that come
// while the hook runs are taken.
TEST(PtyLink, WaitingReadCallsItsHookBetweenSlices) {
    struct Case {
        const char* name;
        int arriveAtCall;  // the hook call that sends "abc"; 0: before the read, -1: never
        bool endOnC;       // the read ends as soon as 'c' is in
        int timeoutMs;
        QByteArray expected;
        bool waitsOutTimeout;
    };
    const Case cases[] = {
        {"silent line", -1, false, 400, "", true},
        {"bytes already waiting", 0, true, 400, "abc", false},
        {"bytes mid-read, no end mark: the time-out still rules", 3, false, 400, "abc", true},
        {"bytes mid-read, end mark: ends at once", 3, true, 1500, "abc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyFixture f;
        f.real.open();
        QElapsedTimer t;
        QList<qint64> calls;
        f.real.setWhileWaiting([&] {
            calls << t.elapsed();
            if (calls.size() == c.arriveAtCall) f.peer.write("abc");
        });
        if (c.arriveAtCall == 0) {
            f.peer.write("abc");
            PtyPeer::sleepMs(50);
        }
        t.start();
        const QByteArray got = f.real.read(16, c.timeoutMs, [&](QByteArrayView taken) {
            return c.endOnC && taken.contains('c');
        });
        const qint64 took = t.elapsed();
        EXPECT_EQ(got, c.expected);
        if (c.waitsOutTimeout) {
            EXPECT_GT(took, c.timeoutMs);
            EXPECT_LT(took, c.timeoutMs + 1000);
            // About one call per slice; a stalled machine gets fewer.
            EXPECT_GE(calls.size(), 3);
        } else {
            EXPECT_LT(took, c.timeoutMs);
        }
        if (c.arriveAtCall == 0) EXPECT_TRUE(calls.isEmpty()) << "an answer already in costs no hook call";
        if (c.arriveAtCall > 0) EXPECT_GE(calls.size(), c.arriveAtCall);
        // No wait between two turns of the window is anywhere near the
        // time-out: it stays live throughout the read.
        qint64 before = 0;
        for (qint64 at : calls) {
            EXPECT_LT(at - before, 250) << "gap before the call at " << at << " ms";
            before = at;
        }
        f.real.close();
    }
}

TEST(PtyLink, AnswerSplitAcrossReads) {
    PtyFixture f;
    f.peer.serve([](const QByteArray& req, PtyPeer& p) {
        const QByteArray a = answer97(req);
        p.write(QByteArray(3, 0x16) + a.left(7));
        PtyPeer::sleepMs(2 * kRecTimeout + 50);  // the first read has ended by now
        p.write(a.mid(7));
    });
    f.send97();
    EXPECT_EQ(f.routed, QList<int>{97});
    EXPECT_GE(f.counting.reads, 2);
    EXPECT_FALSE(f.real.isOpen());
    EXPECT_TRUE(f.ui.eventsOf(QStringLiteral("balloon")).isEmpty());
}

TEST(PtyLink, AnswerAfter35ReadsOfSilenceIsTaken) {
    PtyFixture f;
    f.peer.serve([](const QByteArray& req, PtyPeer& p) {
        PtyPeer::sleepMs(35 * kRecTimeout);
        p.write(answer97(req));
    });
    f.send97();
    EXPECT_EQ(f.routed, QList<int>{97});
    EXPECT_GE(f.counting.reads, 30);
    EXPECT_LE(f.counting.reads, 41);
}

TEST(PtyLink, NothingAfter41Reads) {
    PtyFixture f;
    f.s.CmdDone = true;
    f.peer.serve([](const QByteArray& req, PtyPeer& p) {
        PtyPeer::sleepMs(41 * kRecTimeout + 1000);
        p.write(answer97(req));
    });
    QElapsedTimer t;
    t.start();
    f.send97();
    EXPECT_EQ(f.counting.reads, 41);
    EXPECT_GT(t.elapsed(), 41 * kRecTimeout);
    EXPECT_TRUE(f.routed.isEmpty());
    EXPECT_FALSE(f.s.CmdDone);
}

TEST(PtyLink, DiscoveryListsFreeAndHeldPorts) {
    PtyFixture f;
    auto find = [&](int n) -> std::optional<FoundPort> {
        for (const FoundPort& p : discoverPorts(f.folder.path()))
            if (p.number == n) return p;
        return std::nullopt;
    };
    auto free = find(7);
    ASSERT_TRUE(free);
    EXPECT_FALSE(free->held);
    EXPECT_EQ(free->path, f.folder.file(QStringLiteral("ports/com7")));

    ApplyCommSettings(f.app);  // our own port now holds it
    auto held = find(7);
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->held);

    // A second port on the same device is refused.
    QtSerialPort second(f.folder.path());
    LineSettings line;
    line.portNumber = 7;
    second.setSettings(line);
    try {
        second.open();
        FAIL();
    } catch (const Error& e) {
        // Held by our own port: busy, not a missing permission.
        EXPECT_EQ(e.text(), QStringLiteral("Cannot open device COM7 (") + f.folder.file(QStringLiteral("ports/com7")) +
                                QStringLiteral(": Device or resource busy)"));
    }
    try {
        f.real.open();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Device is allready opened."));
    }
}

TEST(PtyLink, VanishedPeerIsAPortFailure) {
    {
        SCOPED_TRACE("gone before the request");
        PtyFixture f;
        ApplyCommSettings(f.app);
        f.peer.hangUp();
        f.send97();
        EXPECT_EQ(f.ui.eventsOf(QStringLiteral("balloon")),
                  QStringList{QStringLiteral("Greska!!|Greska comm Komunikacije: Unable to write to port.")});
    }
    {
        SCOPED_TRACE("gone while the answer is awaited");
        PtyFixture f;
        f.peer.serve([](const QByteArray&, PtyPeer& p) { p.closeFromPeer(); });
        f.send97();
        EXPECT_EQ(f.ui.eventsOf(QStringLiteral("balloon")),
                  QStringList{QStringLiteral("Greska!!|Greska comm Komunikacije: Unable to read from port.")});
        EXPECT_LT(f.counting.reads, 41);
    }
}

namespace {

// Runs `step` in a child process without root's rights (as nobody when the
// test runs as root, since root opens any node) and returns what it wrote.
QByteArray inPlainUserProcess(const std::function<QByteArray()>& step) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        const QByteArray out = step();
        const ssize_t written = ::write(fds[1], out.constData(), size_t(out.size()));
        ::_exit(written == out.size() ? 0 : 3);
    }
    ::close(fds[1]);
    QByteArray out;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "\nchild failed";
    return out;
}

}  // namespace

// A device node the user may not open: the text keeps the program's words,
// names the device and the system's reason, and says which group the user
// must join; discovery calls the port "nema pristupa", not held by another
// program.
TEST(PtyLink, PortTheUserMayNotOpenNamesTheGroupThatOwnsIt) {
    static int argc = 1;
    static char name[] = "link_pty_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    TempFolder folder;
    PtyPeer pty;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("ports")));
    const QString com5 = folder.file(QStringLiteral("ports/com5"));
    ASSERT_TRUE(QFile::link(pty.slavePath(), com5));
    // The child must reach the link; the node itself it must not open.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder.file(QStringLiteral("ports"))).constData(), 0755), 0);
    const QByteArray node = QFile::encodeName(pty.slavePath());
    if (::geteuid() == 0) {
        const group* dialout = ::getgrnam("dialout");
        if (dialout) ASSERT_EQ(::chown(node.constData(), 0, dialout->gr_gid), 0);
        ASSERT_EQ(::chmod(node.constData(), 0660), 0);
    } else {
        ASSERT_EQ(::chmod(node.constData(), 0), 0);
    }
    struct stat st {};
    ASSERT_EQ(::stat(node.constData(), &st), 0);
    const group* owner = ::getgrgid(st.st_gid);
    ASSERT_TRUE(owner);
    const QString groupName = QString::fromLocal8Bit(owner->gr_name);

    const QByteArray seen = inPlainUserProcess([&folder] {
        QByteArray out;
        QtSerialPort port(folder.path());
        LineSettings line;
        line.portNumber = 5;
        port.setSettings(line);
        try {
            port.open();
            out += "opened";
        } catch (const Error& e) {
            out += e.text().toUtf8();
        }
        out += '\n';
        // (The machine's own /dev/ttyS* may be listed too: only the folder's port counts here.)
        for (const FoundPort& p : discoverPorts(folder.path(), 5))
            if (p.number == 5)
                out += QByteArray::number(p.number) + ' ' + p.path.toUtf8() + (p.held ? " held" : "") +
                       (p.denied ? " denied" : "") + '\n';
        return out;
    });
    const QString expected =
        QStringLiteral("Cannot open device COM5 (") + com5 +
        QStringLiteral(": Permission denied)\r\nKorisnik mora biti clan grupe ") + groupName +
        QStringLiteral(" koja je vlasnik uredjaja (sudo usermod -aG ") + groupName +
        QStringLiteral(" $USER, zatim se odjaviti i ponovo prijaviti)\n5 ") + com5 + QStringLiteral(" denied\n");
    EXPECT_EQ(QString::fromUtf8(seen), expected);
}

// A number whose device node does not exist says so with the node's path.
TEST(PtyLink, MissingDeviceNodeIsNamed) {
    TempFolder folder;
    QtSerialPort port(folder.path());
    LineSettings line;
    line.portNumber = 64;  // /dev/ttyUSB31
    port.setSettings(line);
    if (QFileInfo::exists(QStringLiteral("/dev/ttyUSB31"))) GTEST_SKIP() << "this machine has /dev/ttyUSB31";
    try {
        port.open();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Cannot open device COM64 (/dev/ttyUSB31: No such file or directory)"));
    }
}
