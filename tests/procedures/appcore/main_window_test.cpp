// The window's creation sequence, its showings and the family switch, run
// through the scripted window and the scripted port.
#include <gtest/gtest.h>

#include <QFile>

#include "appcore/main_window.h"
#include "fav/fav_answers.h"
#include "stores/protected_store.h"
#include "tables/tables.h"
#include "unit/link/link_fixture.h"
#include "vnt/vnt_codelist_answers.h"
#include "vnt/vnt_status_answers.h"

namespace kovra::test {
namespace {

// Each test, and each table case, builds its own WindowFixture, so nothing written to the
// settings, the port or the scripted UI carries over between them.
struct WindowFixture : LinkFixture {
    Tables db{settings, &log};
    // full is declared after db, so db is already constructed when full is built from its address;
    // the other members come from LinkFixture.
    App full{s, ui, clock, settings, log, &port, &db, folder.path(), &link};
    MainWindowState window;

    WindowFixture() {
        // The VNT status, VNT code-list and FAV parsers are registered on the shared link in the
        // constructor, before any test body calls createMainWindow.
        installVntStatusParsers(link);
        installVntCodeListParsers(link);
        installFavParsers(link);
    }
    void set(const char* key, const QString& value) {
        // A fatal ASSERT inside a helper returns only from set, not from the test; the key is
        // streamed so a failed write names it.
        ASSERT_TRUE(settings.SettingWrite(QString::fromLatin1(key), value)) << key;
    }
    // The default "?" tells a missing key apart from any value the tests write.
    QString setting(const char* key) { return settings.SettingRead(QString::fromLatin1(key), QStringLiteral("?")); }
    // The command number of every request written, for either family.
    QList<int> commandsSent() const {
        QList<int> out;
        for (const QByteArray& f : port.written) {
            // Frames starting with 0xAA carry the command at byte 7, and frames starting with 0x01
            // carry it at byte 3; the size checks skip frames too short to hold that byte, and any
            // other frame is not counted.
            if (f.size() > 7 && uchar(f[0]) == 0xAA) out << uchar(f[7]);
            else if (f.size() > 3 && f[0] == 0x01) out << uchar(f[3]);
        }
        return out;
    }
};

// Each case gives an F_FISKUREDJ value and what must follow from it: the radio item, the menu
// family, whether the FAV address is shown, the requests written and the first memo2 lines.
TEST(CreateMainWindow, FamilyFromSettingsPicksRadioMenuAndProbe) {
    struct Case {
        const char* fiskuredj;
        int radioItem;
        Family menu;
        bool addressShown;
        QList<int> requests;
        QStringList memo2Start;
    };
    const QList<Case> cases = {
        {"3", 0, Family::Vnt, false, {74}, {}},
        {"2", 1, Family::Fav, true, {103},
         {QStringLiteral("Saljem test komandu 103!"),
          QStringLiteral("Nema komunikacije sa kasom,\r\nprovjerite IBFM kao i mod rada kase-Veza sa PC!")}},
        // Neither family: no radio item, the VNT menu, and no transport to probe with.
        {"5", -1, Family::Vnt, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fiskuredj);
        WindowFixture f;
        f.set("F_FISKUREDJ", QString::fromLatin1(c.fiskuredj));
        f.set("F_BROJ_KASE", QStringLiteral("0A1B2C"));
        createMainWindow(f.full, f.window);
        EXPECT_EQ(f.window.tipKaseItem, c.radioItem);
        EXPECT_EQ(f.window.mainMenu, c.menu);
        EXPECT_EQ(f.window.favAddressShown, c.addressShown);
        EXPECT_EQ(f.commandsSent(), c.requests);
        EXPECT_EQ(f.ui.messages, QStringList());
        const QStringList memo2 = f.ui.eventsOf(QStringLiteral("memo2"));
        // Only the first memo2Start.size() lines are compared; value(i) gives an empty string past
        // the end, so a missing line fails the check instead of reading out of range.
        for (int i = 0; i < c.memo2Start.size(); ++i) EXPECT_EQ(memo2.value(i), c.memo2Start[i]);
        EXPECT_EQ(f.s.userName, QStringLiteral("Nepoznat"));
        EXPECT_EQ(f.s.userLevel, 104);
        EXPECT_TRUE(f.s.FirstShow);
        // SeqNo stays 0 exactly when no request was written, as for "5"; a probe leaves it
        // non-zero.
        EXPECT_EQ(f.s.SeqNo == 0, c.requests.isEmpty());
        if (c.addressShown) {
            EXPECT_EQ(f.window.leIBFM, QStringLiteral("0A1B2C"));
            // The six hex digits become three bytes, two digits each: "0A1B2C" gives 0x0A, 0x1B,
            // 0x2C.
            EXPECT_EQ(f.s.FavAddr, QByteArray("\x0A\x1B\x2C", 3));
            // Selecting FAV in code runs the switch, which stores the family.
            EXPECT_EQ(f.setting("F_FISKUREDJ"), QStringLiteral("2"));
            EXPECT_EQ(f.port.settings().baudRate, 57600);
        }
    }
}

TEST(CreateMainWindow, SessionValuesComeFromTheSettings) {
    WindowFixture f;
    f.set("F_REC_TIMEOUT", QStringLiteral("75"));
    f.set("F_PISILOG", QStringLiteral("TRUE"));
    f.set("F_FONT_CHARSET", QStringLiteral("238"));
    createMainWindow(f.full, f.window);
    EXPECT_EQ(f.s.RecTimeout, 75);
    EXPECT_TRUE(f.s.CommLogOn);
    EXPECT_EQ(f.s.FontCharset, 238);
    // FFLine is eighteen 0xFF bytes whatever the settings given here.
    EXPECT_EQ(f.s.FFLine, QByteArray(18, '\xFF'));
    // No trace file named: one per hour in the program folder.
    EXPECT_EQ(f.s.CommLogFile, f.folder.file(QStringLiteral("comm_log_2024030514.log")));

    // A fresh fixture gives each variant its own settings file, so the earlier "TRUE" cannot leak
    // into the lowercase or named cases.
    WindowFixture lower;
    lower.set("F_PISILOG", QStringLiteral("true"));  // only "TRUE" exactly turns the trace on
    createMainWindow(lower.full, lower.window);
    EXPECT_FALSE(lower.s.CommLogOn);

    WindowFixture named;
    named.set("F_COMMLOGFILE", QStringLiteral("/var/log/Kovra/trace.log"));
    createMainWindow(named.full, named.window);
    // The named path is taken as given, with no folder or hour added.
    EXPECT_EQ(named.s.CommLogFile, QStringLiteral("/var/log/Kovra/trace.log"));
}

// A bad FID_ROBA brings exactly one message, yet creation goes on to the same probe as the "3"
// case above.
TEST(CreateMainWindow, RegisterNumberNotANumberIsReportedAndCreationGoesOn) {
    WindowFixture f;
    f.set("FID_ROBA", QStringLiteral("dva"));
    createMainWindow(f.full, f.window);
    ASSERT_EQ(f.ui.messages.size(), 1);
    EXPECT_TRUE(f.ui.messages[0].startsWith(
        QStringLiteral("Greska u podesavanju settings.ini - ik dkase mora biti broj\r\n")));
    EXPECT_EQ(f.commandsSent(), QList<int>{74});
}

TEST(CreateMainWindow, StoredFavAddressThatIsNoAddressIsReportedOnceAndCreationGoesOn) {
    WindowFixture f;
    f.set("F_FISKUREDJ", QStringLiteral("2"));
    f.set("F_BROJ_KASE", QStringLiteral("0012ZZ"));
    f.set("F_IDKASA", QStringLiteral("07"));
    f.set("F_REC_TIMEOUT", QStringLiteral("75"));
    f.set("F_FONT_CHARSET", QStringLiteral("238"));
    createMainWindow(f.full, f.window);
    EXPECT_EQ(f.ui.messages, QStringList{QStringLiteral("Greska u podesavanju settings.ini - F_BROJ_KASE\r\n"
                                                        "'$ZZ' is not a valid integer value")});
    EXPECT_EQ(f.window.leIBFM, QStringLiteral("0012ZZ"));
    EXPECT_EQ(f.window.mainMenu, Family::Fav);
    // Although "00" and "12" are valid pairs, FavAddr stays all zero: one bad pair leaves the
    // whole address unset.
    EXPECT_EQ(f.s.FavAddr, QByteArray(3, '\0'));
    // The steps after the address: frame bytes, time-out, port, font, probe.
    EXPECT_EQ(f.s.IdKasa, 7);
    EXPECT_EQ(f.s.RecTimeout, 75);
    EXPECT_EQ(f.port.settings().baudRate, 57600);
    EXPECT_EQ(f.s.FontCharset, 238);
    EXPECT_EQ(f.commandsSent(), QList<int>{103});
}

// The session is reset to "Nepoznat" at 104 even though it started as "leftover" at 10, so the
// log-off runs before the port step fails.
TEST(CreateMainWindow, PortFailureEndsTheSequenceWithNobodyLoggedOn) {
    WindowFixture f;
    f.port.openFailure = QStringLiteral("Cannot open device COM1");
    f.set("F_FONT_CHARSET", QStringLiteral("204"));
    f.s.userName = QStringLiteral("leftover");
    f.s.userLevel = 10;
    createMainWindow(f.full, f.window);
    EXPECT_EQ(f.ui.messages, QStringList{QStringLiteral("Cannot open device COM1")});
    EXPECT_EQ(f.s.userName, QStringLiteral("Nepoznat"));
    EXPECT_EQ(f.s.userLevel, 104);
    // The rights check is in force all the same.
    ASSERT_TRUE(f.s.checkRights);
    // The queued answer cancels the one logon form that CheckRights opens, so level 98 is refused.
    f.ui.formAnswers.enqueue([](Form&) { return false; });  // the logon is cancelled
    EXPECT_FALSE(f.s.CheckRights(98));
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("form")).size(), 1);
    // The steps after the port stay undone: no font, no probe.
    EXPECT_EQ(f.s.FontCharset, 1);
    EXPECT_TRUE(f.port.written.isEmpty());
}

