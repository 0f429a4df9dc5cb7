// Logon and rights: the account table against the technicians' list, the
// account check, the guard, the service, user and automatic logons and
// Log Off, over a scripted window and a scripted VNT device.
#include <QCoreApplication>
#include <QMap>

#include "access/accounts.h"
#include "procedures/access/logon_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

using Logon = LogonFixture;

using Menus = Session::MenuVisibility;
bool operator==(const Menus& a, const Menus& b) {
    return a.sistem == b.sistem && a.fiskalneFunkcije == b.fiskalneFunkcije && a.sifarnici == b.sifarnici &&
           a.artikli == b.artikli && a.komunikacija == b.komunikacija && a.memoLogEnabled == b.memoLogEnabled;
}
const Menus kHidden{};
const Menus kShop{false, false, true, true, false, false};
const Menus kService{true, true, true, true, true, false};
const Menus kFactory{true, true, true, true, true, true};

// Every documented credential logs on at its documented level, the counts per
// level are those of the account kinds, and the program file holds none of
// the passwords.
TEST_F(Logon, DocumentedAccountsLogOnAtTheirLevelsAndStayOutOfTheBinary) {
    const QList<ServiceAccount> accounts = documentedAccounts();
    ASSERT_EQ(accounts.size(), 99);
    EXPECT_EQ(accountCount(), 99);
    QMap<int, int> perLevel;
    for (const ServiceAccount& a : accounts) {
        ++perLevel[a.level];
        EXPECT_EQ(CheckAccount(app, a.name, a.password), a.level) << a.name.toStdString();
        EXPECT_EQ(s.userLevel, a.level);
    }
    const QMap<int, int> expected{{0, 1}, {10, 4}, {20, 4}, {30, 2}, {32, 1}, {40, 6},
                                  {50, 1}, {79, 78}, {99, 1}, {100, 1}};
    EXPECT_EQ(perLevel, expected);

    // The generated accounts follow the documented pattern.
    for (const ServiceAccount& a : accounts) {
        if (a.kind != QStringLiteral("generated")) continue;
        const int index = a.name.mid(3).toInt();
        EXPECT_EQ(a.name, generatedAccountName(index));
        EXPECT_EQ(a.password, QStringLiteral("K") + QString::number((index * 7919 + 4271) % 90000 + 10000));
    }

    QFile self(QStringLiteral("/proc/self/exe"));
    ASSERT_TRUE(self.open(QIODevice::ReadOnly));
    const QByteArray binary = self.readAll();
    ASSERT_TRUE(binary.contains("SRV"));  // the pattern of the names is there, as it should be
    for (const ServiceAccount& a : accounts)
        EXPECT_FALSE(binary.contains(a.password.toUtf8())) << a.name.toStdString();
}

// The codes of the account check; every check first logs the previous user
// off, and the menus follow the resulting level.
TEST_F(Logon, CheckAccountCodesAndMenus) {
    const ServiceAccount factory = documentedAccount(QStringLiteral("service"), 0);
    const ServiceAccount other = documentedAccount(QStringLiteral("service"), 50);
    struct Case {
        const char* what;
        QString name, password;
        int code, level;
        Menus menus;
    };
    const Case cases[] = {
        {"factory account", factory.name, factory.password, 0, 0, kFactory},
        {"level 40", documentedAccount(QStringLiteral("service"), 40).name,
         documentedAccount(QStringLiteral("service"), 40).password, 40, 40, kService},
        {"empty name", QString(), factory.password, 103, 104, kHidden},
        {"empty password", factory.name, QString(), 103, 104, kHidden},
        {"another account's password", factory.name, other.password, 102, 104, kHidden},
        {"name in other case", factory.name.toLower(), factory.password, 104, 104, kHidden},
        {"unknown name", QStringLiteral("NEKO"), factory.password, 104, 104, kHidden},
        {"owner typed in", documentedAccount(QStringLiteral("owner"), 99).name,
         documentedAccount(QStringLiteral("owner"), 99).password, 99, 99, kShop},
    };
    for (const Case& c : cases) {
        logOnAt(0);  // a failed check must log this user off
        EXPECT_EQ(CheckAccount(app, c.name, c.password), c.code) << c.what;
        EXPECT_EQ(s.userLevel, c.level) << c.what;
        EXPECT_TRUE(s.menus == c.menus) << c.what;
    }
}

// No stored credentials, a level-100 function: the service logon opens once
// and, cancelled, gives way to the refusal under "Nepoznat".
TEST_F(Logon, NobodyAtStartIsAskedOnceThenRefused) {
    EXPECT_EQ(s.refusalMessage, kRefusal);
    cancelLogon();
    EXPECT_FALSE(s.CheckRights(100));
    ASSERT_EQ(ui.eventsOf(QStringLiteral("form")), QStringList{QStringLiteral("TF_Logon")});
    EXPECT_EQ(ui.messages, QStringList{kRefusal});
    EXPECT_EQ(s.userLevel, 104);
}

