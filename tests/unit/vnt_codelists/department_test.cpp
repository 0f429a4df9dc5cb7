// The department answer (131): report, record text, the group table and the
// answers that are no department.
#include <gtest/gtest.h>

#include "link/device_text.h"
#include "unit/vnt_codelists/codelist_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

// Label joined to "Funkcija 131-" in the success report.
const QString kLabel = QStringLiteral(" CITANJE ODJELJENJA 4");
const QString kNumber = QStringLiteral("F_SIFRA_GRUPA");

// Builds "P,number,name\n", the tax byte, and six comma-separated values. In the report the last
// five become daily quantity, daily value, period quantity, period value and the article link. The
// first value does not appear.
QByteArray department(const QByteArray& number, const QByteArray& name, const QByteArray& rest = "0.00,12.5,250,100.25,2000,17") {
    return "P," + number + ',' + name + '\n' + char(0xC5) + ',' + rest;
}

}  // namespace

TEST(VntDepartmentAnswer, ReportRecordAndRow) {
    CodeListFixture f;
    f.exchange(131, department("04", "Pekara"), kLabel);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.memo2(), QStringList{QStringLiteral("Funkcija 131- CITANJE ODJELJENJA 4 izvrsena uspjesno \r\n"
                                                    "Grupa robe - odjelenje: 4=Pekara; Porezna stopa  =E\r\n"
                                                    "Kolicina dnev. izvj.   =12.500; Vrijednost dnev. izvj.  =250.00\r\n"
                                                    "Kolicina period. izvj. =100.250; Vrijednost period. izvj.=2000.00\r\n"
                                                    "Artikl veza=17\r\n")});
    // The record text holds the number, the name padded to 18 plus a space, the tax letter, then
    // daily quantity, daily value, period quantity and the link. The period value is left out.
    EXPECT_EQ(f.s.AnswerText,
              QStringLiteral("04 Pekara             E 000000012.500 0000000250.00 000000100.250 17"));
    EXPECT_EQ(f.s.department.name, QStringLiteral("Pekara"));
    EXPECT_EQ(f.s.department.taxLetter, QStringLiteral("E"));
    // The group row's name is stored as tax letter, a dash and the name.
    EXPECT_EQ(CodeListFixture::text(f.tables.f_grupe_roba, kNumber, 4, QStringLiteral("F_NAZIV_GRUPA")),
              QStringLiteral("E-Pekara"));
    EXPECT_EQ(f.ui.processed, 1);
}

TEST(VntDepartmentAnswer, AmountThatIsNoNumberReadsZero) {
    CodeListFixture f;
    // Each value that fails to read counts as 0: "x", "1x", "", "abc" and "-". "1e2" is read as
    // 100, which shows in the report as period value 100.00.
    f.exchange(131, department("04", "Pekara", "x,1x,,abc,1e2,-"), kLabel);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.AnswerText,
              QStringLiteral("04 Pekara             E 000000000.000 0000000000.00 000000000.000 0"));
    EXPECT_TRUE(f.memo2()[0].contains(QStringLiteral("Vrijednost period. izvj.=100.00\r\nArtikl veza=0\r\n")));
}

// A zero number, an empty name or a non-numeric number is still reported as done, but no group row
// is written.
TEST(VntDepartmentAnswer, ReportedButNotStored) {
    const struct {
        QByteArray number, name;
    } cases[] = {{"00", "Nula"}, {"05", ""}, {"x5", "Slova"}};
    for (const auto& c : cases) {
        CodeListFixture f;
        f.exchange(131, department(c.number, c.name), kLabel);
        EXPECT_TRUE(f.s.CmdDone) << c.number.toStdString();
        EXPECT_EQ(f.memo2().size(), 1);
        EXPECT_EQ(f.tables.f_grupe_roba.recordCount(), 0);
    }
}

// Length and separator faults give "Neispravna poruka!". These are a 19-byte name, five values
// instead of six, and no newline or no tax byte. A lone "F" or an unknown first letter gives "not
// found" instead. None of them sets CmdDone, record text or a row.
TEST(VntDepartmentAnswer, DamagedAnswers) {
    const QString bad = QStringLiteral("Neispravna poruka!");
    const struct {
        QByteArray data;
        QString memo;
    } cases[] = {
        {department("04", QByteArray(19, 'N')), bad},     // a name longer than 18 bytes
        {department("04", "Pekara", "0.00,1,2,3,4"), bad},  // a comma missing
        {"P,04,Pekara", bad},                               // no 0x0A after the name
        {"P,04,Pekara\n", bad},                             // no tax byte
        {"F", QStringLiteral("Odjeljenje nije nadjeno-Komanda nije izvrsena")},
        {"X,04,Pekara\n\xC5,0,0,0,0,0,0", QStringLiteral("Odjeljenje nije nadjeno-Komanda nije izvrsena")},
    };
    for (const auto& c : cases) {
        CodeListFixture f;
        f.exchange(131, c.data, kLabel);
        EXPECT_EQ(f.memo2().last(), c.memo) << c.data.toStdString();
        EXPECT_FALSE(f.s.CmdDone);
        EXPECT_TRUE(f.s.AnswerText.isEmpty());
        EXPECT_EQ(f.tables.f_grupe_roba.recordCount(), 0);
    }
    // Eighteen bytes still fit.
    CodeListFixture f;
    f.exchange(131, department("04", QByteArray(18, 'N')), kLabel);
    EXPECT_TRUE(f.s.CmdDone);
}

TEST(VntDepartmentAnswer, FieldListWithoutItsEndInsideTheWindow) {
    // Seventy digits push the end marker past the 100 bytes that are read, so even a well-formed
    // answer is rejected.
    CodeListFixture f;
    // Long amounts push the 0x04 past the 100 bytes the answer is read in.
    f.exchange(131, department("04", "Pekara", "0.00," + QByteArray(70, '1') + ",1,1,1,1"), kLabel);
    EXPECT_EQ(f.memo2(), QStringList{QStringLiteral("Neispravna poruka!")});
    EXPECT_FALSE(f.s.CmdDone);
}

TEST(VntDepartmentAnswer, NameIsConvertedAndBecomesCurrent) {
    CodeListFixture f;
    f.s.FontCharset = 238;
    // Under charset 238 the name bytes are converted to national letters. The same text becomes
    // the current department and goes into the group row behind "E-".
    f.exchange(131, department("07", "\x84" "aj"), kLabel);
    EXPECT_EQ(f.s.department.name, QStringLiteral("Čaj"));
    EXPECT_EQ(CodeListFixture::text(f.tables.f_grupe_roba, kNumber, 7, QStringLiteral("F_NAZIV_GRUPA")),
              QStringLiteral("E-Čaj"));
}
