// The FAV transport: frame, receive state machine, check, routing, and the
// address field's store-and-probe.
#include <gtest/gtest.h>

#include "link/fav_link.h"
#include "shell/errors.h"
#include "unit/link/link_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

// Fixture for FAV exchanges. The session's IdKasa 1 and VerzDrz 17 match the 0x01 0x11 header that
// favAnswer(1, 17, ...) writes, so scripted answers pass the header check. The parsers for 103 and
// 116 record each routed command and set the flag that a test then checks.
struct FavFixture : LinkFixture {
    QList<int> routed;
    FavFixture() {
        s.DeviceType = 2;
        s.IdKasa = 1;
        s.VerzDrz = 17;
        for (int cmd : {103, 116})
            link.favParsers.insert(cmd, [this, cmd](App& a) {
                routed << cmd;
                if (cmd == 116) a.s.FrameOK = true;
                if (cmd == 103) a.s.CmdDone = true;
            });
        // The device answers every request with an empty answer of its command.
        port.onWrite = [](const QByteArray& req, ScriptedSerialPort& p) {
            // Request byte 6 is SEQ and byte 7 is the command, after 0xAA, the id, the version and
            // three address bytes. So each answer carries the request's own sequence and command.
            p.queue(favAnswer(1, 17, uchar(req[6]), uchar(req[7]), {}));
        };
    }
    // SeqNo advances before the build because BuildFavFrame writes the session's current SeqNo.
    // Send_Fn2 then runs the whole exchange on the scripted port.
    void send(int command, const QByteArray& data = {}) {
        NextSeqFav(s);
        const QByteArray frame = BuildFavFrame(s, command, data);
        Send_Fn2(app, frame, int(frame.size()));
    }
};

// Hands one chunk to the receive state machine and returns its kFav result. The Session keeps
// InputPos and InputBuffer between calls, so a split answer is fed as successive chunks.
int feed(Session& s, const QByteArray& chunk) {
    return AnalPoprPrijem(s, chunk.constData(), int(chunk.size()));
}

}  // namespace

TEST(FavFrame, Command103WorkedExample) {
    Session s;
    s.IdKasa = 1;
    s.VerzDrz = 17;
    NextSeqFav(s);
    EXPECT_EQ(s.SeqNo, 1);
    // Worked check: aa 01 11 00 00 00 01 67 00 sums to 0x124, kept as 0x24, and XORs to 0xDC. 0x0D
    // then ends the frame.
    EXPECT_EQ(BuildFavFrame(s, 103).toHex(' '), "aa 01 11 00 00 00 01 67 00 24 dc 0d");
    s.FavAddr = bytes({0x1A, 0x2B, 0x3C});
    const QByteArray f = BuildFavFrame(s, 116, "abc");
    // Twelve framing bytes plus three data bytes. The address fills bytes 3 to 5, and byte 8 holds
    // the data length.
    EXPECT_EQ(f.size(), 15);
    EXPECT_EQ(f.mid(3, 3), s.FavAddr);
    EXPECT_EQ(f[8], 3);
    // 256 data bytes cannot be given in the single length byte, so the build throws.
    EXPECT_THROW(BuildFavFrame(s, 116, QByteArray(256, 'x')), Error);
}

TEST(FavFrame, SequenceRunsFrom1To0xFE) {
    // Both 0 and 0xFE step to 1, so none of these cases yields 0 or 0xFF.
    const struct { int before, after; } cases[] = {{0, 1}, {1, 2}, {0xFD, 0xFE}, {0xFE, 1}, {0x30, 0x31}};
    for (const auto& c : cases) {
        Session s;
        s.SeqNo = c.before;
        NextSeqFav(s);
        EXPECT_EQ(s.SeqNo, c.after) << c.before;
    }
}