// The logon opened by the guard carries the service title and empty fields.
TEST_F(Logon, GuardOpensTheServiceLogonThatCanGrantTheLevel) {
    const ServiceAccount a = documentedAccount(QStringLiteral("service"), 30);
    Form shown;
    ui.formAnswers.enqueue([&](Form& f) {
        shown = f;
        f.setField(QStringLiteral("Ime"), QStringLiteral("  ") + a.name + QStringLiteral(" "));
        f.setField(QStringLiteral("Lozinka"), a.password + QStringLiteral(" "));
        return true;
    });
    EXPECT_TRUE(s.CheckRights(79));
    EXPECT_EQ(shown.field(QStringLiteral("Caption")), QStringLiteral("PRIJAVA SERVISERA I PROIZVODJACA"));
    EXPECT_EQ(shown.field(QStringLiteral("Ime")), QString());
    EXPECT_EQ(shown.field(QStringLiteral("Lozinka")), QString());
    EXPECT_EQ(shown.field(QStringLiteral("Auto Login")), QStringLiteral("0"));
    EXPECT_EQ(s.userLevel, 30);
    EXPECT_EQ(s.userName, a.name);
}

// After Log Off, level-100 functions run without a logon, the menus stay
// hidden and the automatic logon is forgotten.
TEST_F(Logon, LogOffLeavesLevel100WithHiddenMenus) {
    logOnAt(0);
    ASSERT_TRUE(WriteStore(app, QStringLiteral("SRV001"), QString::fromLatin1(kAutoLogonNameStore)));
    ASSERT_TRUE(WriteStore(app, QStringLiteral("K14190"), QString::fromLatin1(kAutoLogonPasswordStore)));
    s.autoLoginTicked = true;
    LogOff(app);
    EXPECT_EQ(s.userLevel, 100);
    EXPECT_EQ(s.userName, QStringLiteral("Nepoznat"));
    EXPECT_EQ(s.refusalMessage, kRefusal);
    EXPECT_TRUE(s.menus == kHidden);
    EXPECT_FALSE(s.autoLoginTicked);
    EXPECT_FALSE(folder.exists(QString::fromLatin1(kAutoLogonNameStore)));
    EXPECT_FALSE(folder.exists(QString::fromLatin1(kAutoLogonPasswordStore)));
    EXPECT_TRUE(ui.memo2Lines.isEmpty() || ui.memo2Lines == QStringList{QString()});
    EXPECT_TRUE(s.CheckRights(100));  // no form queued: none may open
    EXPECT_TRUE(ui.eventsOf(QStringLiteral("form")).isEmpty());
}

// A level-79 account may run 79 and 80, but a 40 function asks for a better
// logon once and is refused.
TEST_F(Logon, Level79AccountRunsItsFunctionsButNotLevel40) {
    const ServiceAccount a = documentedAccount(QStringLiteral("generated"), 79);
    typeLogon(a.name, a.password);
    EXPECT_EQ(ServisniPristup(app), Outcome::Done);
    ASSERT_EQ(s.userLevel, 79);
    EXPECT_TRUE(s.menus == kService);
    EXPECT_TRUE(s.CheckRights(79));
    EXPECT_TRUE(s.CheckRights(80));
    cancelLogon();
    EXPECT_FALSE(s.CheckRights(40));
    EXPECT_EQ(ui.eventsOf(QStringLiteral("form")).size(), 2);
    EXPECT_EQ(ui.messages.last(), kRefusal);
    EXPECT_EQ(s.userLevel, 79);  // a cancelled logon changes nothing
}

// The service logon's reports; three failures end the loop with the last
// check's state, even for a user who was logged on before.
TEST_F(Logon, ServiceLogonFailuresAndTheThreeAttempts) {
    const ServiceAccount a = documentedAccount(QStringLiteral("service"), 10);
    logOnAt(0);
    typeLogon(a.name, QStringLiteral("pogresno"));
    typeLogon(QString(), a.password);
    typeLogon(QStringLiteral("NEPOSTOJI"), a.password);
    EXPECT_EQ(ServisniPristup(app), Outcome::Failed);  // no fourth form is queued: none may open
    EXPECT_EQ(ui.messages, (QStringList{QStringLiteral("Serviserska sifra nije ispravna"),
                                        QStringLiteral("Ime i lozinka moraju biti uneseni - pokusaj ponovo "),
                                        QStringLiteral("Nepoznat Serviser - Pozovi proizvodjaca radi registracije")}));
    EXPECT_EQ(s.userLevel, 104);
    EXPECT_TRUE(s.menus == kHidden);
    EXPECT_TRUE(port.written.isEmpty());
}

