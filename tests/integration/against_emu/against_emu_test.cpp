// The program's serial layer and transports against the emulator over a real
// pseudo-terminal: the two sides were written from opposite ends of the same
// exchanges, so this is where a misreading on either side shows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <chrono>
#include <csignal>
#include <thread>

#include "fav/fav_answers.h"
#include "fav/fav_requests.h"
#include "integration/emulator/emu_process.h"
#include "link/comm_settings.h"
#include "link/fav_link.h"
#include "link/qt_serial_port.h"
#include "link/vnt_link.h"
#include "stores/protected_store.h"
#include "tables/tables.h"
#include "unit/link/link_fixture.h"
#include "vnt/vnt_codelist_answers.h"
#include "vnt/vnt_requests.h"
#include "vnt/vnt_status_answers.h"

namespace kovra::test {
namespace {

struct EmuLink : LinkFixture {
    EmuProcess emu;
    RealClock realClock;
    QtSerialPort real{folder.path()};
    App live{s, ui, realClock, settings, log, &real, nullptr, folder.path(), &link};
    QList<QByteArray> answers;

    explicit EmuLink(const char* family) {
        static int argc = 1;
        static char name[] = "against_emu_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        const QString slave = emu.start({QStringLiteral("--family"), QString::fromLatin1(family),
                                         QStringLiteral("--link"),
                                         folder.file(QStringLiteral("ports/com1"))});
        EXPECT_FALSE(slave.isEmpty());
        // A real device is given generous time per read on a loaded machine.
        s.RecTimeout = 200;
        auto keep = [this](App& a) { answers << a.s.InputBuffer.left(64); };
        link.vntParsers.insert(74, keep);
        link.vntParsers.insert(90, keep);
        link.favParsers.insert(103, keep);
    }
};

TEST(LinkAgainstEmulator, VntStatusAndDeviceInformationRoundTrips) {
    EmuLink f("vnt");
    f.s.DeviceType = 3;
    ApplyCommSettings(f.live);  // port 1 resolves to ports/com1, the emulator

    NextSeqVnt(f.s);
    f.s.CmdLabel = QStringLiteral(" CITANJE STATUSA UREDJAJA ");
    QByteArray frame = BuildVntFrame(f.s.SeqNo, 74);
    Send_Fn3(f.live, frame, int(frame.size()));
    // The status answer carries data, so it is no short answer: it reaches its
    // parser, checked and moved to offset 0.
    ASSERT_EQ(f.answers.size(), 1) << f.ui.memo2Lines.join(u'|').toStdString();
    EXPECT_EQ(f.answers[0].left(4), QByteArray("\x01\x31\x20\x4A", 4));

    NextSeqVnt(f.s);
    frame = BuildVntFrame(f.s.SeqNo, 90, QByteArray("1"));
    Send_Fn3(f.live, frame, int(frame.size()));
    ASSERT_EQ(f.answers.size(), 2);
    EXPECT_TRUE(f.ui.memo2Lines.isEmpty()) << f.ui.memo2Lines.join(u'|').toStdString();
    EXPECT_EQ(f.answers[1][2], char(0x21));  // the sequence number echoed
    EXPECT_EQ(f.answers[1][3], char(90));

    // A status-only answer: the date and time write is confirmed executed.
    f.s.CmdLabel = QStringLiteral(" UPIS DATUMA I VREMENA ");
    NextSeqVnt(f.s);
    frame = BuildVntFrame(f.s.SeqNo, 61, QByteArray("05-03-24 14:22:01"));
    Send_Fn3(f.live, frame, int(frame.size()));
    ASSERT_EQ(f.ui.memo2Lines.size(), 2);  // the status line and its empty line
    EXPECT_TRUE(f.s.CmdDone) << f.ui.memo2Lines.join(u'|').toStdString();
    EXPECT_TRUE(f.ui.memo2Lines.first().startsWith(
        QStringLiteral("Funkcija 61 UPIS DATUMA I VREMENA  je izvrsena  ;  ErrNumberFD=0")))
        << f.ui.memo2Lines.join(u'|').toStdString();
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("balloon")), QStringList());
}

TEST(LinkAgainstEmulator, FavConnectionTestIsAnsweredWhenTheFrameBytesAreSetUp) {
    EmuLink f("fav");
    f.s.DeviceType = 2;
    f.s.IdKasa = 1;
    f.s.VerzDrz = 17;
    ApplyCommSettings(f.live);  // 57600 bit/s whatever the settings say

    NextSeqFav(f.s);
    const QByteArray frame = BuildFavFrame(f.s, 103);
    Send_Fn2(f.live, frame, int(frame.size()));
    ASSERT_EQ(f.answers.size(), 1) << f.ui.memo2Lines.join(u'|').toStdString();
    EXPECT_EQ(f.answers[0].left(3), QByteArray("\xAA\x01\x11"));
    EXPECT_EQ(f.s.LastCmd, 103);
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("balloon")), QStringList());
}