TEST(FavReceive, StateMachineCases) {
    const QByteArray answer = favAnswer(1, 17, 1, 103, "xyz");
    QByteArray withCrInside = favAnswer(1, 17, 1, 103, bytes({0x0D, 0x0D, 0x41}));
    QByteArray badSum = answer;
    // The last three bytes are sum, XOR and 0x0D; this raises the sum byte by one.
    badSum[badSum.size() - 3] = char(badSum[badSum.size() - 3] + 1);
    const struct {
        const char* name;
        QList<QByteArray> chunks;
        QList<int> results;  // per chunk
        // Noise before 0xAA is not counted in InputPos. An empty answer stops at 12 bytes, leaving
        // its tail unread.
        int inputPos;
    } cases[] = {
        {"whole answer", {answer}, {kFavComplete}, int(answer.size())},
        {"noise before 0xAA", {bytes({0x00, 0x16, 0x0D, 0x55}) + answer}, {kFavComplete}, int(answer.size())},
        {"AA 02 ends at once", {bytes({0xAA, 0x02}) + answer}, {kFavHeaderError}, 0},
        {"AA 01 12", {bytes({0xAA, 0x01, 0x12})}, {kFavHeaderError}, 0},
        {"empty answer complete after 12 bytes", {favAnswer(1, 17, 1, 103, {}) + "tail"}, {kFavComplete}, 12},
        {"CR inside the data is stored", {withCrInside}, {kFavComplete}, int(withCrInside.size())},
        {"wrong sum", {badSum}, {kFavCheckFailed}, int(badSum.size())},
        {"CR off its place never completes", {answer.left(answer.size() - 1) + "x\r\r"}, {kFavIncomplete},
         int(answer.size()) + 2},
        {"nothing", {QByteArray()}, {kFavIncomplete}, 0},
    };
    // Each case gets a fresh Session, so InputPos starts at 0. The CR case shows that 0x0D ends a
    // frame only where the length byte puts it; bytes after it keep being stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.IdKasa = 1;
        s.VerzDrz = 17;
        QList<int> results;
        for (const QByteArray& chunk : c.chunks) results << feed(s, chunk);
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(s.InputPos, c.inputPos);
        // The second byte must equal IdKasa and the third VerzDrz. Either mismatch leaves the
        // buffer's first three bytes zeroed.
        if (c.results.last() == kFavHeaderError) {
            EXPECT_EQ(s.InputBuffer.left(3), QByteArray(3, '\0'));
        }
    }
}

TEST(FavReceive, AnswerSplitAtEveryByteIsAssembled) {
    const QByteArray answer = favAnswer(1, 17, 9, 116, "0123456789");
    // Every cut from 1 to size - 1 follows a noise byte 0x42. The first part is incomplete and the
    // rest completes; the buffer holds the answer from offset 0, so the noise was not stored.
    for (int cut = 1; cut < answer.size(); ++cut) {
        Session s;
        s.IdKasa = 1;
        s.VerzDrz = 17;
        EXPECT_EQ(feed(s, bytes({0x42}) + answer.left(cut)), kFavIncomplete) << cut;
        EXPECT_EQ(feed(s, answer.mid(cut)), kFavComplete) << cut;
        EXPECT_EQ(s.InputBuffer.left(answer.size()), answer);
    }
}

// With the memo log box ticked, memo1 gets the sent dump and the send line ($AA_67, since 0x67 =
// 103), and memo2 gets the received dump. The trace file gets both dumps at the FakeClock time.
// The scripted answer repeats the request's header, zero address, SEQ and command with no data, so
// both dumps are the same bytes.
TEST(FavExchange, RoutesByCommandAndTraces) {
    FavFixture f;
    f.ui.ticks.insert(kMemoLogBox);
    f.s.CommLogOn = true;
    f.s.CommLogFile = f.folder.file(QStringLiteral("trace.log"));
    f.send(103);
    EXPECT_EQ(f.routed, QList<int>{103});
    EXPECT_EQ(f.s.LastCmd, 103);
    EXPECT_FALSE(f.port.isOpen());
    EXPECT_EQ(f.ui.memo1Lines, (QStringList{QStringLiteral(" AA 01 11 00 00 00 01 67 00 24 DC 0D"),
                                            QStringLiteral("Saljem funkciju $AA_67")}));
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("memo2")),
              QStringList{QStringLiteral(" AA 01 11 00 00 00 01 67 00 24 DC 0D")});
    EXPECT_EQ(f.folder.read(QStringLiteral("trace.log")).toStdString(),
              "05-03-24 14:22:01  saljem \r\n"
              " AA 01 11 00 00 00 01 67 00 24 DC 0D\r\n"
              "05-03-24 14:22:01  primam ;broj prolaza=1; Greska=0\r\n"
              " AA 01 11 00 00 00 01 67 00 24 DC 0D\r\n");

    f.send(116, "x");
    EXPECT_TRUE(f.s.FrameOK);
    f.send(40);  // no parser: checked, then nothing
    EXPECT_EQ(f.routed, (QList<int>{103, 116}));
}

