// kovra-setup as a user starts it: a program folder, the device behind
// port 1, the window up on the offscreen platform; then a second start.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "appcore/app_context.h"
#include "integration/app/setup_process.h"
#include "integration/emulator/emu_process.h"
#include "support/temp_folder.h"

namespace kovra::test {
namespace {

TEST(KovraSetup, SecondCopyOnTheSameFolderLeavesOneLogLineAndExitsWithOne) {
    ensureCoreApplication();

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
    const QString logName = kovra::test::logName();
    QElapsedTimer t;
    t.start();
    while (!home.read(logName).contains("Start KovraCash_setup") && t.elapsed() < 30000 &&
           first.state() == QProcess::Running)
        QThread::msleep(100);
    ASSERT_TRUE(home.read(logName).contains("Start KovraCash_setup")) << home.read(logName).toStdString();
    // The running copy's door for a second start is its socket in the folder.
    const QString door = home.file(QStringLiteral(".kovra-setup.socket"));
    while (!QFileInfo::exists(door) && t.elapsed() < 30000) QThread::msleep(50);
    ASSERT_TRUE(QFileInfo::exists(door));

    QProcess second;
    startSetup(second, home.path());
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    // The first copy confirmed that it brought its window to the front.
    // (Qt may add warnings of its own about the environment.)
    const QStringList said = QString::fromLocal8Bit(second.readAllStandardError()).split(u'\n');
    EXPECT_TRUE(said.contains(QStringLiteral("kovra-setup: the running copy on ") +
                              QDir::toNativeSeparators(home.path()) + QStringLiteral(" was brought to the front")))
        << said.join(u'|').toStdString();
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