// A service logon in the VNT family logs on to the device with the IBSA
// number of vga3d.dat; the FAV family sends nothing.
TEST_F(Logon, ServiceLogonSendsTheIbsaLogonInTheVntFamilyOnly) {
    ASSERT_TRUE(WriteIbsaStore(app, kIbsa));
    const ServiceAccount a = documentedAccount(QStringLiteral("service"), 20);
    for (int family : {3, 2}) {
        port.written.clear();
        ui.messages.clear();
        s.DeviceType = family;
        typeLogon(a.name, a.password);
        ServisniPristup(app);
        EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Ime i lozinka verifikovani\r\nServiser uspjesno logovan na sistem")});
        if (family == 3) {
            ASSERT_EQ(commandsSent(), QList<int>{163});
            EXPECT_TRUE(port.written[0].contains(kIbsa.toLatin1()));
        } else {
            EXPECT_TRUE(port.written.isEmpty());
        }
    }
}

// An operator logs on with its number and password from the operator table
// of this register and gets the shop menus; the owner logs on against vga1.dat.
TEST_F(Logon, UserLogonOperatorsAndOwner) {
    ASSERT_TRUE(WriteIbsaStore(app, kIbsa));
    addOperator(db.FID_OPERATERA, 7, QStringLiteral("4321"));
    addOperator(db.FID_OPERATERA + 1, 8, QStringLiteral("1111"));  // another register's operator
    const QString ok = QStringLiteral("Ime i lozinka verifikovani\r\nKorisnik uspjesno logovan na sistem");
    struct Case {
        const char* what;
        QString ownerStore;  // empty: no vga1.dat
        QString name, password;
        int level;
        QStringList messages;
        Menus menus;
    };
    const Case cases[] = {
        {"operator", {}, QStringLiteral("7"), QStringLiteral(" 4321 "), 100, {ok}, kShop},
        {"operator, wrong password", {}, QStringLiteral("7"), QStringLiteral("4322"), 104,
         {QStringLiteral("Nepoznat Korisnik!")}, kHidden},
        {"operator of another register", {}, QStringLiteral("8"), QStringLiteral("1111"), 104,
         {QStringLiteral("Nepoznat Korisnik!")}, kHidden},
        {"owner, any case", QStringLiteral("12345"), QStringLiteral("vlasnik"), QStringLiteral("12345"), 99, {ok},
         kShop},
        {"owner, wrong password", QStringLiteral("12345"), QStringLiteral("VLASNIK"), QStringLiteral("1234"), 104,
         {QStringLiteral("Nepoznat Korisnik!")}, kHidden},
        {"owner before any owner password", {}, QStringLiteral("Vlasnik"), QString(), 99, {ok}, kShop},
    };
    for (const Case& c : cases) {
        QFile::remove(folder.file(QString::fromLatin1(kOwnerPasswordStore)));
        if (!c.ownerStore.isEmpty()) {
            ASSERT_TRUE(WriteStore(app, c.ownerStore, QString::fromLatin1(kOwnerPasswordStore)));
        }
        ui.messages.clear();
        port.written.clear();
        s.userLevel = 104;
        typeLogon(c.name, c.password);
        if (c.level != 100 && c.level != 99) cancelLogon();  // a failure asks again
        KorisnickiPristup(app);
        EXPECT_EQ(s.userLevel, c.level) << c.what;
        EXPECT_EQ(ui.messages, c.messages) << c.what;
        EXPECT_TRUE(s.menus == c.menus) << c.what;
        EXPECT_EQ(commandsSent(), c.level <= 100 ? QList<int>{163} : QList<int>{}) << c.what;
        EXPECT_TRUE(ui.formAnswers.isEmpty()) << c.what;
    }
}

// A name or password that is no number ends the user logon at once.
TEST_F(Logon, UserLogonRefusesNamesThatAreNoOperatorNumbers) {
    logOnAt(40);
    typeLogon(QStringLiteral("Marko"), QStringLiteral("4321"));
    EXPECT_EQ(KorisnickiPristup(app), Outcome::Failed);  // no second form queued
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Neispravna sifra ili lozinka korisnika!")});
    EXPECT_EQ(s.userLevel, 40);
}

