#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <sys/file.h>

#include "shell/activity_log.h"
#include "shell/clock.h"
#include "shell/settings.h"
#include "shell/single_instance.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

using namespace kovra;
using kovra::test::ScriptedUi;
using kovra::test::TempFolder;
using Outcome = SingleInstance::Outcome;

namespace {

struct InstanceFixture : ::testing::Test {
    TempFolder dir;
    Settings settings{dir.path()};
    FakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0))};
    ActivityLog log{settings, clock, dir.path()};
    ScriptedUi ui;

    QByteArray logText() const { return dir.read(QStringLiteral("FISKAL_20240305.log")); }
};

TEST_F(InstanceFixture, SecondCopyIsTurnedAwayWithOneLogLineUntilTheFirstEnds) {
    dir.write(QStringLiteral("settings.ini"), "F_FISKUREDJ=3\r\n");  // no PROVJERIISTANCU: "DA"
    auto first = std::make_unique<SingleInstance>(dir.path());
    ASSERT_EQ(first->check(settings, log, ui), Outcome::Run);
    EXPECT_TRUE(logText().isEmpty());

    SingleInstance second(dir.path());
    EXPECT_EQ(second.check(settings, log, ui), Outcome::SecondCopy);
    EXPECT_EQ(logText().count("Pokusaj startanja jos jedne istance programa"), 1);
    EXPECT_TRUE(ui.messages.isEmpty());  // no box for the user, only the log line

    first.reset();
    SingleInstance third(dir.path());
    EXPECT_EQ(third.check(settings, log, ui), Outcome::Run);
}

TEST_F(InstanceFixture, OnlyAnExactDaSwitchesTheCheckOn) {
    struct Case {
        const char* line;
        bool checked;
    };
    for (const Case& c : {Case{"PROVJERIISTANCU=DA", true}, Case{"PROVJERIISTANCU=NE", false},
                          Case{"PROVJERIISTANCU=da", false}, Case{"PROVJERIISTANCU=", true},
                          Case{"F_FISKUREDJ=3", true}}) {
        SCOPED_TRACE(c.line);
        dir.write(QStringLiteral("settings.ini"), QByteArray(c.line) + "\r\n");
        SingleInstance first(dir.path());
        ASSERT_EQ(first.check(settings, log, ui), Outcome::Run);
        SingleInstance second(dir.path());
        EXPECT_EQ(second.check(settings, log, ui), c.checked ? Outcome::SecondCopy : Outcome::Run);
    }
}

TEST_F(InstanceFixture, LockOfACopyThatDiedIsRecovered) {
    // A lock file naming a process that no longer runs, as a killed copy leaves it.
    dir.write(QStringLiteral("VAVARIRUDERADI.lock"), "999999\nkovra-setup\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    SingleInstance copy(dir.path());
    EXPECT_EQ(copy.check(settings, log, ui), Outcome::Run);
}

// A lock file that names nobody, as a copy killed between creating the file
// and writing itself into it leaves it (or a power cut before the text
// reached the disk), stops no start; one a taker may still be filling in (a
// fresh one, or one its maker holds locked) is respected.
TEST_F(InstanceFixture, LockFileThatNamesNobodyIsRecoveredUnlessItsMakerIsAtWork) {
    struct Case {
        const char* name;
        QByteArray text;
        int ageSeconds;
        bool makerHoldsIt;
        Outcome outcome;
    };
    for (const Case& c : {Case{"empty, a minute old", "", 60, false, Outcome::Run},
                          Case{"half a line, a minute old", "12", 60, false, Outcome::Run},
                          Case{"empty, just made", "", 0, false, Outcome::SecondCopy},
                          Case{"empty, a minute old, its maker holds it", "", 60, true, Outcome::SecondCopy}}) {
        SCOPED_TRACE(c.name);
        dir.write(QStringLiteral("VAVARIRUDERADI.lock"), c.text);
        QFile lock(dir.file(QStringLiteral("VAVARIRUDERADI.lock")));
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds), QFileDevice::FileModificationTime));
        if (c.makerHoldsIt) ASSERT_EQ(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
        SingleInstance copy(dir.path());
        EXPECT_EQ(copy.check(settings, log, ui), c.outcome);
        lock.close();
    }
}

TEST_F(InstanceFixture, UnusableFolderShowsTheCheckErrorAndRuns) {
    // The lock cannot even be tried where the program folder is a plain file.
    dir.write(QStringLiteral("not-a-folder"), "x");
    SingleInstance copy(QDir(dir.path()).filePath(QStringLiteral("not-a-folder")));
    EXPECT_EQ(copy.check(settings, log, ui), Outcome::CheckFailed);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Greska u provjeri samo jedne istance programa!")});
}

}  // namespace
