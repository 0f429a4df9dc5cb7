// kovra-setup ended by the system instead of the user: a kill, a hang-up or
// Ctrl+C closes it as its close box does. What the program holds in memory
// reaches the disk, the single-instance lock goes, the exit code is 0.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <QFile>
#include <QProcess>
#include <csignal>

#include "appcore/app_context.h"
#include "integration/app/setup_process.h"
#include "integration/emulator/emu_process.h"
#include "support/temp_folder.h"
#include "tables/table_def.h"
#include "tables/table_file.h"

namespace kovra::test {
namespace {

// Waits for the program to finish reading a table file (SQLite closes a file
// it only read): an event on the file itself, so no guess at timings.
class ReadWatch {
public:
    explicit ReadWatch(const QString& path) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_CLOSE_NOWRITE);
    }
    ~ReadWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool wait(const QProcess& reader, int timeoutMs) {
        for (int waited = 0; fd_ >= 0 && waited < timeoutMs && reader.state() == QProcess::Running;
             waited += 100) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) return true;
        }
        return false;
    }

private:
    int fd_ = -1;
};

std::vector<Row> someRates() {
    const TableDef& def = porStopeDef();
    std::vector<Row> rows;
    for (int code : {1, 2}) {
        Row r(size_t(def.fields.size()));
        r[size_t(def.fieldIndex(QStringLiteral("F_ID_KASE")))].num = 1;
        r[size_t(def.fieldIndex(QStringLiteral("F_SIFRA_POR_STOPE")))].num = code;
        r[size_t(def.fieldIndex(QStringLiteral("F_NAZIV_POR_STOPE")))].str =
            QStringLiteral("Stopa %1").arg(code);
        rows.push_back(std::move(r));
    }
    return rows;
}

class KovraSetupStop : public ::testing::TestWithParam<int> {};

TEST_P(KovraSetupStop, ClosesAsTheCloseBoxDoes) {
    const int signalNumber = GetParam();
    ensureCoreApplication();
    TempFolder home;
    initHome(home.path());
    const QString ratesFile = home.file(QStringLiteral("f_por_stope.cds"));
    const std::vector<Row> rates = someRates();
    {
        std::vector<const Row*> pointers;
        for (const Row& r : rates) pointers.push_back(&r);
        saveTableFile(porStopeDef(), pointers, ratesFile);
    }
    EmuProcess emu;
    ASSERT_FALSE(emu.start({QStringLiteral("--family"), QStringLiteral("vnt"),
                            QStringLiteral("--link"), home.file(QStringLiteral("ports/com1"))})
                     .isEmpty());

    // f_nivelacija.cds is the last file the first showing reads.
    ReadWatch lastTableRead(home.file(QStringLiteral("f_nivelacija.cds")));
    QProcess setup;
    // Whatever the test itself was started with (nohup, a shell that ignores
    // Ctrl+C), the program starts with the signals' default actions.
    setup.setChildProcessModifier([] {
        for (int s : {SIGTERM, SIGHUP, SIGINT}) ::signal(s, SIG_DFL);
    });
    startSetup(setup, home.path());
    ASSERT_TRUE(setup.waitForStarted(10000));
    ASSERT_TRUE(lastTableRead.wait(setup, 30000)) << setup.readAllStandardError().toStdString();

    // The tables now live in the program's memory. A file gone from the
    // folder is one the close writes back (a table the user edited is
    // written the same way; nothing outside the window can edit one).
    ASSERT_TRUE(QFile::remove(ratesFile));
    ASSERT_EQ(::kill(pid_t(setup.processId()), signalNumber), 0);

    ASSERT_TRUE(setup.waitForFinished(15000));
    EXPECT_EQ(setup.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(setup.exitCode(), 0);
    ASSERT_TRUE(QFile::exists(ratesFile));
    EXPECT_EQ(loadTableFile(porStopeDef(), ratesFile), rates);
    EXPECT_FALSE(home.exists(QStringLiteral("VAVARIRUDERADI.lock")));
    // The start's two lines, and no line of the close.
    EXPECT_EQ(logMessages(home), (QStringList{QStringLiteral("LOG file created"),
                                              QStringLiteral("Start KovraCash_Setup"),
                                              QStringLiteral("Start KovraCash_setup")}));
}

INSTANTIATE_TEST_SUITE_P(Signals, KovraSetupStop, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGHUP ? "SIGHUP"
                                                                       : "SIGINT");
                         });

}  // namespace
}  // namespace kovra::test
