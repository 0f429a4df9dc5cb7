// The .deb that scripts/package.sh makes: what it holds, its desktop entry,
// and the first start of the installed window on an empty home.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "support/temp_folder.h"

namespace kovra::test {
namespace {

// Outcome of one tool run: code stays -1 when the tool timed out or did not end by a normal exit,
// and out holds its standard output and error merged.
struct Ran {
    int code = -1;
    QString out;
};

// Waits up to ten minutes for the tool; on time-out it kills it and returns code -1 with empty
// output. An empty cwd keeps the test's own working folder.
Ran runTool(const QString& program, const QStringList& args, const QString& cwd = {}) {
    QProcess p;
    if (!cwd.isEmpty()) p.setWorkingDirectory(cwd);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Ran r;
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash yields -1 instead of exitCode(), so a check for 0 never passes on a crashed tool.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAll());
    return r;
}

// Returns the first of the three tools not found on PATH, or empty when all are there; the test is
// skipped, not failed, on a machine without them.
QString missingTool() {
    for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "desktop-file-validate"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return QString::fromLatin1(tool);
    return {};
}

TEST(DebianPackage, InstallsTheProgramsDesktopEntryIconAndManPagesAndStartsOnAnEmptyHome) {
    // Static because QCoreApplication keeps references to argc and argv after the call; it is made
    // only when no instance exists yet in this process.
    static int argc = 1;
    static char name[] = "install_package_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    if (const QString tool = missingTool(); !tool.isEmpty())
        GTEST_SKIP() << tool.toStdString() << " is not installed (dpkg-dev, desktop-file-utils)";

    TempFolder work;
    // cpack builds the DEB into the temporary folder given by -B, using the command and config the
    // build defines as macros.
    const Ran pack = runTool(QStringLiteral(KOVRA_CPACK_COMMAND),
                             {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                              QStringLiteral(KOVRA_CPACK_CONFIG), QStringLiteral("-B"), work.path()});
    ASSERT_EQ(pack.code, 0) << pack.out.toStdString();
    const QStringList debs = QDir(work.path()).entryList({QStringLiteral("kovra-setup_*.deb")}, QDir::Files);
    // Exactly one package must match the pattern, so debs.first() is the one just built.
    ASSERT_EQ(debs.size(), 1) << pack.out.toStdString();
    const QString deb = work.file(debs.first());

    // Prints only the Depends field; each dependency is checked as a substring of that text.
    const Ran info = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
    ASSERT_EQ(info.code, 0) << info.out.toStdString();
    for (const char* dep : {"libqt6widgets6", "libqt6printsupport6", "libsqlite3-0", "qt6-qpa-plugins"})
        EXPECT_TRUE(info.out.contains(QString::fromLatin1(dep))) << dep << " missing from: " << info.out.toStdString();

    const QString root = work.file(QStringLiteral("root"));
    const Ran unpack = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, root});
    ASSERT_EQ(unpack.code, 0) << unpack.out.toStdString();
    for (const char* file :
         {"usr/bin/kovra-setup", "usr/bin/kovra-cli", "usr/bin/kovra-emu", "usr/share/applications/kovra-setup.desktop",
          "usr/share/icons/hicolor/scalable/apps/kovra-setup.svg", "usr/share/man/man1/kovra-cli.1",
          "usr/share/man/man1/kovra-emu.1", "usr/share/doc/kovra-setup/user-guide.md"})
        EXPECT_TRUE(QFile::exists(QDir(root).filePath(QString::fromLatin1(file)))) << file;
    // The service-accounts guide is kept out of the package on purpose and must stay out.
    EXPECT_FALSE(QFile::exists(QDir(root).filePath(QStringLiteral("usr/share/doc/kovra-setup/service-accounts.md"))));

    const QString desktop = QDir(root).filePath(QStringLiteral("usr/share/applications/kovra-setup.desktop"));
    const Ran valid = runTool(QStringLiteral("desktop-file-validate"), {desktop});
    EXPECT_EQ(valid.code, 0) << valid.out.toStdString();
    // The validator can exit with 0 and still print hints; empty output also rules those out.
    EXPECT_TRUE(valid.out.trimmed().isEmpty()) << valid.out.toStdString();

    // The window started as the desktop entry starts it: no KOVRA_HOME, the
    // user's home as current folder, nothing prepared.
    const QString home = work.file(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    QProcess window;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With both variables gone and HOME pointed at the empty folder, the program folder can only
    // come from HOME, which the path below expects.
    env.remove(QStringLiteral("KOVRA_HOME"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("HOME"), home);
    // The offscreen platform lets the window start with no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    window.setProcessEnvironment(env);
    window.setWorkingDirectory(home);
    window.start(QDir(root).filePath(QStringLiteral("usr/bin/kovra-setup")), {});
    ASSERT_TRUE(window.waitForStarted(10000));
    const QString folder = home + QStringLiteral("/.local/share/kovra-setup");
    // The day's log is named by today's date as yyyyMMdd.
    const QString log = QStringLiteral("FISKAL_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                        QStringLiteral(".log");
    QFile logFile(QDir(folder).filePath(log));
    QElapsedTimer t;
    t.start();
    // Polls every 100 ms for up to a minute until the log holds the start line, or stops early
    // when the window exits; a failed open only means the log is not there yet.
    while (t.elapsed() < 60000 && window.state() == QProcess::Running) {
        if (logFile.open(QIODevice::ReadOnly)) {
            const bool started = logFile.readAll().contains("Start KovraCash_Setup");
            logFile.close();
            if (started) break;
        }
        QThread::msleep(100);
    }
    // A window that died at start shows up here, with its merged output in the message.
    EXPECT_EQ(window.state(), QProcess::Running) << window.readAll().toStdString();
    window.terminate();
    // Waiting for the end makes the folder listing below see the state after the window has
    // stopped.
    if (!window.waitForFinished(30000)) {
        window.kill();
        window.waitForFinished();
    }
    // Sorted by name so a failure message lists the files in a stable order.
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const char* f : {"settings.ini", "f_objekat.cds", "f_operateri.cds", "f_por_stope.cds", "f_grupe_roba.cds",
                          "f_roba.cds", "f_kupci.cds", "f_nivelacija.cds"})
        EXPECT_TRUE(files.contains(QString::fromLatin1(f))) << f << " in " << files.join(u' ').toStdString();
    EXPECT_TRUE(files.contains(log)) << "the activity log goes to the program folder";
    // QDir::Files lists only plain files at the top of home, so the .local folder itself does not
    // count.
    EXPECT_EQ(QDir(home).entryList(QDir::Files), QStringList()) << "nothing lands in the user's home itself";
}

}  // namespace
}  // namespace kovra::test
