// The menu registry: every path names one entry per family, and the entries
// that are built reach their procedures.
#include <gtest/gtest.h>

#include <QSet>

#include "access/logon.h"
#include "appcore/menu_registry.h"
#include "shell/forms.h"
#include "tables/tables.h"
#include "unit/link/link_fixture.h"

namespace kovra::test {
namespace {

TEST(MenuRegistry, EachPathOncePerFamilyAndFoundForTheSelectedFamily) {
    const Registry registry = menuRegistry();
    QSet<QString> vnt, fav;
    for (const Entry& e : registry) {
        SCOPED_TRACE(e.path.toStdString());
        EXPECT_FALSE(e.path.isEmpty());
        // Braces matter: after an EXPECT macro a comma would run the insert
        // only when the expectation fails.
        if (e.servesDeviceType(3)) {
            EXPECT_FALSE(vnt.contains(e.path));
            vnt.insert(e.path);
        }
        if (e.servesDeviceType(2)) {
            EXPECT_FALSE(fav.contains(e.path));
            fav.insert(e.path);
        }
    }
    struct Case {
        QString path;
        int deviceType;
        Family family;
        int level;
    };
    const QList<Case> cases = {
        {QStringLiteral("Sifarnici/Citanje poreskih stopa"), 3, Family::Vnt, 101},
        {QStringLiteral("Sifarnici/Citanje poreskih stopa"), 2, Family::Fav, 99},
        {QStringLiteral("Sistem/Upisi korisnicku lozinku"), 3, Family::Vnt, 98},
        {QStringLiteral("Sistem/Ocitaj vlasnicku lozinku"), 2, Family::Fav, 98},
        {QStringLiteral("Sistem/Pomocne funkcije/Citaj parametre"), 3, Family::Vnt, 79},
        {QStringLiteral("Sistem/Upis  da se stampa graficki logo ili ne"), 3, Family::Vnt, 40},
        {QStringLiteral("Artikli/ Upis Artikla"), 2, Family::Fav, 100},
        {QStringLiteral("Fiskalne Funkcije/CITANJE  KUPACA"), 2, Family::Fav, -1},
        {QStringLiteral("Fiskalne Funkcije/CITANJE OPERATIVNE MEM./CITANJE KUPACA"), 3, Family::Vnt, 98},
        {QStringLiteral("Komunikacija"), 2, Family::Both, 98},
        {QStringLiteral("Logovanje/Log Off"), 3, Family::Both, -1},
        {QStringLiteral("Robe - Atrikli/Upisi sve"), 2, Family::Both, 99},
        {QStringLiteral("Oprerateri /Prepravi lozinku"), 3, Family::Vnt, 99},
        {QStringLiteral("VP Klijenti - Kupci/Obrisi sve"), 3, Family::Both, -1},
        {QStringLiteral("Panel/Import "), 3, Family::Both, 98},
        {QStringLiteral("Panel/Export"), 2, Family::Both, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const Entry* e = findEntry(registry, c.path, c.deviceType);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->family, c.family);
        EXPECT_EQ(e->level, c.level);
    }
    // A caption of the other family's menu is found, and says whose it is.
    const Entry* other = findEntry(registry, QStringLiteral("Sistem/Upisi vlasnicku lozinku"), 3);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->servesDeviceType(3));
    EXPECT_EQ(findEntry(registry, QStringLiteral("Sistem/Upisi vlasnicku lozinku "), 2), nullptr);
    // VNT 101 has no FAV counterpart: the password button serves VNT only.
    EXPECT_FALSE(findEntry(registry, QStringLiteral("Oprerateri /Prepravi lozinku"), 2)->servesDeviceType(2));
}

struct TablesFixture : LinkFixture {
    Tables db{settings, &log};
    App full{s, ui, clock, settings, log, &port, &db, folder.path(), &link};
    TablesFixture() {
        createEmptyTableFiles(folder.path());
        db.OtvoriBazuPodataka(folder.path(), ui);
        db.f_por_stope.append();
        db.f_por_stope.setFloat(QStringLiteral("F_SIFRA_POR_STOPE"), 1);
        db.f_por_stope.post();
        db.f_kupci.append();
        db.f_kupci.setFloat(QStringLiteral("F_SIFRA_KUPCA"), 1);
        db.f_kupci.post();
    }
};

TEST(MenuRegistry, BuiltButtonsReachTheTableProcedures) {
    const Registry registry = menuRegistry();
    {
        TablesFixture f;
        f.ui.confirmAnswers.enqueue(true);
        EXPECT_EQ(runEntry(f.full, *findEntry(registry, QStringLiteral("Panel/Isprazni tabele"), 3)), Outcome::Done);
        EXPECT_EQ(f.db.f_por_stope.recordCount(), 0);
        EXPECT_EQ(f.db.f_kupci.recordCount(), 0);
    }
    {
        // Each tab's "Obrisi sve" empties its own table only.
        TablesFixture f;
        EXPECT_EQ(runEntry(f.full, *findEntry(registry, QStringLiteral("VP Klijenti - Kupci/Obrisi sve"), 2)),
                  Outcome::Done);
        EXPECT_EQ(f.db.f_kupci.recordCount(), 0);
        EXPECT_EQ(f.db.f_por_stope.recordCount(), 1);
    }
    {
        TablesFixture f;
        EXPECT_EQ(runEntry(f.full, *findEntry(registry, QStringLiteral("Robe - Atrikli/Prekid upisa"), 3)), Outcome::Done);
        EXPECT_TRUE(f.s.AbortFlag);
    }
}

// The rights level of a row is checked once, by whoever runs it, before the
// procedure: below it the service logon opens (cancelled here) and the
// refusal shows, and nothing of the procedure runs; at exactly its level the
// procedure runs without a logon.
TEST(MenuRegistry, EveryBuiltRowIsGuardedByItsLevelOnce) {
    const Registry registry = menuRegistry();
    int guarded = 0;
    for (const Entry& e : registry) {
        if (!e.built() || e.level < 0) continue;
        ++guarded;
        for (const int deviceType : {3, 2}) {
            if (!e.servesDeviceType(deviceType)) continue;
            SCOPED_TRACE((e.path + u' ' + QString::number(deviceType)).toStdString());
            for (const int userLevel : {104, e.level + 1}) {
                if (userLevel > 104) continue;
                TablesFixture f;
                installRights(f.full);
                f.s.DeviceType = deviceType;
                f.s.userLevel = userLevel;
                f.ui.formAnswers.enqueue([](Form&) { return false; });  // the service logon, cancelled
                EXPECT_EQ(runEntry(f.full, e), Outcome::Refused);
                const QList<ScriptedUi::Event> expected = {{QStringLiteral("form"), LogonForm::Name},
                                                           {QStringLiteral("message"), f.s.refusalMessage}};
                ASSERT_EQ(f.ui.events.size(), expected.size());
                for (qsizetype i = 0; i < expected.size(); ++i) {
                    EXPECT_EQ(f.ui.events[i].kind, expected[i].kind);
                    EXPECT_EQ(f.ui.events[i].text, expected[i].text);
                }
                EXPECT_EQ(f.db.f_por_stope.recordCount(), 1);
                EXPECT_FALSE(f.s.AbortFlag);
            }
            TablesFixture f;
            installRights(f.full);
            f.s.DeviceType = deviceType;
            f.s.userLevel = e.level;
            f.ui.cancelUnanswered = true;
            EXPECT_NE(runEntry(f.full, e), Outcome::Refused);
            EXPECT_FALSE(f.ui.eventsOf(QStringLiteral("form")).contains(LogonForm::Name));
            EXPECT_FALSE(f.ui.messages.contains(f.s.refusalMessage));
        }
    }
    EXPECT_GE(guarded, 6);  // the owner password, Komunikacija, the emptying buttons
}

}  // namespace
}  // namespace kovra::test
