// "Komunikacija": the serial settings form as it opens, "Upisi" and
// "Odustani", over the scripted port and over a real pty.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <termios.h>

#include "access/logon.h"
#include "appcore/comm_settings_procedure.h"
#include "integration/link/pty_peer.h"
#include "link/qt_serial_port.h"
#include "unit/link/link_fixture.h"

namespace kovra::test {
namespace {

// The one message shown for any refused input, and also the first line of the message shown when
// the port fails to open.
const QString kNotCorrect = QStringLiteral("Neki od parametara nije korektan !");

struct CommFixture : LinkFixture {
    CommFixture() { s.userLevel = 40; }  // a technician is logged on
    // A missing key comes back as "?", so it fails the comparisons instead of matching an empty
    // value.
    QString setting(const char* key) const {
        return settings.SettingRead(QString::fromLatin1(key), QStringLiteral("?"));
    }
    // The raw bytes of settings.ini, compared before and after a run to show that nothing was
    // written.
    QByteArray settingsFile() const { return folder.read(QStringLiteral("settings.ini")); }
    // The dialog's answer: OK with these texts, or cancel.
    void answer(const QString& port, const QString& speed, bool ok = true) {
        // The form is copied into shown before its fields are filled, so tests can check what the
        // procedure displayed when the dialog opened; returning false acts as the cancel button.
        ui.formAnswers.enqueue([=, this](Form& f) {
            shown = f;
            f.setField(QStringLiteral("lePort"), port);
            f.setField(QStringLiteral("leBR"), speed);
            return ok;
        });
    }
    Form shown;  // the form as the dialog got it
};

TEST(Komunikacija, OpeningShowsThePortsCurrentSettings) {
    struct Case {
        int deviceType;
        LineSettings line;
        QStringList texts;  // lePort, leBR, leSB, lePAR, leDB, leBRReadOnly
    };
    LineSettings seven;
    seven.portNumber = 12;
    seven.baudRate = 14400;  // not a named speed: the last named one shows
    seven.namedBaud = 115200;
    seven.stopBits = LineSettings::StopBits::OneAndHalf;
    seven.parity = LineSettings::Parity::Mark;
    seven.dataBits = 7;
    LineSettings two;
    two.stopBits = LineSettings::StopBits::Two;
    two.parity = LineSettings::Parity::Space;
    const QList<Case> cases = {
        {3, LineSettings{}, {"1", "9600", "1", "NONE", "8", "0"}},
        {3, seven, {"12", "115200", "1/2", "MARK", "7", "0"}},
        {2, two, {"1", "9600", "2", "SPACE", "8", "1"}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh fixture, so messages and port counters from one case do not carry
        // into the next.
        CommFixture f;
        f.s.DeviceType = c.deviceType;
        f.port.setSettings(c.line);
        const Form form = commForm(f.app);
        EXPECT_EQ(form.name, QStringLiteral("TF_Comm"));
        // The expected texts follow this order; leBRReadOnly is "1" only in the case with device
        // type 2.
        const char* names[] = {"lePort", "leBR", "leSB", "lePAR", "leDB", "leBRReadOnly"};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(form.field(QString::fromLatin1(names[i])), c.texts[i]) << names[i];
    }
}

TEST(Komunikacija, BadInputStoresNothingAndLeavesThePort) {
    // The cases are a named port, a letter O in the speed, empty fields, ports 0, 257 and -3, and
    // speed 0. Each one must be refused before the settings file or the port is touched.
    const QList<QPair<QString, QString>> cases = {
        {"COM3", "9600"}, {"3", "96OO"}, {"", "9600"}, {"3", ""},
        {"0", "9600"}, {"257", "9600"}, {"-3", "9600"}, {"3", "0"},
    };
    for (const auto& c : cases) {
        CommFixture f;
        const QByteArray before = f.settingsFile();
        f.answer(c.first, c.second);
        Komunikacija(f.app);
        EXPECT_EQ(f.ui.messages, QStringList{kNotCorrect}) << c.first.toStdString();
        EXPECT_EQ(f.settingsFile(), before) << c.first.toStdString();
        EXPECT_EQ(f.port.opens, 0);
        EXPECT_EQ(f.port.closes, 0);
    }
}

TEST(Komunikacija, OdustaniChangesNothing) {
    CommFixture f;
    const QByteArray before = f.settingsFile();
    f.answer(QStringLiteral("5"), QStringLiteral("19200"), false);
    Komunikacija(f.app);
    EXPECT_EQ(f.settingsFile(), before);
    EXPECT_TRUE(f.ui.messages.isEmpty());
    EXPECT_EQ(f.port.opens, 0);
}

TEST(Komunikacija, WithoutTheKeyInTheFileTheOldPortIsReopened) {
    CommFixture f;
    QByteArray file = f.settingsFile();
    const qsizetype line = file.indexOf("F_COMPORTNUMBER=1");
    ASSERT_GE(line, 0);
    // Removes the whole F_COMPORTNUMBER line, newline included, so the store has no key to update.
    file.remove(line, file.indexOf('\n', line) + 1 - line);
    f.folder.write(QStringLiteral("settings.ini"), file);
    // Opening the port first makes the counters meaningful: one close and a second open show that
    // the port was reopened with its old number 1.
    f.port.open();
    f.answer(QStringLiteral("3"), QStringLiteral("9600"));
    Komunikacija(f.app);
    EXPECT_EQ(f.settingsFile(), file);
    EXPECT_EQ(f.port.settings().portNumber, 1);
    EXPECT_TRUE(f.port.isOpen());
    EXPECT_EQ(f.port.closes, 1);
    EXPECT_EQ(f.port.opens, 2);
    EXPECT_TRUE(f.ui.messages.isEmpty());
    EXPECT_TRUE(f.activityLog().contains(QStringLiteral("F_COMPORTNUMBER=3 nije upisan")));
}

TEST(Komunikacija, FavKeepsItsSpeedAndStoresOnlyThePort) {
    CommFixture f;
    f.s.DeviceType = 2;
    f.answer(QStringLiteral("2"), QStringLiteral("19200"));
    Komunikacija(f.app);
    // With device type 2 the speed field is read-only, so the typed 19200 is ignored; the stored
    // speed stays 9600 and the port runs at 57600.
    EXPECT_EQ(f.shown.field(QStringLiteral("leBRReadOnly")), QStringLiteral("1"));
    EXPECT_TRUE(f.ui.messages.isEmpty());
    EXPECT_EQ(f.setting("F_COMPORTNUMBER"), QStringLiteral("2"));
    EXPECT_EQ(f.setting("F_COMPORTBAUDRATE"), QStringLiteral("9600"));
    EXPECT_EQ(f.port.settings().portNumber, 2);
    EXPECT_EQ(f.port.settings().baudRate, 57600);
    EXPECT_TRUE(f.port.isOpen());
}

TEST(Komunikacija, PortThatCannotOpenKeepsTheNewValuesAndSaysSo) {
    CommFixture f;
    // Forces open() to fail with this text, which the message then appends after a CR LF.
    f.port.openFailure = QStringLiteral("Cannot open device COM7");
    f.answer(QStringLiteral("7"), QStringLiteral("4800"));
    Komunikacija(f.app);
    EXPECT_EQ(f.ui.messages, QStringList{kNotCorrect + QStringLiteral("\r\nCannot open device COM7")});
    EXPECT_EQ(f.setting("F_COMPORTNUMBER"), QStringLiteral("7"));
    EXPECT_EQ(f.setting("F_COMPORTBAUDRATE"), QStringLiteral("4800"));
}

// The real serial layer: the new number leads to a pty linked as ports/com3,
// and the port really runs at the new speed there.
TEST(Komunikacija, GoodChangeStoresAndReopensTheRealPort) {
    // Static storage keeps argc and argv valid for as long as the application object lives, which
    // QCoreApplication requires; the object is created only once per process.
    static int argc = 1;
    static char name[] = "comm_settings_procedure_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    CommFixture f;
    PtyPeer pty;
    ASSERT_TRUE(QDir(f.folder.path()).mkpath(QStringLiteral("ports")));
    // Port number 3 resolves to ports/com3 under the folder, which here is a link to the pty
    // slave.
    ASSERT_TRUE(QFile::link(pty.slavePath(), f.folder.file(QStringLiteral("ports/com3"))));
    QtSerialPort port(f.folder.path());
    App app{f.s, f.ui, f.clock, f.settings, f.log, &port, nullptr, f.folder.path(), &f.link};

    // Spaces around the port number are trimmed, and the form opened showing the previous port, 1.
    f.answer(QStringLiteral(" 3 "), QStringLiteral("19200"));
    Komunikacija(app);
    EXPECT_EQ(f.shown.field(QStringLiteral("lePort")), QStringLiteral("1"));
    EXPECT_TRUE(f.ui.messages.isEmpty()) << f.ui.messages.join(u'|').toStdString();
    EXPECT_EQ(f.setting("F_COMPORTNUMBER"), QStringLiteral("3"));
    EXPECT_EQ(f.setting("F_COMPORTBAUDRATE"), QStringLiteral("19200"));
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.devicePath(), f.folder.file(QStringLiteral("ports/com3")));
    // The speed is read from the slave's termios through the kept descriptor, which shows that the
    // setting reached the device and not just the store.
    EXPECT_EQ(pty.outputSpeed(), int(B19200));
    port.close();
}

}  // namespace
}  // namespace kovra::test
