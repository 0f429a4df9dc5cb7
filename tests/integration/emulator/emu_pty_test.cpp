// kovra-emu over its real pseudo-terminal: the link, an exchange, the state
// file across runs, and a clean end on a stop signal.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>

#include "device.h"
#include "emu_process.h"
#include "support/temp_folder.h"
#include "vnt_wire.h"

using namespace kovra::test;

// The link is placed in a folder that does not exist yet. The device must create that folder and
// point the link at its terminal. It must answer, survive a reopen, and remove the link on SIGTERM
// with exit code 0.
TEST(EmuPty, LinksAnswersTheStatusRequestAndEndsCleanlyOnSigterm) {
    TempFolder tmp;
    const QString link = tmp.file(QStringLiteral("x/com1"));  // x/ does not exist yet
    EmuProcess emu;
    const QString path = emu.start({"--family", "vnt", "--link", link});
    // The printed path is the pseudo-terminal itself.
    ASSERT_TRUE(path.startsWith(QLatin1String("/dev/pts/"))) << path.toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), path);
    // The test talks through the link, as the program would.
    ASSERT_TRUE(emu.openLine(link));

    const QByteArray answer = emu.exchange(vntRequest(0x20, 74));
    const auto checked = vntCheck(answer, 0x20);
    ASSERT_TRUE(checked.has_value()) << answer.toHex(' ').toStdString();
    EXPECT_EQ(answer.left(4), QByteArray::fromHex("0131204A"));  // LEN, SEQ echo, command
    // Command 74's data is the ok status.
    EXPECT_EQ(checked->data, kStatusOk);

    // The program closes the port between exchanges; the line stays usable.
    emu.closeLine();
    ASSERT_TRUE(emu.openLine(link));
    EXPECT_TRUE(vntCheck(emu.exchange(vntRequest(0x21, 97)), 0x21).has_value());

    // stop closes the line first and then signals; 0 means a normal exit.
    EXPECT_EQ(emu.stop(SIGTERM), 0);
    EXPECT_FALSE(QFileInfo(link).isSymLink());  // the link leaves with the device
}

TEST(EmuPty, ReplacesAStaleLinkAndEndsCleanlyOnSigint) {
    TempFolder tmp;
    const QString link = tmp.file(QStringLiteral("com2"));
    // A dangling link like one an earlier run leaves behind; the device must replace it rather
    // than refuse.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/pts/nonexistent-old-run"), link));
    EmuProcess emu;
    const QString path = emu.start({"--link", link});
    ASSERT_FALSE(path.isEmpty()) << emu.errors().toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), path);
    // SIGINT ends the device as cleanly as SIGTERM does.
    EXPECT_EQ(emu.stop(SIGINT), 0);
}

TEST(EmuPty, LeavesARealFileAtTheLinkPathAlone) {
    TempFolder tmp;
    tmp.write(QStringLiteral("com3"), "keep me");
    EmuProcess emu;
    // The path comes back empty because the device ends before printing one.
    EXPECT_TRUE(emu.start({"--link", tmp.file(QStringLiteral("com3"))}).isEmpty());
    // Exit code 2 is the same code that a broken state file and bad options give.
    EXPECT_EQ(emu.waitExit(), 2);
    EXPECT_TRUE(emu.errors().contains("is not a link"));
    EXPECT_EQ(tmp.read(QStringLiteral("com3")), "keep me");
}

TEST(EmuPty, StateWrittenByOneRunIsReadByTheNext) {
    TempFolder tmp;
    const QString state = tmp.file(QStringLiteral("device.json"));
    // The name's non-ASCII bytes are in the device's own encoding. The saved state must hold that
    // name as the UTF-8 text checked below.
    const QByteArray write = QByteArray("P\xC0" "0005,7.35,Pa\x96te\x94" "a\n4711,02,1,999999.999");
    // The read answer ends with the written article's fields plus values the device adds, so only
    // that tail is compared.
    const QByteArray expected = QByteArray("\xC0,7.35,17.500,218.75,Pa\x96te\x94" "a\n4711,02,1,999999.999");
    {
        EmuProcess emu;
        ASSERT_TRUE(emu.openLine(emu.start({"--state", state})));
        const auto written = vntCheck(emu.exchange(vntRequest(0x20, 107, write)), 0x20);
        ASSERT_TRUE(written);
        // A kept write answers P,7088, the same text the lose fault imitates.
        EXPECT_EQ(written->data, "P,7088");
        const auto read = vntCheck(emu.exchange(vntRequest(0x21, 107, "R0005")), 0x21);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->data.endsWith(expected)) << read->data.toStdString();
        // The state file is checked only after a clean stop.
        EXPECT_EQ(emu.stop(), 0);
    }
    // The saved JSON holds article 5 with its name as text and its price in cents: 7.35 gives 735.
    const QJsonDocument saved = QJsonDocument::fromJson(tmp.read(QStringLiteral("device.json")));
    ASSERT_TRUE(saved.isObject());
    bool found = false;
    for (const QJsonValue& a : saved.object().value("articles").toArray())
        if (a.toObject().value("number").toInt() == 5) {
            found = true;
            EXPECT_EQ(a.toObject().value("name").toString(), QString::fromUtf8("Pašteča"));
            EXPECT_EQ(a.toObject().value("priceCents").toInt(), 735);
        }
    EXPECT_TRUE(found);
    {
        // A fresh process started on the same state file answers with the same article.
        EmuProcess emu;
        ASSERT_TRUE(emu.openLine(emu.start({"--state", state})));
        const auto read = vntCheck(emu.exchange(vntRequest(0x22, 107, "R0005")), 0x22);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->data.endsWith(expected)) << read->data.toStdString();
        EXPECT_EQ(emu.stop(), 0);
    }
}

