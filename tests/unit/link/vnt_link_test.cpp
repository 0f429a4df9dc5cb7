// The VNT transport over a scripted port: frames, receive, check, status line
// and routing, trace and failures.
#include <gtest/gtest.h>

#include "link/vnt_link.h"
#include "shell/errors.h"
#include "unit/link/link_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

// Six status bytes. All 0x80 reads as executed; kNotExecuted sets bit 5 (0x20) of the first byte,
// which the exchange reports as not executed.
const QByteArray kExecuted = bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80});
const QByteArray kNotExecuted = bytes({0xA0, 0x80, 0x80, 0x85, 0x80, 0x80});

// A request through the command set's steps: advance, build, label, send.
void sendVnt(LinkFixture& f, int command, const QByteArray& data, const QString& label) {
    // SeqNo advances first because BuildVntFrame takes it. CmdLabel is set before the send because
    // the status line quotes it verbatim, spaces included, after the command number.
    NextSeqVnt(f.s);
    const QByteArray frame = BuildVntFrame(f.s.SeqNo, command, data);
    f.s.CmdLabel = label;
    Send_Fn3(f.app, frame, int(frame.size()));
}

// Only 74, 97 and 107 have parsers; any other command, such as 61, has none.
struct VntFixture : LinkFixture {
    QList<int> routed;  // command numbers that reached a parser
    VntFixture() {
        for (int cmd : {74, 97, 107})
            link.vntParsers.insert(cmd, [this, cmd](App&) { routed << cmd; });
    }
};

}  // namespace

TEST(VntFrame, WorkedExamplesByteForByte) {
    Session s;
    s.SeqNo = 0x1F;
    NextSeqVnt(s);
    // Worked frame: LEN 0x24 is 0x20 + 4 (LEN, SEQ, CMD, 0x05) with no data. The check 0x24 + 0x20
    // + 0x4A + 0x05 = 0x0093 is written 30 30 39 33.
    EXPECT_EQ(BuildVntFrame(s.SeqNo, 74).toHex(' '), "01 24 20 4a 05 30 30 39 33 03");
    // With data "1", LEN is 0x25 and the sum is 0x00D6; its nibble 0xD becomes 0x3D, '='.
    EXPECT_EQ(BuildVntFrame(0x21, 90, "1").toHex(' '), "01 25 21 5a 31 05 30 30 3d 36 03");
}

TEST(VntFrame, CheckCharactersUseColonToQuestionMarkForHighNibbles) {
    // 0xFA + 0xFB + ... : a sum whose nibbles are all above 9.
    const QByteArray covered = bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // 0x07F8
    // Each nibble is written as 0x30 + nibble, so 0x07F8 gives 0, 7, '?' (0x3F) and 8.
    EXPECT_EQ(vntCheckChars(covered.constData(), covered.size()), "07?8");
    QByteArray many(300, char(0xFF));  // 300 * 255 = 0x12AD4
    // The sum keeps 16 bits: 0x12AD4 becomes 0x2AD4, spelled 2, ':', '=' and 4.
    EXPECT_EQ(vntCheckChars(many.constData(), many.size()), "2:=4");
    // 220 data bytes would make LEN 0x20 + 4 + 220 = 0x100, which does not fit in one byte, and
    // the build throws.
    EXPECT_THROW(BuildVntFrame(0x20, 107, QByteArray(0xDC, 'x')), Error);
}

TEST(VntFrame, SequenceRunsFrom0x20To0xFEAndWraps) {
    const struct { int before, after; } cases[] = {
        {0, 0x20}, {0x1F, 0x20}, {0x20, 0x21}, {0xFD, 0xFE}, {0xFE, 0x20}, {5, 0x20},  // 5: left by FAV
    };
    // Every case below 0x20 lands on 0x20, the same value the wrap from 0xFE gives.
    for (const auto& c : cases) {
        Session s;
        s.SeqNo = c.before;
        NextSeqVnt(s);
        EXPECT_EQ(s.SeqNo, c.after) << c.before;
    }
}

