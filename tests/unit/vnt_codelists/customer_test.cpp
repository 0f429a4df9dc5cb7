// The customer answer (152): record, table row under CurrentCustomerNo, the
// end of a find-next run, and the answers that are no customer.
#include <gtest/gtest.h>

#include "unit/vnt_codelists/codelist_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

// Label placed after "  Funkcija  152" in the success memo, followed by " izvrsena korektno   ".
const QString kNext = QStringLiteral("_N PRONADJI NAREDNOG KUPCA ");
const QString kNumber = QStringLiteral("F_SIFRA_KUPCA");

// Builds "P," and then six TAB-terminated fields: IBK, name and four address lines. Line four
// defaults to one space, which appears in the memo as "Adresa lin4     ".
QByteArray customer(const QByteArray& ibk, const QByteArray& name, const QByteArray& line1 = "Glavna 1",
                    const QByteArray& line2 = "71000 Sarajevo", const QByteArray& line3 = "BiH",
                    const QByteArray& line4 = " ") {
    return "P," + ibk + '\t' + name + '\t' + line1 + '\t' + line2 + '\t' + line3 + '\t' + line4 + '\t';
}

}  // namespace

// CurrentCustomerNo, not anything in the answer, becomes the row key and the "Sifra kupca" value.
TEST(VntCustomerAnswer, RecordRowAndReport) {
    CodeListFixture f;
    f.s.vnt.CurrentCustomerNo = 12;
    f.exchange(152, customer("4200000000001", "Kupac d.o.o."), kNext);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.AnswerText, QStringLiteral("4200000000001      Kupac d.o.o.       Glavna 1           "
                                             "71000 Sarajevo     BiH                                   "));
    // Six fields of 19 characters each (18 wide plus a space) give 114.
    EXPECT_EQ(f.s.AnswerText.size(), 114);
    // The report arrives as two memo entries, split after the first address line.
    EXPECT_EQ(f.memo2(), (QStringList{QStringLiteral("  Funkcija  152_N PRONADJI NAREDNOG KUPCA  izvrsena korektno   \r\n"
                                                     " Sifra kupca    12\r\n"
                                                     " IBK kupca      4200000000001\r\n"
                                                     " Naziv kupca    Kupac d.o.o.\r\n"
                                                     " Adresa lin1    Glavna 1"),
                                      QStringLiteral(" Adresa lin2    71000 Sarajevo\r\n"
                                                     " Adresa lin3    BiH\r\n"
                                                     " Adresa lin4     \r\n")}));
    Table& t = f.tables.f_kupci;
    EXPECT_EQ(CodeListFixture::text(t, kNumber, 12, QStringLiteral("F_NAZIV_KUPCA")), QStringLiteral("Kupac d.o.o."));
    EXPECT_EQ(CodeListFixture::text(t, kNumber, 12, QStringLiteral("F_ADR_A_KUPCA")), QStringLiteral("Glavna 1"));
    EXPECT_EQ(CodeListFixture::text(t, kNumber, 12, QStringLiteral("F_ADR_B_KUPCA")), QStringLiteral("71000 Sarajevo"));
    EXPECT_EQ(CodeListFixture::text(t, kNumber, 12, QStringLiteral("F_ADR_C_KUPCA")), QStringLiteral("BiH"));
    EXPECT_EQ(CodeListFixture::text(t, kNumber, 12, QStringLiteral("F_IBO_KUPCA")), QStringLiteral("4200000000001"));
    // The first IBK seen in a run is remembered, so a later answer can tell when the device has
    // wrapped around.
    EXPECT_EQ(f.s.vnt.FirstIBK, QStringLiteral("4200000000001"));
}