// A device that goes away in the middle of an exchange fails that exchange;
// the next one opens the port anew instead of staying on the dead terminal,
// so a device that is back is reached again.
TEST(LinkAgainstEmulator, AfterTheDeviceDiedMidExchangeTheNextExchangeReachesTheDeviceThatIsBack) {
    LinkFixture f;
    static int argc = 1;
    static char name[] = "against_emu_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    RealClock realClock;
    QtSerialPort real{f.folder.path()};
    App live{f.s, f.ui, realClock, f.settings, f.log, &real, nullptr, f.folder.path(), &f.link};
    int answers = 0;
    f.link.vntParsers.insert(74, [&](App&) { ++answers; });
    const QString com1 = f.folder.file(QStringLiteral("ports/com1"));
    const QStringList device{QStringLiteral("--family"), QStringLiteral("vnt"), QStringLiteral("--link"), com1};
    f.s.DeviceType = 3;
    f.s.RecTimeout = 200;

    // Busy for far longer than the kill takes to come: the program is
    // reading when the device dies.
    EmuProcess busy;
    ASSERT_FALSE(busy.start(device + QStringList{QStringLiteral("--faults"), QStringLiteral("slow=5000")}).isEmpty());
    ApplyCommSettings(live);
    const qint64 pid = busy.pid();
    std::thread killer([pid] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::kill(pid_t(pid), SIGKILL);
    });
    NextSeqVnt(f.s);
    QByteArray frame = BuildVntFrame(f.s.SeqNo, 74);
    Send_Fn3(live, frame, int(frame.size()));
    killer.join();
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("balloon")).size(), 1) << f.ui.eventsOf(QStringLiteral("balloon")).join(u'|').toStdString();
    EXPECT_FALSE(real.isOpen());

    EmuProcess back;  // linked as com1 in place of the dead one
    ASSERT_FALSE(back.start(device).isEmpty());
    NextSeqVnt(f.s);
    frame = BuildVntFrame(f.s.SeqNo, 74);
    Send_Fn3(live, frame, int(frame.size()));
    EXPECT_EQ(answers, 1) << f.ui.eventsOf(QStringLiteral("balloon")).join(u'|').toStdString();
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("balloon")).size(), 1);
}

// The command sets' own requests and parsers against the device: what the
// program writes, the device keeps, and what it answers, the parsers read.
TEST(CommandsAgainstEmulator, VntStatusIboAndHeaderLine) {
    EmuLink f("vnt");
    f.s.DeviceType = 3;
    f.s.FontCharset = 238;
    f.link.vntParsers.clear();
    installVntStatusParsers(f.link);

    vnt99ReadIboIpo(f.live);
    EXPECT_TRUE(f.s.CmdDone) << f.ui.memo2Lines.join(u'|').toStdString();
    EXPECT_EQ(f.s.vnt.LastIbo, QStringLiteral("4200000000004"));

    vnt149ReadTextLine(f.live, 40);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.AnswerText, QStringLiteral("  TRGOVINA \"KOVAČ\""));

    vnt149WriteTextLine(f.live, 41, QStringLiteral("  Čačak"));
    EXPECT_TRUE(f.s.CmdDone) << f.ui.memo2Lines.join(u'|').toStdString();
    vnt149ReadTextLine(f.live, 41);
    EXPECT_EQ(f.s.AnswerText, QStringLiteral("  Čačak"));
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("balloon")), QStringList());
}