// Command 61 has no parser. An executed status-only answer sets CmdDone and StatusHex (the six
// status bytes in hex) and writes one status line to memo2. With the memo log box unticked, memo1
// gets only the send line. The port is opened, read once with a 40 ms timeout, then closed.
TEST(VntExchange, StatusLineByteForByte) {
    VntFixture f;
    f.port.onWrite = [&](const QByteArray& req, ScriptedSerialPort& p) {
        p.queue(vntAnswer(uchar(req[2]), 61, {}, kExecuted));
    };
    sendVnt(f, 61, "05-03-24 14:22:01", QStringLiteral(" UPIS DATUMA I VREMENA "));
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.StatusHex, QStringLiteral("808080808080"));
    ASSERT_EQ(f.ui.eventsOf(QStringLiteral("memo2")),
              QStringList{QStringLiteral("Funkcija 61 UPIS DATUMA I VREMENA  je izvrsena  ;  "
                                         "ErrNumberFD=0 ; MorlaStatus=$808080808080\r\n")});
    EXPECT_EQ(f.ui.memo2Lines.last(), QString());  // the line ends with an empty one
    EXPECT_EQ(f.ui.memo1Lines, QStringList{QStringLiteral("Saljem funkciju DP_61")});
    EXPECT_TRUE(f.routed.isEmpty());
    EXPECT_EQ(f.port.opens, 1);
    EXPECT_EQ(f.port.closes, 1);
    EXPECT_FALSE(f.port.isOpen());
    EXPECT_EQ(f.port.reads(), 1);
    EXPECT_EQ(f.port.readTimeouts.first(), 40);
}

// Receiving, checking and routing, case by case. `chunks` are what the reads
// return; "$" in a chunk stands for the valid answer to the request.
TEST(VntExchange, ReceiveCheckAndRoute) {
    const QByteArray syn(1, 0x16);
    // reads counts read calls, which reach 41 whenever no answer is accepted.
    struct Case {
        const char* name;
        int command;
        QByteArray answer;  // the device's answer frame (SEQ filled in later)
        QList<QByteArray> chunks;
        bool cmdDone;
        QList<int> routed;
        QStringList memo2;  // exact events, "*" = the status line, checked by prefix
        int reads;
    };
    // Built with SEQ 0 only to carry command, data and status; onWrite rebuilds each with the
    // request's SEQ.
    const QByteArray statusOnly = vntAnswer(0, 74, {}, kExecuted);
    const QByteArray refusedStatus = vntAnswer(0, 97, {}, kNotExecuted);
    const QByteArray withData = vntAnswer(0, 97, "17.00,-1", kExecuted);
    const QByteArray withP = vntAnswer(0, 107, "P", kNotExecuted);
    const QByteArray withF = vntAnswer(0, 107, "F", kExecuted);
    const QByteArray withX = vntAnswer(0, 107, "X", kExecuted);
    // A status-only answer, or one data byte P, is judged by its status and not routed. Bit 5 or
    // data byte F is reported as not executed and routed. Any other data is routed with no status
    // line. NAK is reported, yet reading still runs to 41.
    const QList<Case> cases = {
        {"short answer executed", 74, statusOnly, {"$"}, true, {}, {"* je izvrsena "}, 1},
        {"SYN run before the answer", 74, statusOnly, {syn, QByteArray(600, 0x16), syn + "$"}, true, {}, {"* je izvrsena "}, 4},
        {"bytes after ETX ignored", 74, statusOnly, {"$" + bytes({1, 2, 3})}, true, {}, {"* je izvrsena "}, 1},
        {"S0 bit 5: not executed, routed", 97, refusedStatus, {"$"}, false, {97}, {"* nije izvrsena "}, 1},
        {"data answer routed, no status line", 97, withData, {"$"}, false, {97}, {}, 1},
        {"one data byte P is executed", 107, withP, {"$"}, true, {}, {"* je izvrsena "}, 1},
        {"one data byte F is not executed", 107, withF, {"$"}, false, {107}, {"* nije izvrsena "}, 1},
        {"one data byte other than P/F: routed", 107, withX, {"$"}, false, {107}, {}, 1},
        {"NAK", 74, {}, {syn + bytes({0x15})}, false, {}, {"Nepoznata komanda!"}, 41},
        {"nothing for 41 reads", 74, {}, {}, false, {}, {}, 41},
        {"only SYN for 41 reads", 74, {}, QList<QByteArray>(41, syn), false, {}, {}, 41},
        {"answer on the 41st read still taken", 74, statusOnly,
         QList<QByteArray>(40, QByteArray()) << "$", true, {}, {"* je izvrsena "}, 41},
        {"answer on the 42nd read is too late", 74, statusOnly,
         QList<QByteArray>(41, QByteArray()) << "$", false, {}, {}, 41},
        {"2000-byte overflow drops the terminator", 74, statusOnly,
         {QByteArray(500, 0x16), QByteArray(500, 0x16), QByteArray(500, 0x16), QByteArray(499, 0x16), "$"},
         false, {}, {}, 41},
    };
    // In the overflow case, 1999 SYN bytes plus the 17-byte answer pass the 2000 bytes the case
    // name gives, the answer's 0x03 is lost and nothing is accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VntFixture f;
        // Set to the opposite of the expected value, so only the exchange can make the assertion
        // hold.
        f.s.CmdDone = !c.cmdDone;  // the exchange must decide it
        f.port.onWrite = [&](const QByteArray& req, ScriptedSerialPort& p) {
            QByteArray answer = c.answer;
            if (!answer.isEmpty()) {  // rebuild with the request's SEQ
                // Data lies between the 4 leading bytes (0x01, LEN, SEQ, CMD) and the 13 trailing
                // ones (0x04, six status bytes, 0x05, four check characters, 0x03), hence size -
                // 17. The status starts 12 bytes from the end.
                answer = vntAnswer(uchar(req[2]), c.command, answer.mid(4, answer.size() - 17),
                                   answer.mid(answer.size() - 12, 6));
            }
            // chunk is a copy, so replacing "$" leaves the case's own chunks untouched.
            for (QByteArray chunk : c.chunks) p.queue(chunk.replace("$", answer));
        };
        sendVnt(f, c.command, {}, QStringLiteral(" TEST "));
        EXPECT_EQ(f.s.CmdDone, c.cmdDone);
        EXPECT_EQ(f.routed, c.routed);
        EXPECT_EQ(f.port.reads(), c.reads);
        // The input buffer keeps its fixed size whatever was received.
        EXPECT_EQ(f.s.InputBuffer.size(), Session::kInputBufferSize);
        const QStringList memo2 = f.ui.eventsOf(QStringLiteral("memo2"));
        ASSERT_EQ(memo2.size(), c.memo2.size()) << memo2.join(u'|').toStdString();
        for (int i = 0; i < memo2.size(); ++i) {
            if (c.memo2[i].startsWith(u'*')) {
                EXPECT_TRUE(memo2[i].startsWith(QStringLiteral("Funkcija %1 TEST ").arg(c.command)));
                EXPECT_TRUE(memo2[i].contains(c.memo2[i].mid(1))) << memo2[i].toStdString();
            } else {
                EXPECT_EQ(memo2[i], c.memo2[i]);
            }
        }
        if (c.cmdDone || !c.routed.isEmpty()) {
            // An accepted answer starts at offset 0 of the buffer.
            EXPECT_EQ(f.s.InputBuffer[0], 0x01);
            EXPECT_EQ(f.s.InputBuffer[3], char(c.command));
        }
    }
}

