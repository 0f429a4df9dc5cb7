// The runner's pieces that work without a terminal: the fault options and
// the frame cutting of the trace.
#include <gtest/gtest.h>

#include <stdexcept>

#include "faults.h"
#include "frame_splitter.h"
#include "vnt_wire.h"

using namespace kovra::emu;

// Faults::parse takes comma-separated name=value pairs. For drop and badsum, written as 1/N, only
// N is kept: drop=1/5 gives dropEvery 5 and badsum=1/3 gives badsumEvery 3.
TEST(Faults, ParsesEveryOption) {
    const Faults f = Faults::parse("noise=3,syn=2,split=4,drop=1/5,nak=97,badsum=1/3,slow=200,seed=42",
                                   Family::Vnt);
    EXPECT_EQ(f.noise, 3);
    EXPECT_EQ(f.syn, 2);
    EXPECT_EQ(f.split, 4);
    EXPECT_EQ(f.dropEvery, 5);
    EXPECT_EQ(f.nakCommand, 97);
    EXPECT_EQ(f.badsumEvery, 3);
    EXPECT_EQ(f.slowMs, 200);
    EXPECT_EQ(f.seed, 42u);
    EXPECT_EQ(Faults::parse("", Family::Fav).dropEvery, 0);
    // The article faults work in both families.
    const Faults articles = Faults::parse("mute=107,lose=116", Family::Fav);
    EXPECT_EQ(articles.muteCommand, 107);
    EXPECT_EQ(articles.loseCommand, 116);
    // An empty spec yields loseCommand -1. This keeps "not set" apart from command 0, which the
    // range of 0 to 255 allows.
    EXPECT_EQ(Faults::parse("", Family::Vnt).loseCommand, -1);
}

// Every case must throw std::runtime_error with text that contains the given fragment. nak=97 is
// refused only under Fav, with a text naming VNT.
TEST(Faults, RefusesBadSpecsWithAReadableText) {
    const struct { const char* spec; Family family; const char* says; } cases[] = {
        {"drop=5", Family::Vnt, "drop=1/N"},
        {"drop=1/0", Family::Vnt, "drop"},
        {"noise", Family::Vnt, "no value"},
        {"lag=3", Family::Vnt, "unknown fault \"lag\""},
        {"split=0", Family::Vnt, "split"},
        {"nak=97", Family::Fav, "VNT"},
        {"seed=x", Family::Vnt, "seed"},
        {"mute=256", Family::Vnt, "mute needs a whole number from 0 to 255"},
        {"lose=P", Family::Fav, "lose needs a whole number"},
    };
    for (const auto& c : cases) {
        try {
            Faults::parse(c.spec, c.family);
            // This is reached only when parse returned without throwing.
            ADD_FAILURE() << "accepted " << c.spec;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// noiseBytes draws only from the generator it is given, so seeds 7 and 7 give equal output and
// seed 8 differs. The absent bytes are those that start or end frames of either family, plus the
// NAK byte, so noise never looks like a frame.
TEST(Faults, NoiseIsTheSameForOneSeedAndHoldsNoFrameBytes) {
    std::mt19937 a(7), b(7), c(8);
    const QByteArray first = noiseBytes(a, 4000);
    EXPECT_EQ(first, noiseBytes(b, 4000));
    EXPECT_NE(first, noiseBytes(c, 4000));
    for (char x : {char(0x01), char(0x03), char(0x0D), char(0x15), char(0xAA)}) EXPECT_FALSE(first.contains(x));
}

// Bytes before a frame start come out as their own piece ("zz"). A frame cut across two feeds is
// held until its rest arrives, so the second feed yields b whole.
TEST(FrameSplitter, CutsFramesOfBothFamiliesFromNoise) {
    FrameSplitter vnt(Family::Vnt);
    const QByteArray a = kovra::test::vntRequest(0x20, 74), b = kovra::test::vntRequest(0x21, 107, "R0001");
    QList<QByteArray> got = vnt.feed("zz" + a + b.left(5));
    got += vnt.feed(b.mid(5));
    EXPECT_EQ(got, (QList<QByteArray>{"zz", a, b}));

    FrameSplitter fav(Family::Fav);
    const QByteArray frame = QByteArray::fromHex("AA01110000000167 02 3132 00 00 0D");
    EXPECT_EQ(fav.feed(QByteArray("\x00", 1) + frame), (QList<QByteArray>{QByteArray("\x00", 1), frame}));
}