// The family value is read before the port, so a non-numeric value stops creation before any open:
// one message, zero opens and nothing written.
TEST(CreateMainWindow, FamilyValueNotANumberEndsTheSequence) {
    WindowFixture f;
    f.set("F_FISKUREDJ", QStringLiteral("VNT"));
    createMainWindow(f.full, f.window);
    ASSERT_EQ(f.ui.messages.size(), 1);
    EXPECT_EQ(f.port.opens, 0);
    EXPECT_TRUE(f.port.written.isEmpty());
}

TEST(ShowMainWindow, FirstShowingOpensTablesOnceAndLogsOnce) {
    WindowFixture f;
    // The table files must exist before the first showing, which opens the tables from the program
    // folder.
    createEmptyTableFiles(f.folder.path());
    createMainWindow(f.full, f.window);
    showMainWindow(f.full, f.window);
    EXPECT_TRUE(f.window.tablesOpen);
    EXPECT_TRUE(f.db.databaseOpen);
    EXPECT_FALSE(f.s.FirstShow);
    showMainWindow(f.full, f.window);  // from the tray: no second first showing
    // The count is taken after both showings; the start entry appears once because the first
    // showing clears FirstShow.
    EXPECT_EQ(f.activityLog().count(QStringLiteral("Start KovraCash_setup")), 1);
}

