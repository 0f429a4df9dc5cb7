// The customers tab: the range reads of both families and the customer
// entry, above all what they leave of the local rows when the device
// answers, reports a customer missing, or stays silent.
#include <gtest/gtest.h>

#include "codelists/customer_tab.h"
#include "procedures/codelists/tab_fixtures.h"
#include "shell/forms.h"
#include "vnt/vnt_codelist_procedures.h"

namespace kovra::test {
namespace {

const QStringList kFields{f_kupci::F_NAZIV_KUPCA, f_kupci::F_IBO_KUPCA};

void localCustomer(Tables& db, int number, const QString& name, const QString& ibk) {
    storeRow(db.f_kupci, 1, f_kupci::F_SIFRA_KUPCA, number, [&](Table& t) {
        t.setString(f_kupci::F_NAZIV_KUPCA, name);
        t.setString(f_kupci::F_IBO_KUPCA, ibk);
    });
    db.f_kupci.mergeChangeLog();
}

QJsonObject favCustomer(int number, const char* name, const char* ibk) {
    return QJsonObject{{QStringLiteral("number"), number},
                       {QStringLiteral("name"), QString::fromLatin1(name)},
                       {QStringLiteral("ibk"), QString::fromLatin1(ibk)}};
}

// The device holds customers 1 and 3; the table holds 1 (older name), 2,
// 3 and 4. Reading 1 to 3 replaces 1, stores 3, drops 2 (the device has no
// customer 2) and leaves 4 alone; a device that never answers leaves all.
TEST(CustomersOcitajOdDo, FavRangeDropsOnlyWhatTheDeviceReportsMissing) {
    const QStringList local{QStringLiteral("1|Staro ime|4200000000011"), QStringLiteral("2|Drugi|4200000000022"),
                            QStringLiteral("3|Treci|4200000000033"), QStringLiteral("4|Cetvrti|4200000000044")};
    struct Case {
        const char* what;
        int mute;
        Outcome outcome;  // an unanswered number fails the run
        QStringList rows;
    };
    const Case cases[] = {
        {"answered", -1, Outcome::Done,
         {QStringLiteral("1|Novo ime|4200000000011"), QStringLiteral("3|Kupac tri|4200000000033"),
          QStringLiteral("4|Cetvrti|4200000000044")}},
        {"unanswered", 125, Outcome::Failed, local},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FavTab f;
        f.editState([](QJsonObject& st) {
            st[u"customers"] = QJsonArray{favCustomer(1, "Novo ime", "4200000000011"),
                                          favCustomer(3, "Kupac tri", "4200000000033")};
        });
        for (const QString& row : local) {
            const QStringList cells = row.split(u'|');
            localCustomer(f.tables, cells[0].toInt(), cells[1], cells[2]);
        }
        f.muteCommand = c.mute;
        f.ui.inputAnswers.enqueue(QStringLiteral("1"));
        f.ui.inputAnswers.enqueue(QStringLiteral("3"));

        EXPECT_EQ(CustomersOcitajOdDo(f.app), c.outcome);

        EXPECT_EQ(f.commands(), (QList<int>{125, 125, 125}));
        EXPECT_EQ(rowsOf(f.tables.f_kupci, f_kupci::F_SIFRA_KUPCA, kFields), c.rows);
        EXPECT_EQ(f.ui.progressSteps.last(), (QPair<int, int>{0, 2}));
        // What the table holds is what its file holds.
        Tables reread{f.settings};
        ASSERT_TRUE(reread.OtvoriBazuPodataka(f.folder.path(), f.ui));
        EXPECT_EQ(rowsOf(reread.f_kupci, f_kupci::F_SIFRA_KUPCA, kFields), c.rows);
    }
}

emu::vnt::Customer vntCustomer(const char* ibk, const char* name) {
    emu::vnt::Customer c;
    c.ibk = ibk;
    c.name = name;
    return c;
}

// The VNT device gives its customers from the first on: only *to* is asked,
// and the run ends when the device comes back to the first customer. Rows
// past the device's last customer go, rows above *to* stay; a silent device
// leaves every row.
TEST(CustomersOcitajOdDo, VntAsksOnlyToAndEndsAtTheFirstCustomerAgain) {
    const QStringList local{QStringLiteral("1|Staro|4200000000099"), QStringLiteral("3|Treci|4200000000033"),
                            QStringLiteral("9|Deveti|4200000000090")};
    struct Case {
        const char* what;
        bool silent;  // and so the run fails
        QList<Heard> heard;
        QStringList rows;
    };
    const Case cases[] = {
        {"answered",
         false,
         {{152, QByteArray("F\0", 2)}, {152, "N"}, {152, "N"}},
         {QStringLiteral("1|Prvi|4200000000011"), QStringLiteral("2|Drugi|4200000000022"),
          QStringLiteral("9|Deveti|4200000000090")}},
        {"silent", true, {{152, QByteArray("F\0", 2)}, {152, "N"}, {152, "N"}, {152, "N"}, {152, "N"}}, local},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VntTab f;
        auto state = f.deviceState();
        state.customers = {vntCustomer("4200000000011", "Prvi"), vntCustomer("4200000000022", "Drugi")};
        f.setDeviceState(state);
        for (const QString& row : local) {
            const QStringList cells = row.split(u'|');
            localCustomer(f.db, cells[0].toInt(), cells[1], cells[2]);
        }
        if (c.silent) f.mute(152);
        f.ui.inputAnswers.enqueue(QStringLiteral("5"));

        EXPECT_EQ(CustomersOcitajOdDo(f.app), c.silent ? Outcome::Failed : Outcome::Done);

        EXPECT_EQ(f.ui.eventsOf(QStringLiteral("input")),
                  QStringList{QStringLiteral("Ucitavanje iz kase|Unesi do koje sifre veleprodajnog klijenta|1000")});
        EXPECT_EQ(f.heard, c.heard);
        EXPECT_EQ(rowsOf(f.db.f_kupci, f_kupci::F_SIFRA_KUPCA, kFields), c.rows);
    }
}

// A run that ends at *to* leaves no end mark behind: a later single read of
// its first customer is answered, not taken for the end of a run.
TEST(CustomersOcitajOdDo, VntRunEndingAtToLeavesNoMarkForASingleRead) {
    VntTab f;
    auto state = f.deviceState();
    state.customers = {vntCustomer("4200000000011", "Prvi"), vntCustomer("4200000000022", "Drugi")};
    f.setDeviceState(state);
    f.ui.inputAnswers.enqueue(QStringLiteral("1"));
    ASSERT_EQ(CustomersOcitajOdDo(f.app), Outcome::Done);
    ASSERT_EQ(rowsOf(f.db.f_kupci, f_kupci::F_SIFRA_KUPCA, kFields), QStringList{QStringLiteral("1|Prvi|4200000000011")});

    f.ui.inputAnswers.enqueue(QStringLiteral("4200000000011"));
    EXPECT_EQ(VntCitanjeKupaca(f.app), Outcome::Done);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_TRUE(f.s.AnswerText.startsWith(QStringLiteral("4200000000011"))) << f.s.AnswerText.toStdString();
}

void answerCustomerForm(ScriptedUi& ui, const QString& number, const QString& name, const QString& ibk) {
    ui.formAnswers.enqueue([=](Form& form) {
        form.setField(CustomerForm::ESifra_VPklijenta, number);
        form.setField(CustomerForm::ENazivVPklijenta, name);
        form.setField(CustomerForm::EIBKVPklijenta, ibk);
        return true;
    });
}

// The customer written as number 7 was kept locally as number 5: the
// device's answer replaces the old copy; a deletion the device confirms
// drops it; a read-back that goes unanswered leaves the table as it was.
TEST(CustomersDodajNovog, VntReadBackDecidesAboutTheRowsOfTheIbk) {
    const QString ibk = QStringLiteral("4200000000055");
    struct Case {
        const char* what;
        QString name;
        bool silentRead;
        QStringList rows;
    };
    const Case cases[] = {
        {"written", QStringLiteral("Novi"), false,
         {QStringLiteral("2|Drugi|4200000000022"), QStringLiteral("7|Novi|4200000000055")}},
        {"deleted", QString(), false, {QStringLiteral("2|Drugi|4200000000022")}},
        {"read-back silent", QStringLiteral("Novi"), true,
         {QStringLiteral("2|Drugi|4200000000022"), QStringLiteral("5|Stari|4200000000055")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VntTab f;
        auto state = f.deviceState();
        state.customers = {vntCustomer("4200000000055", "Stari")};
        f.setDeviceState(state);
        localCustomer(f.db, 2, QStringLiteral("Drugi"), QStringLiteral("4200000000022"));
        localCustomer(f.db, 5, QStringLiteral("Stari"), ibk);
        if (c.silentRead) f.mute(152, 'R');
        answerCustomerForm(f.ui, QStringLiteral("7"), c.name, ibk);

        EXPECT_EQ(CustomersDodajNovog(f.app), Outcome::Done);

        EXPECT_EQ(f.heard.size(), 2);
        EXPECT_EQ(f.heard.value(1), (Heard{152, "R" + ibk.toLatin1()}));
        EXPECT_EQ(rowsOf(f.db.f_kupci, f_kupci::F_SIFRA_KUPCA, kFields), c.rows);
    }
}

// The same for FAV, where the read-back asks for the number: a silent
// device keeps the old copy, an answer replaces it.
TEST(CustomersDodajNovog, FavReadBackDecidesAboutTheRowsOfTheIbk) {
    struct Case {
        const char* what;
        int mute;
        QStringList rows;
    };
    const Case cases[] = {
        {"answered", -1, {QStringLiteral("7|Novi|4200000000055")}},
        {"read-back silent", 125, {QStringLiteral("5|Stari|4200000000055")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FavTab f;
        localCustomer(f.tables, 5, QStringLiteral("Stari"), QStringLiteral("4200000000055"));
        f.muteCommand = c.mute;
        answerCustomerForm(f.ui, QStringLiteral("7"), QStringLiteral("Novi"), QStringLiteral("4200000000055"));

        EXPECT_EQ(CustomersDodajNovog(f.app), Outcome::Done);

        EXPECT_EQ(f.commands(), (QList<int>{126, 125}));
        EXPECT_EQ(rowsOf(f.tables.f_kupci, f_kupci::F_SIFRA_KUPCA, kFields), c.rows);
    }
}

}  // namespace
}  // namespace kovra::test
