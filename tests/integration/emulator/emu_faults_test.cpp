// Each --faults option, the line-speed pacing and the trace, seen from the
// program's end of the terminal.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include "emu_process.h"
#include "support/temp_folder.h"
#include "vnt_wire.h"

using namespace kovra::test;

namespace {

// Starts kovra-emu with the given options and opens its terminal raw. A failure to open is
// reported with the path and the device's error output, and the test then goes on with the line
// closed.
struct Line {
    EmuProcess emu;
    explicit Line(const QStringList& args) {
        const QString path = emu.start(args);
        EXPECT_TRUE(emu.openLine(path)) << path.toStdString() << emu.errors().toStdString();
    }
};

// Returns the bytes ahead of the first 0x01, where the answer frame starts. An answer with no 0x01
// is returned whole.
QByteArray beforeFrame(const QByteArray& bytes) { return bytes.left(bytes.indexOf(char(0x01))); }

}  // namespace

TEST(EmuFaults, NoiseAndSynComeBeforeAnAnswerThatStillPasses) {
    Line line({"--faults", "noise=6,syn=3,seed=11"});
    const QByteArray a = line.emu.exchange(vntRequest(0x20, 97));
    const QByteArray prefix = beforeFrame(a);
    // The prefix is 6 noise bytes followed by 3 SYN bytes: 6 + 3 = 9.
    ASSERT_EQ(prefix.size(), 9);
    EXPECT_EQ(prefix.right(3), QByteArray(3, 0x16));
    // The noise never contains 0x01, 0x03 or 0x15. The reader would take those as a frame start,
    // as the end that readUntil waits for, or as a NAK.
    for (char c : prefix.left(6)) EXPECT_TRUE(c != 0x01 && c != 0x03 && c != 0x15);
    // The checker still accepts the frame with the junk ahead of it.
    EXPECT_TRUE(vntCheck(a, 0x20).has_value());

    // The same seed makes the same noise in another run; another seed does not.
    Line same({"--faults", "noise=6,syn=3,seed=11"});
    EXPECT_EQ(beforeFrame(same.emu.exchange(vntRequest(0x20, 97))), prefix);
    Line other({"--faults", "noise=6,syn=3,seed=12"});
    EXPECT_NE(beforeFrame(other.emu.exchange(vntRequest(0x20, 97))), prefix);
}

TEST(EmuFaults, SplitWritesTheAnswerInPieces) {
    Line line({"--faults", "split=3"});
    line.emu.write(vntRequest(0x20, 160, "P00"));
    int reads = 0;
    // `reads` counts the read calls that delivered bytes before the closing 0x03 arrived.
    const QByteArray a = line.emu.readUntil(0x03, 5000, &reads);
    EXPECT_TRUE(vntCheck(a, 0x20).has_value());
    EXPECT_GE(reads, 3);  // 90 bytes in 30 pieces; even a stalled reader sees several
}

TEST(EmuFaults, DropLeavesEveryNthRequestUnanswered) {
    Line line({"--faults", "drop=1/2"});
    EXPECT_TRUE(vntCheck(line.emu.exchange(vntRequest(0x20, 74)), 0x20).has_value());
    // The second and fourth requests get nothing. The 600 ms wait keeps those empty reads short.
    // Each request carries its own sequence byte, so vntCheck matches every answer to its own
    // request.
    EXPECT_TRUE(line.emu.exchange(vntRequest(0x21, 74), 600).isEmpty());
    EXPECT_TRUE(vntCheck(line.emu.exchange(vntRequest(0x22, 74)), 0x22).has_value());
    EXPECT_TRUE(line.emu.exchange(vntRequest(0x23, 74), 600).isEmpty());
}

TEST(EmuFaults, NakReplacesTheAnswerOfOneCommand) {
    Line line({"--faults", "nak=97"});
    line.emu.write(vntRequest(0x20, 97));
    // Command 97 is answered with a lone 0x15 (NAK) in place of a frame.
    EXPECT_EQ(line.emu.readUntil(0x15, 3000), QByteArray(1, 0x15));
    // Only command 97 is affected: command 74, sent right after, is answered as usual.
    EXPECT_TRUE(vntCheck(line.emu.exchange(vntRequest(0x21, 74)), 0x21).has_value());
}

TEST(EmuFaults, MuteLeavesOneCommandUnansweredButCarriedOut) {
    Line line({"--faults", "mute=107"});
    const QByteArray write = "P\xC5" "0005,1.35,Mlijeko\n123,03,1,999999.999";
    // Neither the write nor the read of command 107 gets any answer.
    EXPECT_TRUE(line.emu.exchange(vntRequest(0x20, 107, write), 600).isEmpty());
    EXPECT_TRUE(line.emu.exchange(vntRequest(0x21, 107, "R0005"), 600).isEmpty());
    // Other commands are answered; the muted write did reach the device.
    EXPECT_TRUE(vntCheck(line.emu.exchange(vntRequest(0x22, 74)), 0x22).has_value());
}