// "Auto Login" ticked on the form stores the typed credentials, cleared it
// deletes them; the automatic logon of the next showing uses them.
TEST_F(Logon, AutoLoginBoxStoresAndForgetsTheCredentials) {
    const ServiceAccount a = documentedAccount(QStringLiteral("service"), 32);
    s.DeviceType = 2;
    typeLogon(a.name, a.password, true);
    ServisniPristup(app);
    EXPECT_TRUE(s.autoLoginTicked);
    EXPECT_EQ(trimStoreValue(ReadStore(app, QString::fromLatin1(kAutoLogonNameStore))), a.name);

    Session next;  // the next run of the program
    ScriptedUi nextUi;
    App nextApp{next, nextUi, clock, settings, log, &port, &db, folder.path(), &link};
    next.DeviceType = 2;
    AutoLogon(nextApp);
    EXPECT_TRUE(next.autoLoginTicked);
    EXPECT_EQ(next.userLevel, 32);
    EXPECT_EQ(nextUi.messages, QStringList{QStringLiteral("Ime i lozinka verifikovani\r\nKorisnik uspjesno logovan na sistem")});

    typeLogon(a.name, a.password, false);
    ServisniPristup(app);
    EXPECT_FALSE(s.autoLoginTicked);
    EXPECT_FALSE(folder.exists(QString::fromLatin1(kAutoLogonNameStore)));
    EXPECT_FALSE(folder.exists(QString::fromLatin1(kAutoLogonPasswordStore)));
}

// The automatic logon from vga2.dat and vga4.dat: owner, operator, service
// account, failures and nothing stored.
TEST_F(Logon, AutoLogonFromTheStores) {
    addOperator(db.FID_OPERATERA, 3, QStringLiteral("999"));
    ASSERT_TRUE(WriteStore(app, QStringLiteral("12345"), QString::fromLatin1(kOwnerPasswordStore)));
    ASSERT_TRUE(WriteIbsaStore(app, kIbsa));
    const ServiceAccount service = documentedAccount(QStringLiteral("generated"), 79);
    const QString ok = QStringLiteral("Ime i lozinka verifikovani\r\nKorisnik uspjesno logovan na sistem");
    struct Case {
        const char* what;
        QString name, password;  // empty: the file is missing
        bool ticked;
        int level;
        QStringList messages;
    };
    const Case cases[] = {
        {"owner", QStringLiteral("VLASNIK"), QStringLiteral("12345"), true, 99, {ok}},
        {"owner, stale password", QStringLiteral("VLASNIK"), QStringLiteral("00000"), true, 104,
         {QStringLiteral("Nepoznat Korisnik!")}},
        {"operator", QStringLiteral("3"), QStringLiteral("999"), true, 100, {ok}},
        {"service account", service.name, service.password, true, 79, {ok}},
        {"service account, wrong password", service.name, QStringLiteral("x"), true, 104,
         {QStringLiteral("Korisnicka sifra nije ispravna")}},
        {"password missing", service.name, QString(), false, 50, {}},
        {"nothing stored", QString(), QString(), false, 50, {}},
    };
    for (const Case& c : cases) {
        for (const char* store : {kAutoLogonNameStore, kAutoLogonPasswordStore})
            QFile::remove(folder.file(QString::fromLatin1(store)));
        if (!c.name.isEmpty()) {
            ASSERT_TRUE(WriteStore(app, c.name, QString::fromLatin1(kAutoLogonNameStore)));
        }
        if (!c.password.isEmpty()) {
            ASSERT_TRUE(WriteStore(app, c.password, QString::fromLatin1(kAutoLogonPasswordStore)));
        }
        logOnAt(50);
        s.autoLoginTicked = !c.ticked;
        ui.messages.clear();
        port.written.clear();
        AutoLogon(app);
        EXPECT_EQ(s.autoLoginTicked, c.ticked) << c.what;
        EXPECT_EQ(s.userLevel, c.level) << c.what;
        EXPECT_EQ(ui.messages, c.messages) << c.what;
        EXPECT_EQ(commandsSent(), c.level <= 100 && c.ticked ? QList<int>{163} : QList<int>{}) << c.what;
    }
}

// A damaged store does not stop the showing: it is named in the result memo
// and the automatic logon stays off.
TEST_F(Logon, DamagedAutoLogonStoreIsNamedAndSkipped) {
    folder.write(QString::fromLatin1(kAutoLogonNameStore), "%%%%\r\n");
    ASSERT_TRUE(WriteStore(app, QStringLiteral("x"), QString::fromLatin1(kAutoLogonPasswordStore)));
    AutoLogon(app);
    EXPECT_FALSE(s.autoLoginTicked);
    EXPECT_EQ(s.userLevel, 104);
    EXPECT_TRUE(ui.memo2Lines.join(QString()).contains(QStringLiteral("vga2.dat: ")));
}

}  // namespace
