// The operators tab: the refresh after an operator write keeps the local row
// unless the device answers, and a VNT read keeps the local passwords the
// device never sends.
#include <gtest/gtest.h>

#include "codelists/operator_tab.h"
#include "procedures/codelists/tab_fixtures.h"
#include "shell/forms.h"

namespace kovra::test {
namespace {

const QStringList kFields{f_operateri::F_NAZIV_OPERATERA, f_operateri::F_LOZINKA_OPERATERA};

void localOperator(Tables& db, int number, const QString& name, const QString& password) {
    storeRow(db.f_operateri, 1, f_operateri::F_SIFRA_OPERATERA, number, [&](Table& t) {
        t.setString(f_operateri::F_NAZIV_OPERATERA, name);
        t.setString(f_operateri::F_LOZINKA_OPERATERA, password);
    });
    db.f_operateri.mergeChangeLog();
}

void answerOperatorForm(ScriptedUi& ui, const QString& name, const QString& password, Form* shown = nullptr) {
    ui.formAnswers.enqueue([=](Form& form) {
        if (shown) *shown = form;
        form.setField(OperatorForm::Edit2, name);
        form.setField(OperatorForm::Edit3, password);
        return true;
    });
}

// Operator 3 "Ana" is renamed. The device's answer replaces the row; a
// device that stays silent on the read-back leaves it; a device that lost
// the write and holds no operator 3 has the row dropped.
TEST(OperatorsPrepraviNaziv, FavRefreshDropsTheRowOnlyWhenTheDeviceHasNoOperator) {
    struct Case {
        const char* what;
        int mute, lose;
        QStringList rows;
    };
    const Case cases[] = {
        {"answered", -1, -1, {QStringLiteral("3|Ana B|222")}},
        {"read-back silent", 117, -1, {QStringLiteral("3|Ana|111")}},
        {"device holds no operator 3", -1, 118, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FavTab f;
        // Operator 3's place is unused: its name field is all 0xFF.
        f.editState([](QJsonObject& st) {
            st[u"operators"] = QJsonArray{QJsonObject{{QStringLiteral("number"), 3}, {QStringLiteral("name"), QString(18, QChar(0xFF))}}};
        });
        localOperator(f.tables, 3, QStringLiteral("Ana"), QStringLiteral("111"));
        f.muteCommand = c.mute;
        f.loseCommand = c.lose;
        Form shown;
        answerOperatorForm(f.ui, QStringLiteral("Ana B"), QStringLiteral("222"), &shown);

        EXPECT_EQ(OperatorsPrepraviNaziv(f.app), Outcome::Done);

        EXPECT_EQ(shown.field(OperatorForm::Edit1), QStringLiteral("3"));
        EXPECT_EQ(shown.field(OperatorForm::Edit2), QStringLiteral("Ana"));
        EXPECT_EQ(f.commands(), (QList<int>{118, 117}));
        EXPECT_EQ(rowsOf(f.tables.f_operateri, f_operateri::F_SIFRA_OPERATERA, kFields), c.rows);
        Tables reread{f.settings};
        ASSERT_TRUE(reread.OtvoriBazuPodataka(f.folder.path(), f.ui));
        EXPECT_EQ(rowsOf(reread.f_operateri, f_operateri::F_SIFRA_OPERATERA, kFields), c.rows);
    }
}

// The VNT write (102) and its read-back (112) after a 200 ms pause; a
// silent read-back leaves the row as it was.
TEST(OperatorsPrepraviNaziv, VntSilentReadBackKeepsTheRow) {
    VntTab f;
    localOperator(f.db, 3, QStringLiteral("Ana"), QStringLiteral("111"));
    f.mute(112);
    answerOperatorForm(f.ui, QStringLiteral("Ana B"), QStringLiteral("222"));

    EXPECT_EQ(OperatorsPrepraviNaziv(f.app), Outcome::Done);

    ASSERT_EQ(f.heard.size(), 2);
    EXPECT_EQ(f.heard[0].command, 102);
    EXPECT_EQ(f.heard[1], (Heard{112, "03"}));
    EXPECT_EQ(f.waits().first(), QStringLiteral("p200"));
    EXPECT_EQ(rowsOf(f.db.f_operateri, f_operateri::F_SIFRA_OPERATERA, kFields), QStringList{QStringLiteral("3|Ana|111")});
}

// The device sends names, not passwords: a read of all operators keeps the
// password each local operator has, and a new one gets 0.
TEST(OperatorsOcitajKasu, VntReadKeepsLocalPasswords) {
    VntTab f;
    auto state = f.deviceState();
    for (auto& op : state.operators) op.name.clear();
    state.operators[0].name = "Marko";
    state.operators[1].name = "Ana";
    f.setDeviceState(state);
    localOperator(f.db, 2, QStringLiteral("Stara Ana"), QStringLiteral("4321"));
    f.s.op.password = 99;

    EXPECT_EQ(OperatorsOcitajKasu(f.app), Outcome::Done);

    EXPECT_EQ(f.heardOf(112).size(), kVntTabOperators);
    EXPECT_EQ(f.ui.progressSteps.size(), kVntTabOperators + 1);
    const QStringList rows = rowsOf(f.db.f_operateri, f_operateri::F_SIFRA_OPERATERA, kFields);
    ASSERT_EQ(rows.size(), kVntTabOperators);
    EXPECT_EQ(rows.mid(0, 3), (QStringList{QStringLiteral("1|Marko|0"), QStringLiteral("2|Ana|4321"),
                                           QStringLiteral("3||0")}));
}

}  // namespace
}  // namespace kovra::test
