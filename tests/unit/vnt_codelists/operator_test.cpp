// The operator answer (112): the twelve fields, their messages, the record
// text and the operator table.
#include <gtest/gtest.h>

#include "link/device_text.h"
#include "unit/vnt_codelists/codelist_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

// The label passed with each exchange; the success line of the report quotes it with its own
// leading and trailing spaces, which is why two spaces stand before "izvrsena".
const QString kLabel = QStringLiteral(" CITANJE PODATAKA O OPERATERU BROJ 7 ");
// Key field of the operator table; rows are looked up by it together with the operator number 7
// that the fixture sets.
const QString kNumber = QStringLiteral("F_SIFRA_OPERATERA");

// The twelve fields with their own separators; the last one ends at the 0x04
// the answer frame adds.
QList<QByteArray> operatorFields() {
    // In the order the error messages name them: Receipts, NumbOfSales, Total, NumbOfDiscount,
    // Discount, NumbOfsurcharge, Surcharge, NumbOfVoid, Void, the cashier name, NumbOfRefund,
    // Refund. Index 9 is the only text field, so it is the one the bad-number cases leave out.
    return {"12", "34", "5678.90", "1", "10.00", "2", "20.00", "3", "30.00", "Marko", "4", "40.50"};
}
// Joins the first twelve entries of f, so f needs at least twelve. The default fields give
// "12,34;5678.90,1;10.00,2;20.00,3;30.00,Marko\t4;40.50": a comma inside each count and amount
// pair, a semicolon between pairs, and a tab only after the name.
QByteArray operatorData(const QList<QByteArray>& f) {
    const char separators[] = {',', ';', ',', ';', ',', ';', ',', ';', ',', '\t', ';'};
    QByteArray out;
    for (int i = 0; i < 11; ++i) out += f[i] + separators[i];
    return out + f[11];
}

// Each case starts with operator 7 already requested and a known password, so the table row
// written from the answer can be checked for both. A false open leaves the tables closed, as the
// last test needs.
struct OperatorFixture : CodeListFixture {
    explicit OperatorFixture(bool open = true) : CodeListFixture(open) {
        s.vnt.operatorNo = 7;  // as the request keeps it
        s.op.password = 1234;
    }
};

}  // namespace

TEST(VntOperatorAnswer, ReportRecordAndRow) {
    OperatorFixture f;
    f.exchange(112, operatorData(operatorFields()), kLabel);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.memo2(), QStringList{QStringLiteral(" Funkcija 112- CITANJE PODATAKA O OPERATERU BROJ 7  izvrsena uspjesno!\r\n"
                                                    " Sifra operatera    =7\r\n"
                                                    " Broj izdatih racuna=12\r\n"
                                                    " Broj prodaja=34 ,Ukupan iznos=5678.90\r\n"
                                                    " Broj prodaja sa popustom=1 ,Ukupan iznos=10.00\r\n"
                                                    " Broj nabavki=2 ,Ukupan iznos=20.00\r\n"
                                                    " Broj korekcija=3 ,Ukupan iznos=30.00\r\n"
                                                    " Ime kasira=Marko\r\n"
                                                    " Broj povrata=4 ,Ukupan iznos=40.50\r\n")});
    // The record holds the operator number in two figures, then the name and its padding in 19
    // characters, then six-figure counts and 13-character amounts. The discount and purchase pairs
    // are left out, and that is how the record comes to 91 characters.
    EXPECT_EQ(f.s.AnswerText, QStringLiteral("07 Marko              000012 000034 0000005678.90 000003 0000000030.00 "
                                             "000004 0000000040.50"));
    EXPECT_EQ(f.s.AnswerText.size(), 91);
    EXPECT_EQ(f.s.vnt.operatorName, QStringLiteral("Marko"));
    EXPECT_EQ(f.s.op.name, QStringLiteral("Marko"));
    Table& t = f.tables.f_operateri;
    EXPECT_EQ(CodeListFixture::text(t, kNumber, 7, QStringLiteral("F_NAZIV_OPERATERA")), QStringLiteral("Marko"));
    EXPECT_EQ(CodeListFixture::text(t, kNumber, 7, QStringLiteral("F_LOZINKA_OPERATERA")), QStringLiteral("1234"));
    // No unposted change is left on the table, and the UI handled the answer once.
    EXPECT_EQ(t.changeCount(), 0);
    EXPECT_EQ(f.ui.processed, 1);
}