TEST(CommandsAgainstEmulator, VntArticleAndTaxRatesWrittenAndReadBackIntoTheTables) {
    EmuLink f("vnt");
    f.s.DeviceType = 3;
    f.s.FontCharset = 238;
    f.link.vntParsers.clear();
    installVntStatusParsers(f.link);
    installVntCodeListParsers(f.link);
    Tables tables(f.settings);
    createEmptyTableFiles(f.folder.path());
    tables.OtvoriBazuPodataka(f.folder.path(), f.ui);
    f.live.db = &tables;

    f.s.article = CurrentArticle{5, QStringLiteral("Čokolada"), QStringLiteral("3870000000055"), 3, 1, 12.5};
    vnt107WriteArticle(f.live);
    EXPECT_TRUE(f.s.CmdDone) << f.ui.memo2Lines.join(u'|').toStdString();
    vnt107ReadArticle(f.live, 5);
    EXPECT_TRUE(f.s.CmdDone) << f.ui.memo2Lines.join(u'|').toStdString();
    ASSERT_TRUE(tables.f_roba.locate("F_ID_KASE;F_SIFRA_ROBE", {1.0, 5.0}));
    EXPECT_EQ(tables.f_roba.asString("F_NAZIV_ROBE"), QStringLiteral("Čokolada"));
    EXPECT_DOUBLE_EQ(tables.f_roba.asFloat("F_CIJENA_ROBE"), 12.5);

    f.s.taxRates = {17.0, 0.0, kTaxRateUnset, kTaxRateUnset};
    vnt96WriteTaxRates(f.live);
    EXPECT_TRUE(f.s.CmdDone) << f.ui.memo2Lines.join(u'|').toStdString();
    f.s.taxRates = {};
    vnt97ReadTaxRates(f.live);
    EXPECT_DOUBLE_EQ(f.s.taxRates[0], 17.0);
    EXPECT_DOUBLE_EQ(f.s.taxRates[1], 0.0);
    EXPECT_EQ(f.s.taxRates[2], kTaxRateUnset);
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("balloon")), QStringList());
}

TEST(CommandsAgainstEmulator, FavArticleWrittenAndReadBackIntoTheTable) {
    EmuLink f("fav");
    f.s.DeviceType = 2;
    f.s.IdKasa = 1;
    f.s.VerzDrz = 17;
    f.link.favParsers.clear();
    installFavParsers(f.link);
    WriteIbsaStore(f.live, QStringLiteral("1234567890123456"));
    Tables tables(f.settings);
    createEmptyTableFiles(f.folder.path());
    tables.OtvoriBazuPodataka(f.folder.path(), f.ui);
    f.live.db = &tables;

    f.s.article = CurrentArticle{5, QStringLiteral("Šljivovica 0,7"), QStringLiteral("3870000000055"), 2, 1, 24.90};
    setArticleWriteMode(f.s, 5, f.s.article.name);
    favCommand116(f.live);
    EXPECT_TRUE(f.s.FrameOK) << f.ui.memo2Lines.join(u'|').toStdString();

    favCommand115(f.live, 5);
    EXPECT_TRUE(f.s.CmdDone);
    ASSERT_TRUE(tables.f_roba.locate("F_ID_KASE;F_SIFRA_ROBE", {1.0, 5.0}));
    EXPECT_EQ(tables.f_roba.asString("F_NAZIV_ROBE"), QStringLiteral("Šljivovica 0,7"));
    EXPECT_DOUBLE_EQ(tables.f_roba.asFloat("F_CIJENA_ROBE"), 24.90);
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("balloon")), QStringList());
}

// The device goes away after an answered write: the next writes go
// unanswered (or fail at the port) and must not report the success of the
// one before. Short reads after the stop keep the silence brief.
TEST(CommandsAgainstEmulator, WritesAfterTheDeviceStoppedReportNoSuccess) {
    {
        SCOPED_TRACE("VNT");
        EmuLink f("vnt");
        f.s.DeviceType = 3;
        f.link.vntParsers.clear();
        installVntStatusParsers(f.link);
        vnt150WriteParameter(f.live, 5, QStringLiteral("1"));
        ASSERT_TRUE(f.s.CmdDone) << f.ui.memo2Lines.join(u'|').toStdString();
        EXPECT_EQ(f.emu.stop(), 0);
        f.s.RecTimeout = 20;
        vnt150WriteParameter(f.live, 5, QStringLiteral("1"));
        EXPECT_FALSE(f.s.CmdDone);
        EXPECT_FALSE(f.s.FrameOK);
    }
    {
        SCOPED_TRACE("FAV");
        EmuLink f("fav");
        f.s.DeviceType = 2;
        f.s.IdKasa = 1;
        f.s.VerzDrz = 17;
        f.link.favParsers.clear();
        installFavParsers(f.link);
        WriteIbsaStore(f.live, QStringLiteral("1234567890123456"));
        f.s.op = CurrentOperator{4, QStringLiteral("Pera"), 4711};
        favCommand118(f.live);
        ASSERT_TRUE(f.s.CmdDone) << f.ui.memo2Lines.join(u'|').toStdString();
        EXPECT_EQ(f.emu.stop(), 0);
        f.s.RecTimeout = 20;
        favCommand118(f.live);
        EXPECT_FALSE(f.s.CmdDone);
        f.s.CmdDone = true;
        f.s.taxRates = {17.0, 8.0, 0.0, kTaxRateUnset};
        favCommand108(f.live);
        EXPECT_FALSE(f.s.CmdDone);
        EXPECT_FALSE(f.s.FrameOK);
    }
}

}  // namespace
}  // namespace kovra::test
