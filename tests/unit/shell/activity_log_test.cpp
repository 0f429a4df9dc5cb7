/*
 * Tests the daily activity log by comparing the bytes of the day's file with what each test
 * expects. The fixture puts the settings file and the log files in one temporary folder and drives
 * time with a fake clock. The checks cover the header written when a day's file is first opened,
 * the letter that starts each line, the CRLF endings and the code page of the text. Settings are
 * rewritten between writes to show they are read again for each line. A folder taking the file's
 * path shows that a failed write reaches the caller as Error.
 */
#include <gtest/gtest.h>

#include "shell/activity_log.h"
#include "shell/clock.h"
#include "shell/errors.h"
#include "shell/settings.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

using namespace kovra;
using kovra::test::ScriptedUi;
using kovra::test::TempFolder;

namespace {

// Members are built in declaration order: settings and log take dir.path(), and log also takes
// settings and clock, so dir, settings and clock must stay declared above log.
struct LogFixture : ::testing::Test {
    TempFolder dir;
    Settings settings{dir.path()};
    // The clock's starting moment sets both today's file name and the stamp on every line, which
    // stays 14:22:01 until the clock is moved.
    FakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 22, 1))};
    ActivityLog log{settings, clock, dir.path()};
    const QString today = QStringLiteral("FISKAL_20240305.log");

    // Replaces settings.ini in the folder given to Settings, so the next LogWrite sees only the
    // keys written here.
    void settingsFile(const QByteArray& text) { dir.write(QStringLiteral("settings.ini"), text); }
};

// The first write of a day adds a "LOG file created" header stamped with the same moment before
// the message itself; advance(1000) moves the next stamp from 14:22:01 to 14:22:02.
TEST_F(LogFixture, NewDayStartsWithHeaderThenLinesAppend) {
    log.LogWrite(QStringLiteral("Start KovraCash_Setup"));
    clock.advance(1000);
    log.LogWrite(QStringLiteral("Regularano zaustavljanje programa"));
    EXPECT_EQ(dir.read(today),
              QByteArray("R 05-03-2024 14:22:01 : LOG file created : 05-03-2024 14:22:01\r\n"
                         "R 05-03-2024 14:22:01 : Start KovraCash_Setup\r\n"
                         "R 05-03-2024 14:22:02 : Regularano zaustavljanje programa\r\n"));
    // Past midnight a new file begins with its own header.
    clock.set(QDateTime(QDate(2024, 3, 6), QTime(0, 0, 3)));
    log.LogWrite(QStringLiteral("x"));
    // The new day's name comes from the clock's new date, and that file starts again with its own
    // header.
    EXPECT_EQ(dir.read(QStringLiteral("FISKAL_20240306.log")),
              QByteArray("R 06-03-2024 00:00:03 : LOG file created : 06-03-2024 00:00:03\r\n"
                         "R 06-03-2024 00:00:03 : x\r\n"));
}

// With EMULATOR=DA every line, header included, starts with E instead of R.
TEST_F(LogFixture, HeaderCarriesBusinessUnitFieldsOnceTablesAreOpen) {
    settingsFile("EMULATOR=DA\r\n");
    // When headerFields yields a list, each entry becomes its own "LOG file for" line, in list
    // order, between the creation line and the message.
    log.headerFields = [] {
        return std::optional<QStringList>(
            {QStringLiteral("Radnja 1"), QStringLiteral("Firma d.o.o."), QStringLiteral("Ulica 5"),
             QStringLiteral("051 111"), QStringLiteral("4401234560001")});
    };
    log.LogWrite(QStringLiteral("Sigurnosne opcije postavljene"));
    EXPECT_EQ(dir.read(today),
              QByteArray("E 05-03-2024 14:22:01 : LOG file created : 05-03-2024 14:22:01\r\n"
                         "E 05-03-2024 14:22:01 : LOG file for Radnja 1\r\n"
                         "E 05-03-2024 14:22:01 : LOG file for Firma d.o.o.\r\n"
                         "E 05-03-2024 14:22:01 : LOG file for Ulica 5\r\n"
                         "E 05-03-2024 14:22:01 : LOG file for 051 111\r\n"
                         "E 05-03-2024 14:22:01 : LOG file for 4401234560001\r\n"
                         "E 05-03-2024 14:22:01 : Sigurnosne opcije postavljene\r\n"));
}

TEST_F(LogFixture, SwitchAndModeMarkAreReadAtEveryLine) {
    // With PISILOGFILE=NE nothing is written, not even the header, so the day's file is never
    // created.
    settingsFile("PISILOGFILE=NE\r\n");
    log.LogWrite(QStringLiteral("a"));
    EXPECT_FALSE(dir.exists(today));

    settingsFile("PISILOGFILE=ne\r\nEMULATOR=da\r\n");  // both compare case-sensitively
    // Because of the case-sensitive comparison, "ne" still logs and "da" still gives R.
    log.LogWrite(QStringLiteral("b"));
    EXPECT_TRUE(dir.read(today).endsWith("R 05-03-2024 14:22:01 : b\r\n"));

    settingsFile("EMULATOR=DA\r\n");
    log.LogWrite(QStringLiteral("č"));  // national letters in code page 1250
    // The expected line ends in that letter's single code-page byte, not in its UTF-8 form.
    EXPECT_TRUE(dir.read(today).endsWith("E 05-03-2024 14:22:01 : \xe8\r\n"));
}

// ReportError appends the text as an ordinary log line and posts one balloon event, recorded by
// ScriptedUi as title and text joined by '|'.
TEST_F(LogFixture, ReportErrorLogsAndShowsBalloon) {
    ScriptedUi ui;
    log.ReportError(QStringLiteral("Greska comm Komunikacije: Cannot open device COM3"), ui);
    EXPECT_TRUE(dir.read(today).endsWith(
        "R 05-03-2024 14:22:01 : Greska comm Komunikacije: Cannot open device COM3\r\n"));
    EXPECT_EQ(ui.eventsOf(QStringLiteral("balloon")),
              QStringList{QStringLiteral("Greska!!|Greska comm Komunikacije: Cannot open device COM3")});
}

TEST_F(LogFixture, UnwritableFileRaisesToCaller) {
    // A directory under the log file's name makes opening the file for writing fail; the ASSERT
    // confirms this setup worked, so the throw below comes from LogWrite.
    ASSERT_TRUE(QDir(dir.path()).mkdir(today));
    EXPECT_THROW(log.LogWrite(QStringLiteral("x")), Error);
}

}  // namespace
