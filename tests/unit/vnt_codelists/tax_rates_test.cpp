// The tax-rate answer (97): the four rates, their table rows, the report and
// the rate form.
#include <gtest/gtest.h>

#include "unit/vnt_codelists/codelist_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {
// The label handed to each exchange; the report's first line quotes it with its spaces.
const QString kLabel = QStringLiteral(" CITANJE PORESKIH STOPA ");
const QString kRateField = QStringLiteral("F_STOPA_POREZA");
const QString kNumberField = QStringLiteral("F_SIFRA_POR_STOPE");
}  // namespace

// Each case runs in a fresh fixture and checks the four rates, the four rows keyed by rate number,
// the report and an empty AnswerText. Both -1 (also written -1.0) and 65535 read as unset and show
// as "**.**". A rate shows two figures on each side of the point, so 7.5 becomes "07.50". Exponent
// form such as 1e1 and spaces around a number are accepted.
TEST(VntTaxRatesAnswer, RatesRowsAndReportLines) {
    const struct {
        QByteArray data;
        std::array<double, 4> rates;
        QStringList texts;
    } cases[] = {
        {"17,-1,-1,-1", {17, kTaxRateUnset, kTaxRateUnset, kTaxRateUnset}, {"17.00", "**.**", "**.**", "**.**"}},
        // A field that is no number reads 0; the fourth field is missing.
        {"17,-1,abc", {17, kTaxRateUnset, 0, 0}, {"17.00", "**.**", "00.00", "00.00"}},
        {"7.5,0,25,-1.0", {7.5, 0, 25, kTaxRateUnset}, {"07.50", "00.00", "25.00", "**.**"}},
        {",,,", {0, 0, 0, 0}, {"00.00", "00.00", "00.00", "00.00"}},
        // The device's own unset mark, and anything after the fourth field.
        {"65535,1e1, 2 ,3,99", {kTaxRateUnset, 10, 2, 3}, {"**.**", "10.00", "02.00", "03.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        CodeListFixture f;
        f.exchange(97, c.data, kLabel);
        EXPECT_TRUE(f.s.CmdDone);
        EXPECT_EQ(f.s.taxRates, c.rates);
        // Rate positions 0 to 3 carry the letters A, E, J and K in the report lines.
        const QString letters = QStringLiteral("AEJK");
        // The header counts four rates in every case, even where the answer held fewer fields.
        QString report = QStringLiteral("Funkcija 97- CITANJE PORESKIH STOPA  uspjesno izvrsena\r\n"
                                        "Postavljene 4 poreske stope\r\n");
        for (int j = 0; j < 4; ++j) {
            report += QStringLiteral("Poreska stopa%1 %2=%3\r\n").arg(j + 1).arg(letters[j]).arg(c.texts[j]);
            // The row for rate j is found by its rate number and holds the same text as the report
            // line.
            EXPECT_EQ(CodeListFixture::text(f.tables.f_por_stope, kNumberField, j, kRateField), c.texts[j]);
        }
        EXPECT_EQ(f.memo2(), QStringList{report});
        EXPECT_EQ(f.tables.f_por_stope.recordCount(), 4);
        EXPECT_TRUE(f.s.AnswerText.isEmpty());
    }
}

// memo2Lines holds the report split into lines without their CRLF, so each rate line can be looked
// for on its own.
TEST(VntTaxRatesAnswer, MustShowLinesOfAnUnsetDevice) {
    CodeListFixture f;
    f.exchange(97, "17,-1,-1,-1", kLabel);
    EXPECT_TRUE(f.ui.memo2Lines.contains(QStringLiteral("Poreska stopa1 A=17.00")));
    EXPECT_TRUE(f.ui.memo2Lines.contains(QStringLiteral("Poreska stopa2 E=**.**")));
    EXPECT_TRUE(f.ui.memo2Lines.contains(QStringLiteral("Poreska stopa3 J=**.**")));
    EXPECT_TRUE(f.ui.memo2Lines.contains(QStringLiteral("Poreska stopa4 K=**.**")));
    EXPECT_EQ(f.s.taxRates[0], 17.0);
    EXPECT_EQ(f.s.taxRates[3], kTaxRateUnset);
}

// The tables are opened on empty files with register 2 as the current one. Before the answer, two
// rows are added with filtering off: a rate-0 row of register 1 and an old rate-0 row of register
// 2.
TEST(VntTaxRatesAnswer, RowsAreEditedUnderTheirRegisterNumberAndOthersStay) {
    CodeListFixture f(false);
    createEmptyTableFiles(f.folder.path());
    f.tables.FID_POR_STOPA = 2;
    ASSERT_TRUE(f.tables.OtvoriBazuPodataka(f.folder.path(), f.ui));
    Table& t = f.tables.f_por_stope;
    // A row of register 1 with the same rate number, and an old row of ours.
    t.setFiltered(false);
    for (const auto& [reg, rate] : {std::pair{1, QStringLiteral("05.00")}, std::pair{2, QStringLiteral("01.00")}}) {
        t.append();
        t.setFloat(QStringLiteral("F_ID_KASE"), reg);
        t.setFloat(kNumberField, 0);
        t.setString(QStringLiteral("F_NAZIV_POR_STOPE"), QStringLiteral("PDV"));
        t.setString(kRateField, rate);
        t.post();
    }
    // Filtering is back on for the exchange and is switched off again after it, so the count below
    // covers both registers.
    t.setFiltered(true);

    f.exchange(97, "17,-1,-1,-1", kLabel);
    t.setFiltered(false);
    // The two rows made here plus three new ones for rate numbers 1 to 3. Register 2's rate-0 row
    // is edited rather than added, and register 1's row keeps 05.00.
    EXPECT_EQ(t.recordCount(), 5);
    EXPECT_EQ(CodeListFixture::text(t, kNumberField, 0, kRateField, 1), QStringLiteral("05.00"));
    EXPECT_EQ(CodeListFixture::text(t, kNumberField, 0, kRateField, 2), QStringLiteral("17.00"));
    // Edited in place: the name it had stays.
    EXPECT_EQ(CodeListFixture::text(t, kNumberField, 0, QStringLiteral("F_NAZIV_POR_STOPE"), 2), QStringLiteral("PDV"));
    EXPECT_EQ(CodeListFixture::text(t, kNumberField, 3, kRateField, 2), QStringLiteral("**.**"));
    EXPECT_EQ(t.changeCount(), 0);  // merged
}

// With the tables closed, the rates and the single report entry still come out, and the rate table
// stays inactive.
TEST(VntTaxRatesAnswer, ClosedDatabaseStillGivesRatesAndReport) {
    CodeListFixture f(false);
    f.exchange(97, "17,-1,-1,-1", kLabel);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.taxRates[0], 17.0);
    EXPECT_EQ(f.memo2().size(), 1);
    EXPECT_FALSE(f.tables.f_por_stope.active());
}

// The rates are set beforehand so that any change to them would show. A failed status with no data
// leaves them as they were, writes two lines and adds no rows.
TEST(VntTaxRatesAnswer, NoDataAfterAFailedStatus) {
    CodeListFixture f;
    f.s.taxRates = {1, 2, 3, 4};
    f.exchange(97, {}, kLabel, kStatusFailed);
    EXPECT_FALSE(f.s.CmdDone);
    ASSERT_EQ(f.memo2().size(), 2);
    EXPECT_TRUE(f.memo2()[0].startsWith(QStringLiteral("Funkcija 97 CITANJE PORESKIH STOPA  nije izvrsena ")));
    EXPECT_EQ(f.memo2()[1], QStringLiteral("Nema podataka-ponovi upit!"));
    EXPECT_EQ(f.s.taxRates, (std::array<double, 4>{1, 2, 3, 4}));
    EXPECT_EQ(f.tables.f_por_stope.recordCount(), 0);
}

// taxRateTexts holds the same formatted texts as the table rows, with an unset rate kept as
// "**.**".
TEST(VntTaxRatesAnswer, KeepsTheRateTextsForTheRateForm) {
    CodeListFixture f;
    f.exchange(97, "20,7.5,-1,0", kLabel);
    EXPECT_EQ(f.s.taxRateTexts, (std::array<QString, 4>{QStringLiteral("20.00"), QStringLiteral("07.50"),
                                                         QStringLiteral("**.**"), QStringLiteral("00.00")}));
}