TEST(ShowMainWindow, EveryShowingEndsWithTheAutomaticLogon) {
    WindowFixture f;
    createEmptyTableFiles(f.folder.path());
    createMainWindow(f.full, f.window);
    // A generated service account from the technicians' list (level 79).
    ASSERT_TRUE(WriteStore(f.full, QStringLiteral("SRV001"), QString::fromLatin1(kAutoLogonNameStore)));
    ASSERT_TRUE(WriteStore(f.full, QStringLiteral("K22190"), QString::fromLatin1(kAutoLogonPasswordStore)));
    showMainWindow(f.full, f.window);
    EXPECT_EQ(f.s.userLevel, 79);
    EXPECT_TRUE(f.s.autoLoginTicked);
    // Resetting the level to 104 makes the second check prove a fresh logon rather than a kept
    // level.
    f.s.userLevel = 104;
    showMainWindow(f.full, f.window);  // a later showing logs on again
    EXPECT_EQ(f.s.userLevel, 79);
}

TEST(ShowMainWindow, MissingTableFileLeavesTablesClosedAndFirstShowCleared) {
    WindowFixture f;
    createEmptyTableFiles(f.folder.path());
    QFile::remove(f.folder.file(QStringLiteral("f_roba.cds")));
    // The window is shown without createMainWindow first; the failed open still clears FirstShow.
    showMainWindow(f.full, f.window);
    EXPECT_FALSE(f.window.tablesOpen);
    EXPECT_FALSE(f.s.FirstShow);
    EXPECT_FALSE(f.ui.messages.isEmpty());  // the missing file is named
    // Nothing was written in place of the missing file.
    EXPECT_FALSE(QFile::exists(f.folder.file(QStringLiteral("f_roba.cds"))));
}

