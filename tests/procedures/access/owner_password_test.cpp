// The owner-password items: the write with its checks, the read, and the
// guard in front of both.
#include "procedures/access/logon_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

using OwnerPassword = LogonFixture;

QString storedOwnerPassword(const App& app) {
    return trimStoreValue(ReadStore(app, QString::fromLatin1(kOwnerPasswordStore)));
}

TEST_F(OwnerPassword, WriteThenReadRoundTrip) {
    logOnAt(40);
    ui.inputAnswers.enqueue(QStringLiteral("12345"));
    EXPECT_EQ(UpisiKorisnickuLozinku(app), Outcome::Done);
    ASSERT_EQ(ui.eventsOf(QStringLiteral("input")).size(), 1);
    EXPECT_TRUE(ui.eventsOf(QStringLiteral("input"))[0].contains(QStringLiteral("UNOS LOZINKE KORISNIKA ")));
    EXPECT_TRUE(ui.eventsOf(QStringLiteral("input"))[0].contains(QStringLiteral("Unesi lozinku korisnika")));
    EXPECT_TRUE(ui.eventsOf(QStringLiteral("input"))[0].contains(QStringLiteral("54321")));  // the default
    EXPECT_EQ(storedOwnerPassword(app), QStringLiteral("12345"));
    EXPECT_TRUE(ui.memo2Lines.join(QString()).contains(QStringLiteral("Sigurnosne opcije postavljene")));

    ui.messages.clear();
    EXPECT_EQ(OcitajKorisnickuLozinku(app), Outcome::Done);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Lozinka=12345")});

    // The next write proposes what is stored; a cancel keeps it.
    ui.inputAnswers.enqueue(std::nullopt);
    EXPECT_EQ(UpisiKorisnickuLozinku(app), Outcome::Cancelled);
    EXPECT_TRUE(ui.eventsOf(QStringLiteral("input")).last().contains(QStringLiteral("12345")));
    EXPECT_EQ(storedOwnerPassword(app), QStringLiteral("12345"));
}

// Values the store could not give back as typed are refused and the stored
// password stays.
TEST_F(OwnerPassword, RefusedValuesLeaveTheStoredPassword) {
    logOnAt(40);
    ASSERT_TRUE(WriteStore(app, QStringLiteral("start"), QString::fromLatin1(kOwnerPasswordStore)));
    const QByteArray before = folder.read(QString::fromLatin1(kOwnerPasswordStore));
    const QString tooShort = QStringLiteral("Niste unijeli lozinku ili je kraca od 4 karaktera!");
    const struct {
        QString typed, message;
    } cases[] = {
        {QStringLiteral("abc"), tooShort},
        {QString(), tooShort},
        {QStringLiteral("      "), tooShort},
        {QStringLiteral("12345678901234567"), QStringLiteral("Lozinka moze imati najvise 16 karaktera!")},
    };
    for (const auto& c : cases) {
        ui.messages.clear();
        ui.inputAnswers.enqueue(c.typed);
        EXPECT_EQ(UpisiKorisnickuLozinku(app), Outcome::Failed) << c.typed.toStdString();
        EXPECT_EQ(ui.messages, QStringList{c.message}) << c.typed.toStdString();
        EXPECT_EQ(folder.read(QString::fromLatin1(kOwnerPasswordStore)), before) << c.typed.toStdString();
    }
    // Sixteen characters still fit and log the owner on as typed.
    ui.inputAnswers.enqueue(QStringLiteral("1234567890123456"));
    UpisiKorisnickuLozinku(app);
    typeLogon(QStringLiteral("VLASNIK"), QStringLiteral("1234567890123456"));
    EXPECT_EQ(KorisnickiPristup(app), Outcome::Done);
    EXPECT_EQ(s.userLevel, 99);
}

// A damaged owner store is named, and the owner can write a fresh password
// over it.
TEST_F(OwnerPassword, DamagedStoreIsNamedAndCanBeWrittenOver) {
    logOnAt(40);
    folder.write(QString::fromLatin1(kOwnerPasswordStore), "%%%%\r\n");
    OcitajKorisnickuLozinku(app);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("vga1.dat: ")));
    ui.inputAnswers.enqueue(QStringLiteral("novaLozinka"));
    UpisiKorisnickuLozinku(app);
    EXPECT_EQ(storedOwnerPassword(app), QStringLiteral("novaLozinka"));
}

}  // namespace
