// kovra-setup as a user starts it: a program folder, the device behind
// port 1, the window up on the offscreen platform; then a second start.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include "appcore/app_context.h"
#include "integration/emulator/emu_process.h"
#include "support/temp_folder.h"

namespace kovra::test {
namespace {

QProcessEnvironment setupEnvironment(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KOVRA_HOME"), home);
    return env;
}

void startSetup(QProcess& p, const QString& home) {
    p.setProcessEnvironment(setupEnvironment(home));
    p.setWorkingDirectory(home);  // the activity log goes to the current folder
    p.start(QStringLiteral(KOVRA_SETUP_PATH), {});
}

TEST(KovraSetup, SecondCopyOnTheSameFolderLeavesOneLogLineAndExitsWithOne) {
    static int argc = 1;
    static char name[] = "app_start_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);

    TempFolder home;
    initHome(home.path());
    EmuProcess emu;
    ASSERT_FALSE(emu.start({QStringLiteral("--family"), QStringLiteral("vnt"), QStringLiteral("--link"),
                            home.file(QStringLiteral("ports/com1"))})
                     .isEmpty());

    QProcess first;
    startSetup(first, home.path());
    ASSERT_TRUE(first.waitForStarted(10000));
    // The first copy is up once its first showing wrote its log line.
    const QString logName = QStringLiteral("FISKAL_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                            QStringLiteral(".log");
    QElapsedTimer t;
    t.start();
    while (!home.read(logName).contains("Start KovraCash_setup") && t.elapsed() < 30000 &&
           first.state() == QProcess::Running)
        QThread::msleep(100);
    ASSERT_TRUE(home.read(logName).contains("Start KovraCash_setup")) << home.read(logName).toStdString();

    QProcess second;
    startSetup(second, home.path());
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(home.read(logName).count("Pokusaj startanja jos jedne istance programa"), 1);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    if (!first.waitForFinished(10000)) {
        first.kill();
        first.waitForFinished(5000);
    }
}

}  // namespace
}  // namespace kovra::test