// With FontCharset 238 the device byte is mapped to a letter for vnt.operatorName and for the
// table. op.name is instead the raw bytes read through fromPcBytes with the same charset, so the
// two names need not match.
TEST(VntOperatorAnswer, NameIsConvertedForTheTableAndKeptRawAsCurrent) {
    OperatorFixture f;
    f.s.FontCharset = 238;
    auto fields = operatorFields();
    fields[9] = "\x86" "ana";  // the device's code of "Š"
    f.exchange(112, operatorData(fields), kLabel);
    EXPECT_EQ(f.s.vnt.operatorName, QStringLiteral("Šana"));
    EXPECT_EQ(f.s.op.name, fromPcBytes("\x86" "ana", 238));
    EXPECT_EQ(CodeListFixture::text(f.tables.f_operateri, kNumber, 7, QStringLiteral("F_NAZIV_OPERATERA")),
              QStringLiteral("Šana"));
}

// Each numeric field in turn gets "12x", each time in a fresh fixture. The single error line names
// that field, and no report, record or table row is left behind.
TEST(VntOperatorAnswer, FieldThatIsNoNumberIsNamedAndNothingIsStored) {
    const struct {
        int field;
        const char* message;
    } cases[] = {
        {0, "Funkcija 112-Neispravan podatak -Receipts"},
        {1, "Funkcija 112-Neispravan podatak -NumbOfSales"},
        {2, "Vantor funkcija 112-Neispravan podatak -Total"},
        {3, "Funkcija 112-Neispravan podatak -NumbOfDiscount"},
        {4, "Funkcija 112-Neispravan podatak -Discount"},
        {5, "Funkcija 112-Neispravan podatak -NumbOfsurcharge"},
        {6, "Funkcija 112-Neispravan podatak -Surcharge"},
        {7, "Funkcija 112-Neispravan podatak -NumbOfVoid"},
        {8, "Funkcija 112-Neispravan podatak -Void"},
        {10, "Funkcija 112-Neispravan podatak -NumbOfRefund"},
        {11, "Funkcija 112-Neispravan podatak -Refund"},
    };
    for (const auto& c : cases) {
        OperatorFixture f;
        auto fields = operatorFields();
        fields[c.field] = "12x";
        f.exchange(112, operatorData(fields), kLabel);
        EXPECT_EQ(f.memo2(), QStringList{QLatin1String(c.message)}) << c.field;
        EXPECT_FALSE(f.s.CmdDone);
        EXPECT_TRUE(f.s.AnswerText.isEmpty());
        EXPECT_EQ(f.tables.f_operateri.recordCount(), 0);
    }
}

// With the tab turned into a space, the name has no end, so the answer is dropped without any
// report line and CmdDone stays false.
TEST(VntOperatorAnswer, MissingSeparatorOrNoDataEndsWithoutResult) {
    OperatorFixture f;
    QByteArray data = operatorData(operatorFields());
    data.replace('\t', ' ');
    f.exchange(112, data, kLabel);
    EXPECT_TRUE(f.memo2().isEmpty());
    EXPECT_FALSE(f.s.CmdDone);

    // The same fixture then gets no data under a failed status. Its last line asks for the query
    // again, and the table still has no rows.
    f.exchange(112, {}, kLabel, kStatusFailed);
    EXPECT_EQ(f.memo2().last(), QStringLiteral("Nema podataka-ponovi upit!"));
    EXPECT_EQ(f.tables.f_operateri.recordCount(), 0);
}

// With the tables closed, the answer still counts as done and builds the same 91-character record.
TEST(VntOperatorAnswer, CompleteAnswerIsASuccessWithoutTablesToo) {
    OperatorFixture f(false);
    f.exchange(112, operatorData(operatorFields()), kLabel);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.AnswerText.size(), 91);
}