TEST(EmuPty, RefusesABrokenStateFileAndLeavesItAsItWas) {
    TempFolder tmp;
    // The first content is truncated JSON; the second is a well-formed object the device still
    // refuses. Both must fail the start with exit code 2 and a message naming the file, and leave
    // the file unchanged.
    for (const QByteArray& content : {QByteArray("{\"articles\": [1,"), QByteArray("{\"taxRatesHundredths\": [1]}")}) {
        tmp.write(QStringLiteral("bad.json"), content);
        EmuProcess emu;
        EXPECT_TRUE(emu.start({"--state", tmp.file(QStringLiteral("bad.json"))}).isEmpty());
        EXPECT_EQ(emu.waitExit(), 2);
        EXPECT_TRUE(emu.errors().contains("bad.json"));
        EXPECT_EQ(tmp.read(QStringLiteral("bad.json")), content);
    }
}

TEST(EmuPty, RefusesBadOptionsWithAMessage) {
    // An unknown family, a drop rule written as a single number, and a non-numeric baud.
    const QStringList cases[] = {{"--family", "xyz"}, {"--faults", "drop=3"}, {"--baud", "fast"}};
    for (const QStringList& args : cases) {
        EmuProcess emu;
        EXPECT_TRUE(emu.start(args).isEmpty());
        EXPECT_EQ(emu.waitExit(), 2);
        // Each refusal's error output starts with the program's name.
        EXPECT_TRUE(emu.errors().startsWith("kovra-emu: ")) << args.join(' ').toStdString();
    }
#ifndef KOVRA_EMU_WITH_FAV
    // Without the FAV build, asking for that family ends with exit code 2 and a message of its
    // own.
    EmuProcess fav;
    EXPECT_TRUE(fav.start({"--family", "fav"}).isEmpty());
    EXPECT_EQ(fav.waitExit(), 2);
    EXPECT_TRUE(fav.errors().contains("FAV device is not built"));
#endif
}

#ifdef KOVRA_EMU_WITH_FAV
// The FAV family on the same runner: command 103 answered with a frame that
// the program accepts when its IdKasa is 1 and its VerzDrz 17.
TEST(EmuPty, AnswersFavCommand103WithAFrameTheProgramAccepts) {
    // The device address is taken from a FAV device built in-process, and the request is aimed at
    // it.
    const QJsonObject state =
        kovra::emu::makeFavDevice([] { return QDateTime::currentDateTime(); })->state();
    const QByteArray address = QByteArray::fromHex(state.value("address").toString().toLatin1());
    ASSERT_EQ(address.size(), 3);
    // The request layout is three header bytes, the three address bytes, 0x01, command 0x67 (103)
    // at offset 7, and a data length of 0 at offset 8. The request is therefore 9 + 0 + 3 = 12
    // bytes.
    QByteArray request = QByteArray::fromHex("AA0111") + address + QByteArray::fromHex("016700");
    // Two check bytes cover every byte so far: an 8-bit wrapping sum and an XOR. A 0x0D then
    // closes the frame.
    unsigned char sum = 0, x = 0;
    for (char c : request) {
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(c));
        x ^= static_cast<unsigned char>(c);
    }
    request += char(sum);
    request += char(x);
    request += char(0x0D);

    EmuProcess emu;
    ASSERT_TRUE(emu.openLine(emu.start({"--family", "fav"})));
    emu.write(request);
    QByteArray a = emu.readUntil(0x0D, 3000);
    // readUntil stops at the first 0x0D, which can also occur inside the data or the check bytes.
    // Reading therefore goes on until the length at offset 8 plus 12 bytes has arrived, for at
    // most 20 more reads.
    for (int i = 0; i < 20 && (a.size() < 9 || a.size() < static_cast<unsigned char>(a[8]) + 12); ++i)
        a += emu.readUntil(0x0D, 500);
    ASSERT_GE(a.size(), 12);
    ASSERT_EQ(a.left(3), QByteArray::fromHex("AA0111"));
    // For an answer with 5 data bytes, len = 5 + 12 = 17.
    const int len = static_cast<unsigned char>(a[8]) + 12;
    ASSERT_GE(a.size(), len);
    EXPECT_EQ(static_cast<unsigned char>(a[7]), 103);
    unsigned char s2 = 0, x2 = 0;
    // The checks cover all but the last three bytes, which are the sum, the XOR and 0x0D.
    for (int i = 0; i < len - 3; ++i) {
        s2 = static_cast<unsigned char>(s2 + static_cast<unsigned char>(a[i]));
        x2 ^= static_cast<unsigned char>(a[i]);
    }
    EXPECT_EQ(static_cast<unsigned char>(a[len - 3]), s2);
    EXPECT_EQ(static_cast<unsigned char>(a[len - 2]), x2);
    EXPECT_EQ(a[len - 1], char(0x0D));
    EXPECT_EQ(emu.stop(), 0);
}
#endif