// With IdKasa 4, the full AA 01 11 answer gives the format message after one read. The three bytes
// AA 02 11 end after one read with no message, and silence runs 40 reads.
TEST(FavExchange, RefusedAndMissingAnswers) {
    const struct {
        const char* name;
        int idKasa;  // the session's; the device always answers AA 01 11
        std::function<void(ScriptedSerialPort&)> device;
        QStringList memo2;
        int reads;
    } cases[] = {
        {"default F_IDKASA", 4, {}, {QStringLiteral("Neispravan format odziva!")}, 1},
        {"no answer: 40 reads", 1, [](ScriptedSerialPort& p) { p.onWrite = nullptr; }, {}, 40},
        {"AA 02 header", 1,
         [](ScriptedSerialPort& p) {
             p.onWrite = [](const QByteArray&, ScriptedSerialPort& q) { q.queue(bytes({0xAA, 0x02, 0x11})); };
         },
         {}, 1},
        {"broken check byte", 1,
         [](ScriptedSerialPort& p) {
             p.onWrite = [](const QByteArray& r, ScriptedSerialPort& q) {
                 QByteArray a = favAnswer(1, 17, uchar(r[6]), 103, "ab");
                 // Zeroes the XOR byte, second from the end.
                 a[a.size() - 2] = 0;
                 q.queue(a);
             };
         },
         {QStringLiteral("Neispravan format odziva!")}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FavFixture f;
        f.s.IdKasa = quint8(c.idKasa);
        f.s.CmdDone = f.s.FrameOK = true;  // left by an earlier exchange
        if (c.device) c.device(f.port);
        f.send(103);
        EXPECT_TRUE(f.routed.isEmpty());
        EXPECT_EQ(f.ui.eventsOf(QStringLiteral("memo2")), c.memo2);
        EXPECT_EQ(f.port.reads(), c.reads);
        // Cleared by the exchange, whether an answer began or not.
        EXPECT_FALSE(f.s.FrameOK);
        EXPECT_FALSE(f.s.CmdDone);
    }
}

// The port's open error appears in a balloon after the comm prefix, and no parser runs.
TEST(FavExchange, PortFailureIsReportedAndNothingRouted) {
    FavFixture f;
    f.port.openFailure = QStringLiteral("Cannot open device COM1");
    f.send(103);
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("balloon")),
              QStringList{QStringLiteral("Greska!!|Greska comm Komunikacije: Cannot open device COM1")});
    EXPECT_TRUE(f.routed.isEmpty());
}

// StoreFavAddress trims the field, pads it with zeros on the left to six characters and stores it
// under F_BROJ_KASE. It turns each character pair into one address byte, then probes with command
// 103, whose frame already carries the new address in bytes 3 to 5.
TEST(FavAddress, StoreReadBackAndProbe) {
    FavFixture f;
    // The probe goes through this fixture's send, so its frame and answer are recorded.
    f.link.favCommand103 = [&](App& a) { f.send(103); };
    EXPECT_EQ(StoreFavAddress(f.app, QStringLiteral(" 12 ")), QStringLiteral("000012"));
    EXPECT_EQ(f.settings.SettingRead(QStringLiteral("F_BROJ_KASE"), {}), QStringLiteral("000012"));
    EXPECT_EQ(f.s.FavAddr, bytes({0x00, 0x00, 0x12}));
    EXPECT_EQ(f.port.written.last().mid(3, 3), bytes({0x00, 0x00, 0x12}));
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("memo2")),
              (QStringList{QStringLiteral("Saljem test komandu 103!"),
                           QStringLiteral("Komunikacija sa kasom uspostavljena")}));
    // Exactly one wait of 200 ms, made without event processing.
    ASSERT_EQ(f.clock.waits().size(), 1);
    EXPECT_FALSE(f.clock.waits()[0].processing);
    EXPECT_EQ(f.clock.waits()[0].ms, 200);

    // Past six characters the value is cut, not refused: 1a2b3c4d keeps 1a2b3c, and the returned
    // text keeps the typed case.
    EXPECT_EQ(StoreFavAddress(f.app, QStringLiteral("1a2b3c4d")), QStringLiteral("1a2b3c"));
    EXPECT_EQ(f.s.FavAddr, bytes({0x1A, 0x2B, 0x3C}));
}