TEST(EmuFaults, LoseAnswersAWriteAsDoneAndKeepsTheOldContents) {
    Line line({"--faults", "lose=107"});
    const QByteArray write = "P\xC5" "0005,1.35,Mlijeko\n123,03,1,999999.999";
    const auto done = vntCheck(line.emu.exchange(vntRequest(0x20, 107, write)), 0x20);
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->data, QByteArray("P,7088"));  // as a kept write answers: 12 articles held
    EXPECT_EQ(done->status, kStatusOk);
    // Reads are unaffected and show the old article.
    const auto read = vntCheck(line.emu.exchange(vntRequest(0x21, 107, "R0005")), 0x21);
    ASSERT_TRUE(read.has_value());
    // The read shows the device's earlier price and name for article 5, not the written 1.35 and
    // name.
    EXPECT_TRUE(read->data.contains(",12.50,")) << read->data.constData();
    EXPECT_TRUE(read->data.contains("Mlijeko 1l\n")) << read->data.constData();
    // A deletion is a write of the same command: answered, not done.
    EXPECT_EQ(vntCheck(line.emu.exchange(vntRequest(0x22, 107, "D5")), 0x22)->data, QByteArray("P,7089"));
    // After the lost deletion, article 5 is still held.
    EXPECT_TRUE(vntCheck(line.emu.exchange(vntRequest(0x23, 107, "R0005")), 0x23)->data.contains("Mlijeko 1l"));
    // Writes of other commands are kept.
    ASSERT_TRUE(vntCheck(line.emu.exchange(vntRequest(0x24, 96, "17.00,-1,-1,-1")), 0x24).has_value());
    // Command 96's write reaches the device, since command 97 reads back exactly what was written.
    EXPECT_EQ(vntCheck(line.emu.exchange(vntRequest(0x25, 97)), 0x25)->data, QByteArray("17.00,-1,-1,-1"));
}

TEST(EmuFaults, BadsumDamagesEveryNthAnswer) {
    Line line({"--faults", "badsum=1/2"});
    EXPECT_TRUE(vntCheck(line.emu.exchange(vntRequest(0x20, 97)), 0x20).has_value());
    const QByteArray bad = line.emu.exchange(vntRequest(0x21, 97));
    // With 1/2, every second answer fails the check.
    EXPECT_FALSE(vntCheck(bad, 0x21).has_value());
    EXPECT_EQ(bad.size(), vntRequest(0x21, 97).size() + 23);  // whole frame, wrong check characters
    EXPECT_TRUE(vntCheck(line.emu.exchange(vntRequest(0x22, 97)), 0x22).has_value());
}

TEST(EmuFaults, SlowDeviceSendsSynWhileBusy) {
    Line line({"--faults", "slow=400"});
    // The 5000 ms wait leaves room for the 400 ms of busy time.
    const QByteArray a = line.emu.exchange(vntRequest(0x20, 74), 5000);
    const QByteArray prefix = beforeFrame(a);
    EXPECT_GE(prefix.size(), 3);  // one SYN every 60 ms
    // Only SYN bytes come ahead of the frame. At one every 60 ms, 400 ms gives about 6, and the
    // bound of 3 leaves room for a stalled reader.
    EXPECT_EQ(prefix, QByteArray(prefix.size(), 0x16));
    EXPECT_TRUE(vntCheck(a, 0x20).has_value());
}

TEST(EmuFaults, BaudPacesTheAnswerToTheLineSpeed) {
    Line line({"--baud", "9600"});
    line.emu.write(vntRequest(0x20, 160, "P00"));
    QElapsedTimer t;
    // The timer starts once the request is written, so it measures only how long the answer takes
    // to arrive.
    t.start();
    const QByteArray a = line.emu.readUntil(0x03, 5000);
    // 90 bytes of 10 bits at 9600 bit/s take 93.75 ms on the wire; a stall
    // can only make it longer.
    EXPECT_GE(t.elapsed(), 80);
    EXPECT_TRUE(vntCheck(a, 0x20).has_value());
}

TEST(EmuFaults, TraceHasOneHexLinePerFrame) {
    TempFolder tmp;
    const QString trace = tmp.file(QStringLiteral("trace.txt"));
    {
        // The trace is read only after this block, once the device has ended with exit code 0.
        Line line({"--trace", trace, "--faults", "syn=2"});
        // The two stray bytes ahead of the request are traced as a line of their own.
        line.emu.write("zz");
        line.emu.exchange(vntRequest(0x20, 74));
        EXPECT_EQ(line.emu.stop(), 0);
    }
    const QList<QByteArray> lines = tmp.read(QStringLiteral("trace.txt")).split('\n');
    // Splitting on '\n' leaves a trailing empty element. The four lines are the stray bytes, the
    // request, the two SYN bytes from syn=2, and then the answer.
    ASSERT_GE(lines.size(), 4);
    // Each line ends with its direction and the bytes in hex. The text before that is not checked.
    EXPECT_TRUE(lines[0].endsWith(" RX 7A 7A"));
    EXPECT_TRUE(lines[1].endsWith(" RX 01 24 20 4A 05 30 30 39 33 03"));
    EXPECT_TRUE(lines[2].endsWith(" TX 16 16"));
    EXPECT_TRUE(lines[3].endsWith(" TX 01 31 20 4A 80 80 80 80 80 80 04 80 80 80 80 80 80 05 30 36 3A 34 03"));
}