// FirstIBK is cleared to start a run. The fourth answer repeats the first IBK, so it sets the end
// mark, leaves CmdDone false and stores, reports and records nothing.
TEST(VntCustomerAnswer, FindNextRunEndsWhenTheFirstCustomerComesBack) {
    CodeListFixture f;
    const QByteArray ibks[] = {"4200000000001", "4200000000002", "4200000000003", "4200000000001"};
    f.s.vnt.FirstIBK.clear();
    for (int i = 0; i < 4; ++i) {
        f.s.vnt.CurrentCustomerNo = i + 1;
        f.exchange(152, customer(ibks[i], "Kupac " + QByteArray::number(i + 1)), kNext);
        EXPECT_EQ(f.s.CmdDone, i < 3) << i;
    }
    EXPECT_EQ(f.s.vnt.FirstIBK, QStringLiteral("FFFFFFFFFFFFF"));
    EXPECT_EQ(f.tables.f_kupci.recordCount(), 3);
    EXPECT_FALSE(CodeListFixture::text(f.tables.f_kupci, kNumber, 4, QStringLiteral("F_NAZIV_KUPCA")));
    EXPECT_EQ(f.memo2().size(), 6);  // two texts for each of the three customers, none for the repeat
    EXPECT_TRUE(f.s.AnswerText.isEmpty());
}

// A repeat with a leading space still counts as the first IBK. An IBK of only spaces is accepted
// but not remembered, so it can never end a run.
TEST(VntCustomerAnswer, PaddedIbkStillEndsTheRunButAnEmptyMarkNever) {
    CodeListFixture f;
    f.exchange(152, customer("4200000000001", "Prvi"), kNext);
    f.exchange(152, customer(" 4200000000001", "Prvi"), kNext);
    EXPECT_EQ(f.s.vnt.FirstIBK, QStringLiteral("FFFFFFFFFFFFF"));

    CodeListFixture g;
    g.exchange(152, customer("             ", "Bez IBK"), kNext);
    EXPECT_TRUE(g.s.CmdDone);
    EXPECT_TRUE(g.s.vnt.FirstIBK.isEmpty());
}

// A short answer (39 bytes), a wrong first letter, a wrong separator or a missing final TAB are
// all dropped without a message. Only a long answer with no 0x04 in its first 111 bytes is
// reported as a bad message.
TEST(VntCustomerAnswer, AnswersThatAreNoCustomer) {
    const QString bad = QStringLiteral("Neispravna poruka za funkciju 152");
    const struct {
        QByteArray data;
        QStringList memo;
    } cases[] = {
        {customer("4200000000001", "Kupac").left(39), {}},   // n = 39
        {"F," + customer("4200000000001", "Kupac").mid(2), {}},
        {"P;" + customer("4200000000001", "Kupac").mid(2), {}},
        {customer("4200000000001", "Kupac").chopped(1), {}},  // the last TAB missing
        {"P," + QByteArray(108, 'x'), {bad}},                 // no 0x04 inside the 111 bytes
    };
    for (const auto& c : cases) {
        CodeListFixture f;
        f.exchange(152, c.data, kNext);
        EXPECT_EQ(f.memo2(), c.memo) << c.data.toStdString();
        EXPECT_FALSE(f.s.CmdDone);
        EXPECT_TRUE(f.s.AnswerText.isEmpty());
        EXPECT_EQ(f.tables.f_kupci.recordCount(), 0);
    }
}

TEST(VntCustomerAnswer, LongFieldsAreCutInTheRecordText) {
    CodeListFixture f;
    f.s.FontCharset = 238;
    // The 14-digit IBK shows as its first 13 digits and the name is cut to 18 characters. The
    // address bytes are converted with charset 238, and the total stays 114.
    f.exchange(152, customer("42000000000019", "Ime koje je duze od osamnaest", "\x84" "ika 1"), kNext);
    EXPECT_EQ(f.s.AnswerText.size(), 114);
    EXPECT_TRUE(f.s.AnswerText.startsWith(QStringLiteral("4200000000001      Ime koje je duze o Čika 1 ")));
}