TEST(FavAddress, FailuresLeaveTheirMessages) {
    {
        SCOPED_TRACE("no device answer");
        FavFixture f;
        f.port.onWrite = nullptr;
        f.s.CmdDone = true;  // left over from an earlier exchange
        f.link.favCommand103 = [&](App&) { f.send(103); };
        StoreFavAddress(f.app, QStringLiteral("000000"));
        // mid(1) skips the probe's own send line. A CmdDone left true from before must not count
        // as an answer.
        EXPECT_EQ(f.ui.memo2Lines.mid(1), (QStringList{QStringLiteral("Nema komunikacije sa kasom,"),
                                                       QStringLiteral("provjerite IBFM kao i mo rada kase-Veza sa PC!")}));
    }
    {
        SCOPED_TRACE("key missing from the file");
        FavFixture f;
        // The file is replaced by one with no F_BROJ_KASE key, so the write fails: the failure
        // message is shown and six zeros are returned.
        f.folder.write(QStringLiteral("settings.ini"), "F_IDKASA=01\r\n");
        EXPECT_EQ(StoreFavAddress(f.app, QStringLiteral("ABCDEF")), QStringLiteral("000000"));
        EXPECT_EQ(f.ui.messages, QStringList{QStringLiteral("Upis parametra F_BROJ_KASE nije uspio!")});
        EXPECT_EQ(f.s.FavAddr, QByteArray(3, '\0'));
    }
}

// A value that is no address is refused before it is stored: stored, it
// would stop every later start where the address is read.
TEST(FavAddress, ValueThatIsNoAddressIsRefusedAndNothingIsStored) {
    // stored is the trimmed, zero-padded form the message quotes. For example, " 1A 2B " trims to
    // five characters and pads to 01A 2B, whose inner space is not a hex digit.
    const struct {
        QString field;   // as typed
        QString stored;  // as it would have been stored
    } cases[] = {
        {QStringLiteral("12G4"), QStringLiteral("0012G4")},
        {QStringLiteral("12ZZ"), QStringLiteral("0012ZZ")},
        {QStringLiteral(" 1A 2B "), QStringLiteral("01A 2B")},
        {QStringLiteral("-1"), QStringLiteral("0000-1")},
        {QStringLiteral("ĐĐ"), QStringLiteral("0000ĐĐ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        FavFixture f;
        f.link.favCommand103 = [&](App&) { f.send(103); };
        f.s.FavAddr = bytes({1, 2, 3});
        const QByteArray before = f.folder.read(QStringLiteral("settings.ini"));
        // A refused value comes back exactly as typed. The settings file stays byte for byte the
        // same, FavAddr keeps its old bytes, and no probe frame is written.
        EXPECT_EQ(StoreFavAddress(f.app, c.field), c.field);
        EXPECT_EQ(f.ui.messages,
                  QStringList{QStringLiteral("Adresa kase ") + c.stored +
                              QStringLiteral(" nije ispravna: dozvoljeno je sest heksadecimalnih znakova "
                                             "(0-9, A-F).\r\nAdresa nije upisana.")});
        EXPECT_EQ(f.folder.read(QStringLiteral("settings.ini")), before);
        EXPECT_EQ(f.s.FavAddr, bytes({1, 2, 3}));
        EXPECT_TRUE(f.port.written.isEmpty());
    }
}