// Switching to FAV stores "2", takes the address and register number from the settings and sets
// the port without sending; switching back stores "3", resets the port and writes two requests
// with a 100 ms pause between them.
TEST(FamilySwitch, ToFavAndBackRewritesTheFamilyAndProbesVnt) {
    WindowFixture f;
    ASSERT_TRUE(WriteIbsaStore(f.full, QStringLiteral("1234567890123456")));
    f.set("F_BROJ_KASE", QStringLiteral("112233"));
    f.set("F_IDKASA", QStringLiteral("07"));
    createMainWindow(f.full, f.window);
    // Requests written during creation are counted here, so the later checks see only what the
    // switches send.
    const qsizetype before = f.port.written.size();

    rgTipKaseClick(f.full, f.window, 1);
    EXPECT_EQ(f.setting("F_FISKUREDJ"), QStringLiteral("2"));
    EXPECT_EQ(f.s.DeviceType, 2);
    EXPECT_EQ(f.window.mainMenu, Family::Fav);
    EXPECT_TRUE(f.window.favAddressShown);
    EXPECT_EQ(f.s.FavAddr, QByteArray("\x11\x22\x33", 3));
    EXPECT_EQ(f.s.IdKasa, 7);
    EXPECT_EQ(f.port.settings().baudRate, 57600);
    EXPECT_EQ(f.port.written.size(), before);  // the FAV switch sends nothing

    // A fresh clock drops the waits recorded so far, so any 100 ms pause found below belongs to
    // the switch back to VNT.
    f.clock = FakeClock();
    rgTipKaseClick(f.full, f.window, 0);
    EXPECT_EQ(f.setting("F_FISKUREDJ"), QStringLiteral("3"));
    EXPECT_EQ(f.window.mainMenu, Family::Vnt);
    EXPECT_FALSE(f.window.favAddressShown);
    EXPECT_EQ(f.port.settings().baudRate, 9600);
    EXPECT_EQ(f.commandsSent().mid(int(before)), (QList<int>{74, 163}));
    bool pausedBetween = false;
    // A wait counts only if it lasts 100 ms and is not a processing wait.
    for (const auto& w : f.clock.waits()) pausedBetween = pausedBetween || (!w.processing && w.ms == 100);
    EXPECT_TRUE(pausedBetween);
}

TEST(FamilySwitch, MissingFamilyKeyRefusesAndChangesNothing) {
    WindowFixture f;
    createMainWindow(f.full, f.window);
    QByteArray text = f.folder.read(QStringLiteral("settings.ini"));
    // Both CRLF and LF endings are stripped, whichever one the settings file was written with.
    text.replace("F_FISKUREDJ=3\r\n", "");
    text.replace("F_FISKUREDJ=3\n", "");
    f.folder.write(QStringLiteral("settings.ini"), text);
    const qsizetype before = f.port.written.size();
    const int opens = f.port.opens;

    rgTipKaseClick(f.full, f.window, 1);
    // When the family key is missing, the switch refuses: the session, radio item, menu, port and
    // file all stay as they were.
    EXPECT_EQ(f.ui.messages, QStringList{QStringLiteral("Upis parametra F_FISK_UREDJ nije izvrsen!")});
    EXPECT_EQ(f.s.DeviceType, 3);
    EXPECT_EQ(f.window.tipKaseItem, 0);
    EXPECT_EQ(f.window.mainMenu, Family::Vnt);
    EXPECT_EQ(f.port.written.size(), before);
    EXPECT_EQ(f.port.opens, opens);
    // Comparing the whole file shows that the refused switch did not write the key back.
    EXPECT_EQ(f.folder.read(QStringLiteral("settings.ini")), text);
}

}  // namespace
}  // namespace kovra::test