// A split answer with a leading SYN and trailing junk is joined in two reads and held from offset
// 0. Because it has data, it is routed despite kNotExecuted.
TEST(VntExchange, AnswerSplitAtEveryByteIsJoined) {
    const QByteArray answer = vntAnswer(0x20, 97, "17.00,0.00,-1,-1", kNotExecuted);
    for (int cut = 1; cut < answer.size(); ++cut) {
        VntFixture f;
        f.port.queue(bytes({0x16}) + answer.left(cut));
        f.port.queue(answer.mid(cut) + "junk");
        sendVnt(f, 97, {}, QStringLiteral(" CITANJE PORESKIH STOPA "));
        EXPECT_EQ(f.routed, QList<int>{97}) << cut;
        EXPECT_EQ(f.s.InputBuffer.left(answer.size()), answer) << cut;
        EXPECT_EQ(f.port.reads(), 2);
    }
}

TEST(VntExchange, DamagedAnswersAreRefusedAndNeverRouted) {
    const QByteArray good = vntAnswer(0x20, 97, "17.00", kExecuted);
    // Replaces the four check characters just before the final 0x03.
    auto withBcc = [&](const QByteArray& bcc) {
        QByteArray a = good;
        a.replace(a.size() - 5, 4, bcc);
        return a;
    };
    // The sum of this answer has a nibble above 9; spell it in letters.
    QByteArray bcc = good.mid(good.size() - 5, 4);
    // The letters case tests something only if the check has a nibble above 9, written with ':' to
    // '?'.
    ASSERT_TRUE(bcc.contains(':') || bcc.contains(';') || bcc.contains('<') || bcc.contains('=') ||
                bcc.contains('>') || bcc.contains('?'))
        << bcc.toStdString();
    QByteArray letters = bcc;
    // Respells ':'..'?' as 'A'..'F'; the cases expect that spelling to be refused.
    for (char& c : letters)
        if (c > '9') c = char('A' + (c - ':'));
    QByteArray wrongLen = good;
    wrongLen[1] = char(wrongLen[1] + 1);
    QByteArray noSeparator = good;
    // size - 13 is the 0x04 separator before the status; size - 6 is the 0x05 after it.
    noSeparator[good.size() - 13] = 0x06;
    QByteArray noPostamble = good;
    noPostamble[good.size() - 6] = 0x06;

    // The accepted answer shows the request went out with SEQ 0x20, so one carrying 0x21 is
    // foreign. Each refusal leaves only the format message, no routing and CmdDone cleared.
    const struct {
        const char* name;
        QByteArray answer;
        bool accepted;
    } cases[] = {
        {"as built", good, true},
        {"letters A-F for nibbles", withBcc(letters), false},
        {"wrong sum", withBcc("0000"), false},
        {"wrong length byte", wrongLen, false},
        {"missing separator", noSeparator, false},
        {"missing postamble", noPostamble, false},
        {"foreign sequence number", vntAnswer(0x21, 97, "17.00", kExecuted), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VntFixture f;
        f.s.CmdDone = true;
        f.port.queue(c.answer);
        sendVnt(f, 97, {}, QStringLiteral(" CITANJE PORESKIH STOPA "));
        EXPECT_EQ(f.routed, c.accepted ? QList<int>{97} : QList<int>{});
        if (!c.accepted) {
            EXPECT_FALSE(f.s.CmdDone);
            EXPECT_EQ(f.ui.eventsOf(QStringLiteral("memo2")),
                      QStringList{QStringLiteral("Neispravan format odziva!")});
        }
    }
}

// A NAK with the memo log box ticked gives exactly four events in this order: the request dump and
// send line in memo1, then the received dump and the unknown-command message in memo2.
TEST(VntExchange, MemoLogDumpsAndOrder) {
    VntFixture f;
    f.ui.ticks.insert(kMemoLogBox);
    f.s.SeqNo = 0x1F;
    f.port.onWrite = [&](const QByteArray& req, ScriptedSerialPort& p) { p.queue(bytes({0x15})); };
    sendVnt(f, 74, {}, QStringLiteral(" CITANJE STATUSA UREDJAJA "));
    QStringList kinds;
    for (const auto& e : f.ui.events) kinds << e.kind + u':' + e.text;
    EXPECT_EQ(kinds, (QStringList{
                         QStringLiteral("memo1: 01 24 20 4A 05 30 30 39 33 03"),
                         QStringLiteral("memo1:Saljem funkciju DP_74"),
                         QStringLiteral("memo2: 15"),
                         QStringLiteral("memo2:Nepoznata komanda!"),
                     }));
}

// The first exchange creates the trace file and the second, 61 s later, appends to it. Received
// dumps wrap at 16 bytes per line. The second answer differs only in SEQ 0x21, so its check ends
// 0x3F: 0x2B + 0x21 + 0x4A + 0x04 + 6 × 0x80 + 0x05 = 0x039F.
TEST(VntExchange, TraceFileIsCreatedThenAppended) {
    VntFixture f;
    f.s.CommLogOn = true;
    f.s.CommLogFile = f.folder.file(QStringLiteral("COMM_LOG_2024030514.LOG"));
    f.port.onWrite = [&](const QByteArray& req, ScriptedSerialPort& p) {
        p.queue(vntAnswer(uchar(req[2]), 74, {}, kExecuted));
    };
    sendVnt(f, 74, {}, QStringLiteral(" CITANJE STATUSA UREDJAJA "));
    f.clock.advance(61000);
    sendVnt(f, 90, "1", QStringLiteral(" CITANJE DIJAGNOSTICKIH INFORMACIJA "));  // answer stays for 74: routed nowhere
    const QByteArray expected =
        "05-03-24 14:22:01  saljem \r\n"
        " 01 24 20 4A 05 30 30 39 33 03\r\n"
        "05-03-24 14:22:01  primam \r\n"
        " 01 2B 20 4A 04 80 80 80 80 80 80 05 30 33 39 3E\r\n"  // 16 bytes a line
        " 03\r\n"
        "05-03-24 14:23:02  saljem \r\n"
        " 01 25 21 5A 31 05 30 30 3D 36 03\r\n"
        "05-03-24 14:23:02  primam \r\n"
        " 01 2B 21 4A 04 80 80 80 80 80 80 05 30 33 39 3F\r\n"
        " 03\r\n";
    EXPECT_EQ(f.folder.read(QStringLiteral("COMM_LOG_2024030514.LOG")).toStdString(), expected.toStdString());
}

// Earlier trace text is kept, and an unfinished last line is ended with CR LF before the new
// entry. With no answer, the receive header is followed by an empty line.
TEST(VntExchange, TraceKeepsEarlierLinesAndEndsAnUnfinishedOne) {
    VntFixture f;
    f.s.CommLogOn = true;
    f.s.CommLogFile = f.folder.file(QStringLiteral("trace.log"));
    f.folder.write(QStringLiteral("trace.log"), "first\r\nedited by hand");
    sendVnt(f, 74, {}, QStringLiteral(" X "));
    EXPECT_TRUE(f.folder.read(QStringLiteral("trace.log"))
                    .startsWith("first\r\nedited by hand\r\n05-03-24 14:22:01  saljem \r\n"));
    EXPECT_TRUE(f.folder.read(QStringLiteral("trace.log")).endsWith("  primam \r\n\r\n"));  // no answer
}

// Each failure, whether from the port, the parser or the trace file, gives one balloon and one
// activity log line with the same text after the comm prefix. The trace-file case checks the
// prefix alone.
TEST(VntExchange, PortAndParserFailuresAreReported) {
    const struct {
        const char* name;
        std::function<void(VntFixture&)> arrange;
        QString text;
    } cases[] = {
        {"open", [](VntFixture& f) { f.port.openFailure = QStringLiteral("Cannot open device COM3"); },
         QStringLiteral("Cannot open device COM3")},
        {"write", [](VntFixture& f) { f.port.writeFailure = QString::fromLatin1(PortText::kWrite); },
         QStringLiteral("Unable to write to port.")},
        {"read", [](VntFixture& f) { f.port.readFailure = QString::fromLatin1(PortText::kRead); },
         QStringLiteral("Unable to read from port.")},
        {"parser",
         [](VntFixture& f) {
             // This parser throws instead of recording, so routed stays empty here as well.
             f.link.vntParsers[97] = [](App&) { throw Error(QStringLiteral("Range check error")); };
             f.port.onWrite = [](const QByteArray& req, ScriptedSerialPort& p) {
                 p.queue(vntAnswer(uchar(req[2]), 97, "x", kExecuted));
             };
         },
         QStringLiteral("Range check error")},
        {"trace file",
         [](VntFixture& f) {
             f.s.CommLogOn = true;
             // A file inside a folder that does not exist, so writing the trace fails.
             f.s.CommLogFile = f.folder.file(QStringLiteral("no/such/folder/log.txt"));
         },
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VntFixture f;
        f.s.CmdDone = true;
        c.arrange(f);
        sendVnt(f, 97, {}, QStringLiteral(" CITANJE PORESKIH STOPA "));
        const QStringList balloons = f.ui.eventsOf(QStringLiteral("balloon"));
        ASSERT_EQ(balloons.size(), 1);
        EXPECT_TRUE(balloons[0].startsWith(QStringLiteral("Greska!!|Greska comm Komunikacije: ") + c.text))
            << balloons[0].toStdString();
        EXPECT_TRUE(f.activityLog().contains(QStringLiteral(" : Greska comm Komunikacije: ") + c.text));
        // The failed exchange reports no success, whatever the one before did.
        EXPECT_FALSE(f.s.CmdDone);
        EXPECT_TRUE(f.routed.isEmpty());
    }
}

// With DeviceType 2 the VNT exchange neither routes the answer nor writes to memo2.
TEST(VntExchange, OtherFamilyRoutesNothing) {
    VntFixture f;
    f.s.DeviceType = 2;
    f.port.onWrite = [&](const QByteArray& req, ScriptedSerialPort& p) {
        p.queue(vntAnswer(uchar(req[2]), 97, "17", kExecuted));
    };
    sendVnt(f, 97, {}, QStringLiteral(" X "));
    EXPECT_TRUE(f.routed.isEmpty());
    EXPECT_TRUE(f.ui.eventsOf(QStringLiteral("memo2")).isEmpty());
}

// A port the test already opened is not opened again, which would throw. It is used, purged once
// and closed.
TEST(VntExchange, AnOpenPortIsUsedThenClosed) {
    VntFixture f;
    f.port.open();
    sendVnt(f, 74, {}, QStringLiteral(" X "));
    EXPECT_EQ(f.port.opens, 1);
    EXPECT_EQ(f.port.closes, 1);
    EXPECT_EQ(f.port.purges, 1);
}
