// The groups tab: how a group row becomes a department write in each family,
// and which rows the write sends.
#include <gtest/gtest.h>

#include "codelists/group_tab.h"
#include "procedures/codelists/tab_fixtures.h"
#include "shell/forms.h"

namespace kovra::test {
namespace {

TEST(GroupRows, TaxLetterAndNameRulesOfBothFamilies) {
    // kCyrillic is passed as favDepartmentWrite's third argument; under it the Cyrillic Е, Ј and К
    // give the same tax indexes as their Latin twins.
    constexpr int kCyrillic = 204;
    struct Case {
        const char* what;
        bool fav;
        QString row;
        QString lastLetter;  // VNT: the tax letter used before
        // For FAV the expected index is A 0, E 1, J 2, K 3; any other first letter, lower case
        // included, gives 0, while the name after the dash is still taken.
        QString letter;      // VNT letter, or the FAV tax index as a figure
        QString name;
        bool written;
    };
    const Case cases[] = {
        {"FAV A", true, QStringLiteral("A-Pice"), {}, QStringLiteral("0"), QStringLiteral("Pice"), true},
        {"FAV E", true, QStringLiteral("E-Hrana"), {}, QStringLiteral("1"), QStringLiteral("Hrana"), true},
        {"FAV J", true, QStringLiteral("J-Lijek"), {}, QStringLiteral("2"), QStringLiteral("Lijek"), true},
        {"FAV K, blanks around", true, QStringLiteral("  K-Voce  "), {}, QStringLiteral("3"), QStringLiteral("Voce"), true},
        {"FAV Cyrillic Е", true, QStringLiteral("Е-Хлеб"), {}, QStringLiteral("1"), QStringLiteral("Хлеб"), true},
        {"FAV Cyrillic Ј", true, QStringLiteral("Ј-Сок"), {}, QStringLiteral("2"), QStringLiteral("Сок"), true},
        {"FAV Cyrillic К", true, QStringLiteral("К-Сир"), {}, QStringLiteral("3"), QStringLiteral("Сир"), true},
        {"FAV lower case is no letter", true, QStringLiteral("e-Hrana"), {}, QStringLiteral("0"), QStringLiteral("Hrana"), true},
        {"FAV other letter", true, QStringLiteral("X-Razno"), {}, QStringLiteral("0"), QStringLiteral("Razno"), true},
        {"FAV no name clears", true, QStringLiteral("E-"), {}, QStringLiteral("1"), QString(), true},
        {"VNT letter and name", false, QStringLiteral("E-Hrana"), QStringLiteral("A"), QStringLiteral("E"), QStringLiteral("Hrana"), true},
        {"VNT no dash keeps the last letter", false, QStringLiteral("Hrana"), QStringLiteral("J"), QStringLiteral("J"), QStringLiteral("Hrana"), true},
        {"VNT dash elsewhere is part of the name", false, QStringLiteral("Pice-sok"), QStringLiteral("K"), QStringLiteral("K"), QStringLiteral("Pice-sok"), true},
        {"VNT 17 characters", false, QStringLiteral("E-") + QString(17, u'x'), {}, QStringLiteral("E"), QString(17, u'x'), true},
        {"VNT 18 characters skipped", false, QStringLiteral("E-") + QString(18, u'x'), {}, {}, {}, false},
        {"VNT whole 18 characters skipped", false, QString(18, u'x'), QStringLiteral("A"), {}, {}, false},
        {"VNT empty name skipped", false, QStringLiteral("E-"), QStringLiteral("A"), {}, {}, false},
        {"VNT empty row skipped", false, QString(), QStringLiteral("A"), {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fav) {
            // Row number 3 is expected to come out as department index 2, one below the row
            // number.
            const FavDepartmentWrite w = favDepartmentWrite(3, c.row, kCyrillic);
            EXPECT_EQ(w.index, 2);
            EXPECT_EQ(QString::number(w.taxIndex), c.letter);
            EXPECT_EQ(w.name, c.name);
        } else {
            // A nullopt means the row is not sent: an empty name after the dash, a name over 17
            // characters, or an empty row. A row with no letter-and-dash prefix keeps lastLetter,
            // and a dash further in stays part of the name.
            const auto w = vntDepartmentWrite(c.row, c.lastLetter);
            ASSERT_EQ(w.has_value(), c.written);
            // A skipped row has no letter or name to check.
            if (!w) continue;
            EXPECT_EQ(w->taxLetter, c.letter);
            EXPECT_EQ(w->name, c.name);
        }
    }
}

// The FAV device has eight departments: of ten rows only the first eight
// (in table order) are written, an empty name as the 0xFF marker.
TEST(GroupsUpisiUKasu, FavWritesTheFirstEightRowsOnly) {
    FavTab f;
    for (int n = 1; n <= 10; ++n)
        storeRow(f.tables.f_grupe_roba, 1, f_grupe_roba::F_SIFRA_GRUPA, n, [&](Table& t) {
            t.setString(f_grupe_roba::F_NAZIV_GRUPA, n == 4 ? QStringLiteral("A-") : QStringLiteral("E-Grupa %1").arg(n));
        });
    f.tables.f_grupe_roba.mergeChangeLog();
    // Emptying the port's record here leaves only the requests of the run in it.
    f.port.written.clear();

    EXPECT_EQ(GroupsUpisiUKasu(f.app), Outcome::Done);

    // Ten rows give eight requests, so rows 9 and 10 are never sent.
    EXPECT_EQ(f.commands(), QList<int>(8, 112));
    QList<int> indexes;
    // The first byte of each request is the department index, which follows table order from 0.
    for (const QByteArray& d : f.requestData(112)) indexes << quint8(d[0]);
    EXPECT_EQ(indexes, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Row 4, "A-", has no name, so its request carries 18 bytes of 0xFF where the name goes.
    EXPECT_EQ(f.requestData(112)[3].mid(1, 18), QByteArray(18, '\xFF'));
    // Departments in use, by index; the cleared one is no longer listed.
    QStringList names;
    for (const QJsonValue& d : f.device->state().value(u"departments").toArray())
        names << QStringLiteral("%1 %2").arg(d.toObject().value(u"index").toInt()).arg(d.toObject().value(u"name").toString().trimmed());
    // Index 3 is missing because the device treats the 0xFF name as clearing that department.
    EXPECT_EQ(names, (QStringList{QStringLiteral("0 Grupa 1"), QStringLiteral("1 Grupa 2"), QStringLiteral("2 Grupa 3"),
                                  QStringLiteral("4 Grupa 5"), QStringLiteral("5 Grupa 6"), QStringLiteral("6 Grupa 7"),
                                  QStringLiteral("7 Grupa 8")}));
}

// VNT: every row that can be sent is sent, with a pause after each; rows
// whose name cannot be a department are passed over.
TEST(GroupsUpisiUKasu, VntSendsEveryUsableRowWithTheLetterRule) {
    VntTab f;
    const QStringList rows{QStringLiteral("E-Mlijeko"), QStringLiteral("Kruh"), QStringLiteral("K-"),
                           QString(18, u'x'), QStringLiteral("A-Voce")};
    // Rows are numbered 1 to 5; "K-" has an empty name and the fourth row has 18 characters, so
    // rows 3 and 4 send nothing.
    for (int n = 1; n <= rows.size(); ++n)
        storeRow(f.db.f_grupe_roba, 1, f_grupe_roba::F_SIFRA_GRUPA, n,
                 [&](Table& t) { t.setString(f_grupe_roba::F_NAZIV_GRUPA, rows[n - 1]); });
    f.db.f_grupe_roba.mergeChangeLog();

    EXPECT_EQ(GroupsUpisiUKasu(f.app), Outcome::Done);

    // Each write is "P", the two-digit group number, the name, a newline, one tax byte, then
    // ",0.00,0000". "Kruh" has no letter, so it reuses E from the row before and its tax byte
    // matches row 1.
    EXPECT_EQ(f.heard, (QList<Heard>{{131, "P01,Mlijeko\n\xC5,0.00,0000"},
                                     {131, "P02,Kruh\n\xC5,0.00,0000"},
                                     {131, "P05,Voce\n\xC0,0.00,0000"}}));
    // Each of the three writes is followed by one p100 pause.
    EXPECT_EQ(f.waits(), (QStringList{QStringLiteral("p100"), QStringLiteral("p100"), QStringLiteral("p100")}));
    const auto state = f.deviceState();
    // Group 2 lands in department slot 1, with tax 1, the same value E gives in the FAV rule.
    EXPECT_EQ(state.departments[1].name, QByteArray("Kruh"));
    EXPECT_EQ(state.departments[1].tax, 1);
}

// "Prepravi" fills the dialog from the row, writes and reads back.
TEST(GroupsPrepravi, DialogFromTheRowThenWriteAndReadBack) {
    VntTab f;
    storeRow(f.db.f_grupe_roba, 1, f_grupe_roba::F_SIFRA_GRUPA, 7,
             [](Table& t) { t.setString(f_grupe_roba::F_NAZIV_GRUPA, QStringLiteral("E - Sokovi")); });
    f.db.f_grupe_roba.mergeChangeLog();
    Form shown;
    // The dialog is copied as it opened before the name is changed, and true confirms it.
    f.ui.formAnswers.enqueue([&](Form& form) {
        shown = form;
        form.setField(DepartmentForm::ENazivGrupe, QStringLiteral("Sokovi 1L"));
        return true;
    });

    EXPECT_EQ(GroupsPrepravi(f.app), Outcome::Done);

    EXPECT_EQ(shown.field(DepartmentForm::ESifraGrupe), QStringLiteral("7"));
    EXPECT_EQ(shown.field(DepartmentForm::CBPoreskaStopa), QStringLiteral("E"));
    EXPECT_EQ(shown.field(DepartmentForm::ENazivGrupe), QStringLiteral("Sokovi"));
    // The write of group 07 is followed by its read-back, "R07".
    EXPECT_EQ(f.heard, (QList<Heard>{{131, "P07,Sokovi 1L\n\xC5,0.00,0000"}, {131, "R07"}}));
    // The row is stored again as letter, dash and the new name, with no blanks around the dash.
    EXPECT_EQ(rowsOf(f.db.f_grupe_roba, f_grupe_roba::F_SIFRA_GRUPA, {f_grupe_roba::F_NAZIV_GRUPA}),
              QStringList{QStringLiteral("7|E-Sokovi 1L")});
}

}  // namespace
}  // namespace kovra::test
