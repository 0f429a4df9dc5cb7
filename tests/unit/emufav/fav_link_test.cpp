// How the device takes requests off the line: in any pieces, after noise,
// only sound frames, only its own address.
#include <gtest/gtest.h>

#include <QJsonObject>

#include <QRandomGenerator>

#include "emulator/fav/fav_device.h"
#include "fav_requests.h"

namespace kovra::emu::favtest {
namespace {

// The whole frame goes first to the same device to get the reference answer. A tax-rate read
// changes nothing, so the byte-by-byte run must give the same frame, and only once its CR has
// arrived.
TEST(FavLink, RequestDeliveredOneByteAtATimeIsAnsweredOnceAtItsLastByte) {
    auto dev = device();
    const QByteArray whole = dev->receive(request(107, hex("02"))).value(0).frame;
    ASSERT_FALSE(whole.isEmpty());
    const QByteArray frame = request(107, hex("02"));
    QList<Reply> replies;
    for (qsizetype i = 0; i < frame.size(); ++i) {
        replies = dev->receive(frame.mid(i, 1));
        if (i + 1 < frame.size()) {
            ASSERT_TRUE(replies.isEmpty()) << "byte " << i;
        }
    }
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].frame, whole);
}

// Three frames in one chunk, with sequence numbers 7, 8 and 0xFE. Each answer repeats its
// request's sequence number, and Reply::command matches the command inside the frame.
TEST(FavLink, SeveralRequestsInOneChunkAreAnsweredInOrderWithTheirSequenceNumbers) {
    auto dev = device();
    const QList<Reply> replies =
        dev->receive(request(107, hex("00"), 7) + request(101, hex("01"), 8) + request(121, {}, 0xFE));
    ASSERT_EQ(replies.size(), 3);
    const QList<quint8> seqs{7, 8, 0xFE};
    const QList<int> commands{107, 101, 121};
    for (int i = 0; i < 3; ++i) {
        const Answer a = parse(replies[i].frame);
        EXPECT_EQ(a.seq, seqs[i]);
        EXPECT_EQ(a.command, commands[i]);
        EXPECT_EQ(replies[i].command, commands[i]);
    }
}

// In a request with no data, the sum sits at index 9, the xor at 10 and the CR at 11. In
// request(101, 00), index 9 is the data byte, so changing it leaves the sum and xor stale.
TEST(FavLink, DamagedOrForeignFramesGetNoAnswerAndDoNotHideTheNextOne) {
    const QByteArray good = request(103);
    QByteArray badSum = request(103);
    badSum[9] = char(quint8(badSum[9]) + 1);
    QByteArray badXor = request(103);
    badXor[10] = char(quint8(badXor[10]) ^ 0x01);
    QByteArray noCr = request(103);
    noCr[11] = '\n';
    QByteArray changedData = request(101, hex("00"));
    changedData[9] = 0x01;  // data altered on the line: checks no longer fit
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"wrong sum", badSum},
        {"wrong xor", badXor},
        {"no CR", noCr},
        {"altered data", changedData},
        {"noise", hex("00 13 FF 0D 55")},
        {"stray start byte announcing 200 bytes", hex("AA 01 11 00 00 00 01 67 C8")},
        {"another device's address", request(103, {}, 1, 1, 17, hex("00 00 01"))},
        {"a truncated frame", request(103).left(7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh device per case, so no bytes of an earlier case are left in its buffer.
        auto dev = device();
        EXPECT_TRUE(dev->receive(c.bytes).isEmpty());
        const QList<Reply> replies = dev->receive(good);
        ASSERT_EQ(replies.size(), 1) << "the next sound frame is answered";
        EXPECT_EQ(parse(replies[0].frame).command, 103);
    }
}

// Seed 4711 makes the noise the same on every run. About one byte in four is forced to 0xAA, so
// false frame starts are frequent. The length is a single byte, so no frame exceeds 255 + 12
// bytes, and the pending buffer must never hold more.
TEST(FavLink, LongNoiseFullOfStartBytesHoldsBackAtMostOneFrame) {
    fav::FavDevice dev([] { return kNow; });
    QRandomGenerator random(4711);
    QByteArray noise(64 * 1024, '\0');
    for (char& c : noise) c = random.bounded(4) == 0 ? char(0xAA) : char(random.bounded(256));
    for (qsizetype at = 0; at < noise.size(); at += 100) {
        EXPECT_TRUE(dev.receive(noise.mid(at, 100)).isEmpty());
        ASSERT_LE(dev.pendingBytes(), 255 + 12);
    }
    const QList<Reply> replies = dev.receive(request(101, hex("02")));
    ASSERT_EQ(replies.size(), 1) << "the frame after the noise is answered at once";
    EXPECT_EQ(parse(replies[0].frame).data.left(1), hex("02"));
    // A count above zero shows that the noise did produce false starts, which the device dropped.
    EXPECT_GT(dev.rejectedFrames(), 0);
}

// The request carries id 4 and version 1, yet the answer starts AA 01 11, that is id 1 and version
// 17. The check with 4 and 1 therefore refuses it.
TEST(FavLink, AnswersCarryTheFixedIdentityWhateverTheRequestSays) {
    auto dev = device();
    // The program with its settings defaults (04, 01) still gets an answer;
    // it is the program's check that refuses it.
    const QList<Reply> replies = dev->receive(request(103, {}, 5, 4, 1));
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].frame.left(3), hex("AA 01 11"));
    EXPECT_FALSE(checkFavFrame(replies[0].frame, 4, 1));
}

// setState replaces the address. After that, a request to 00 00 00 gets no answer, while one to 1A
// 2B 3C is answered with that address at bytes 3 to 5.
TEST(FavLink, DeviceWithAnotherAddressAnswersOnlyToIt) {
    auto dev = device();
    QJsonObject state = dev->state();
    state[u"address"] = QStringLiteral("1A2B3C");
    dev->setState(state);
    EXPECT_TRUE(dev->receive(request(103)).isEmpty());
    const QList<Reply> replies = dev->receive(request(103, {}, 1, 1, 17, hex("1A 2B 3C")));
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].frame.mid(3, 3), hex("1A 2B 3C"));
    EXPECT_TRUE(checkFavFrame(replies[0].frame, 1, 17));
}

// corrupt keeps the first nine bytes, the length and the closing CR, so a receiver still collects
// the whole frame, yet the frame no longer passes the check.
TEST(FavLink, CorruptedAnswerFailsTheProgramsCheckButKeepsItsLength) {
    auto dev = device();
    const QByteArray frame = dev->receive(request(103)).value(0).frame;
    ASSERT_TRUE(checkFavFrame(frame, 1, 17));
    const QByteArray damaged = dev->corrupt(frame);
    EXPECT_EQ(damaged.size(), frame.size());
    EXPECT_FALSE(checkFavFrame(damaged, 1, 17));
    EXPECT_EQ(damaged.left(9), frame.left(9)) << "the receiver still assembles it";
    EXPECT_EQ(damaged.back(), '\r');
}

}  // namespace
}  // namespace kovra::emu::favtest
