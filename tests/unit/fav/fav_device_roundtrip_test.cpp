// Our requests against the emulator's FAV device model, which is written
// from the device's side of the layouts: what we write, the device stores,
// and what it answers, our parsers read back.
#include <gtest/gtest.h>

#include "device.h"
#include "unit/fav/fav_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

// Wires the scripted port to the emulated device, so each request goes through the real frame path
// and is answered with the device's own frames.
struct DeviceFixture : FavCommandFixture {
    // The device gets a fixed clock of 2024-03-05 09:00, so anything it stamps with the time is
    // the same on every run.
    std::unique_ptr<emu::Device> device = emu::makeFavDevice([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });

    DeviceFixture() {
        // The tables are opened before any read, since commands 115 and 125 store what they parse
        // in f_roba and f_kupci.
        openTables();
        // Each frame the app writes goes to the device, and each reply it returns is queued in
        // order as the port's next input.
        port.onWrite = [this](const QByteArray& request, ScriptedSerialPort& p) {
            for (const emu::Reply& r : device->receive(request)) p.queue(r.frame);
        };
    }
};

}  // namespace

TEST(FavDeviceRoundTrip, ArticleWrittenReadBackAndDeleted) {
    DeviceFixture f;
    // The fourth field lands in F_SIFRA_GRUPA and the fifth in F_SIFRA_POR_STOPE, as the checks
    // below show.
    f.s.article = CurrentArticle{77, QStringLiteral("Čaša vina"), "3870000123456", 3, 2, 4.99};
    setArticleWriteMode(f.s, 77, f.s.article.name);
    favCommand116(f.app);
    EXPECT_TRUE(f.s.FrameOK);
    favCommand115(f.app, 77);
    EXPECT_TRUE(f.s.CmdDone);
    // Rows are keyed by register and article number, and IdKasa is 1 in the fixture, hence 1.0.
    ASSERT_TRUE(f.tables.f_roba.locate("F_ID_KASE;F_SIFRA_ROBE", {1.0, 77.0}));
    EXPECT_EQ(f.tables.f_roba.asString("F_NAZIV_ROBE"), QStringLiteral("Čaša vina"));
    EXPECT_EQ(f.tables.f_roba.asString("F_BAR_CODE"), "3870000123456");
    EXPECT_EQ(f.tables.f_roba.asFloat("F_SIFRA_GRUPA"), 3);
    EXPECT_EQ(f.tables.f_roba.asFloat("F_SIFRA_POR_STOPE"), 2);
    EXPECT_DOUBLE_EQ(f.tables.f_roba.asFloat("F_CIJENA_ROBE"), 4.99);

    // A deletion, as the procedures send it: its read-back is a read.
    setArticleReadMode(f.s);
    // With the name emptied, the write goes out as a deletion, so the read that follows finds
    // nothing.
    f.s.article.name.clear();
    favCommand116(f.app);
    EXPECT_TRUE(f.s.FrameOK);
    favCommand115(f.app, 77);
    // The message must match exactly, double space included, and the row must also be gone from
    // f_roba.
    EXPECT_EQ(f.memo2Texts().last(), "Ne postoji  artikl broj 77\r\n");
    EXPECT_FALSE(f.tables.f_roba.locate("F_ID_KASE;F_SIFRA_ROBE", {1.0, 77.0}));
}

TEST(FavDeviceRoundTrip, TaxRatesDepartmentOperatorAndTextLine) {
    DeviceFixture f;
    // The unset rate reads back as stars, and 7.5 comes back zero-padded to two integer digits.
    f.s.taxRates = {17.0, kTaxRateUnset, 7.5, 25.0};
    favCommand108(f.app);
    EXPECT_TRUE(f.s.CmdDone);
    for (int i = 0; i < 4; ++i) favCommand107(f.app, i);
    EXPECT_EQ(f.s.taxRateTexts, (std::array<QString, 4>{"17.00", "**.**", "07.50", "25.00"}));

    favCommand112(f.app, QStringLiteral("Voće"), 6, 0, 0, 2);
    EXPECT_TRUE(f.s.CmdDone);
    favCommand111(f.app, 6);
    // The text read back is padded with blanks to 20 characters: six of text and fourteen blanks.
    EXPECT_EQ(f.s.fav.lastDepartmentText, QStringLiteral("J-Voće") + QString(14, u' '));

    f.s.op = CurrentOperator{4, QStringLiteral("Đuro"), 4711};
    favCommand118(f.app);
    EXPECT_TRUE(f.s.CmdDone);
    // The operator is cleared so the name and password checked next can only have come from the
    // read.
    f.s.op = CurrentOperator{};
    favCommand117(f.app, 4);
    // Names come back blank-padded to 18 characters.
    EXPECT_EQ(f.s.op.name, QStringLiteral("Đuro") + QString(14, u' '));
    EXPECT_EQ(f.s.op.password, 4711);

    f.s.textLine.text = QStringLiteral("Hvala, dođite opet");
    favCommand102(f.app, 7);
    EXPECT_TRUE(f.s.CmdDone);
    // Cleared so the parsed line can only come from this read's answer.
    f.s.AnswerText.clear();
    favCommand101(f.app, 7);
    EXPECT_EQ(favTextLineFromAnswer(f.s), QStringLiteral("Hvala, dođite opet"));
}

TEST(FavDeviceRoundTrip, CustomerWrittenFoundByIbkAndDeleted) {
    DeviceFixture f;
    favCommand126(f.app, CurrentCustomer{12, "4209876543210", "Kupac d.o.o.", {"Sarajevo", "Titova 1", ""}});
    EXPECT_TRUE(f.s.CmdDone);
    favCommand125(f.app, 4, "4209876543210");
    EXPECT_TRUE(f.s.CmdDone);
    // The read passes number 4 together with the IBK, and the stored 12 comes back, so the IBK
    // decides which customer is found.
    EXPECT_EQ(f.s.customer.number, 12);
    ASSERT_TRUE(f.tables.f_kupci.locate("F_ID_KASE;F_SIFRA_KUPCA", {1.0, 12.0}));
    // Address lines come back padded to 18 characters, and an empty line stays empty.
    EXPECT_EQ(f.tables.f_kupci.asString("F_ADR_A_KUPCA"), "Sarajevo          ");
    EXPECT_EQ(f.tables.f_kupci.asString("F_ADR_C_KUPCA"), "");

    // An IBK of thirteen zeros deletes customer 12, so neither read below finds it.
    favCommand126(f.app, CurrentCustomer{12, "0000000000000", "", {}});
    EXPECT_TRUE(f.s.CmdDone);
    // With the all-nines IBK only the number is sent, so the miss is reported by number.
    favCommand125(f.app, 12, "9999999999999");
    EXPECT_EQ(f.memo2Texts().last(), "Ne postoji  kupac  broj 12");
    favCommand125(f.app, 4, "4209876543210");
    EXPECT_EQ(f.memo2Texts().last(), "Ne postoji  kupac IBK broj 4209876543210");
}

TEST(FavDeviceRoundTrip, SystemParametersAndFiscalHeader) {
    DeviceFixture f;
    favCommand103(f.app);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.fav.tradeMode, "O");
    EXPECT_EQ(f.s.fav.IBO, "4200123456789");
    EXPECT_EQ(f.s.fav.P1, 120u);
    favCommand127(f.app, 0);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.fav.IBFM.size(), 8);
    // IPO is the IBO without its first character.
    EXPECT_EQ(f.s.fav.IPO, f.s.fav.IBO.mid(1));
    // A refusal of the device comes as answer 31.
    favCommand119(f.app, 250);
    // The device refuses this read of 250 with answer 31, which shows as error 3 and leaves
    // CmdDone clear.
    EXPECT_EQ(f.memo2Texts().last(), "Prijavljena greska broj=3");
    EXPECT_FALSE(f.s.CmdDone);
}
