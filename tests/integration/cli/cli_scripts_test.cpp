// kovra-cli as other programs drive it: how a run ended in the exit code,
// one program per folder, and lines a JSON reader takes.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QThread>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "integration/cli/cli_run.h"
#include "shell/folder_lock.h"

namespace kovra::test {
namespace {

// Builds the name of the activity log the program writes today, with the date in eight figures,
// year first. The tests that create or read this file count on the run and the test falling on the
// same day.
QString todaysLogName() {
    return QStringLiteral("FISKAL_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".log");
}

// Joins the standard output lines with '|' and adds the error text after " / ", so a failed
// expectation shows the whole run on one line.
QString lines(const CliRun& r) { return r.lines.join(u'|') + QStringLiteral(" / ") + r.errors; }

// Each case runs kovra-cli once on the same folder and device and checks only the exit code. 0 is
// done and 2 is a command line or entry name that is not accepted. 4 is a failed check, 5 a
// cancelled dialog or an empty answer queue, and 6 a refused right.
TEST(CliScripts, ExitCodeTellsHowTheRunEnded) {
    Home h;
    h.startDevice("vnt");
    // The SERVIS1 account is read from the technicians' list. The cases that pass it with --login
    // get past the right check on Komunikacija. The cases without it get 6.
    const QString login = credentials(QStringLiteral("SERVIS1"));
    struct Case {
        const char* what;
        QStringList args;
        int exit;
    };
    // The cases share one folder and run in order. The "failed check" case offers port 0, and the
    // settings check after the loop relies on that refusal.
    const QList<Case> cases = {
        {"done", {QStringLiteral("run"), QStringLiteral("Logovanje/Log Off")}, 0},
        {"unknown entry", {QStringLiteral("run"), QStringLiteral("Sistem/Nema")}, 2},
        {"bad option", {QStringLiteral("--nema"), QStringLiteral("run"), QStringLiteral("Logovanje/Log Off")}, 2},
        {"unknown box", {QStringLiteral("--tick"), QStringLiteral("Panel/Nema"), QStringLiteral("run"),
                         QStringLiteral("Logovanje/Log Off")}, 2},
        {"failed check", {QStringLiteral("--login"), login, QStringLiteral("--answer"), QStringLiteral(R"({"lePort":"0"})"),
                          QStringLiteral("run"), QStringLiteral("Komunikacija")}, 4},
        {"cancelled form", {QStringLiteral("--login"), login, QStringLiteral("--answer"), QStringLiteral("@cancel"),
                            QStringLiteral("run"), QStringLiteral("Komunikacija")}, 5},
        {"no answer left", {QStringLiteral("--login"), login, QStringLiteral("run"), QStringLiteral("Komunikacija")}, 5},
        {"refused right", {QStringLiteral("run"), QStringLiteral("Komunikacija")}, 6},
        {"first that is not done",
         {QStringLiteral("run"), QStringLiteral("Komunikacija"), QStringLiteral("run"), QStringLiteral("Logovanje/Log Off")}, 6},
    };
    for (const Case& c : cases) {
        const CliRun r = h.run(c.args);
        // c.what names the case in the failure message, because all the cases run in one test.
        EXPECT_EQ(r.exitCode, c.exit) << c.what << ": " << lines(r).toStdString();
    }
    // A refused port value leaves the settings as they were.
    EXPECT_EQ(h.settings.SettingRead(QStringLiteral("F_COMPORTNUMBER"), {}), QStringLiteral("1"));
}

// Parses each standard output line as its own JSON document. A line that is not an object fails
// the test but still adds an empty object, so the list keeps one entry per line.
QList<QJsonObject> jsonLines(const CliRun& r) {
    QList<QJsonObject> out;
    for (const QString& line : r.lines) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
        EXPECT_TRUE(doc.isObject()) << line.toStdString() << ": " << error.errorString().toStdString();
        out << doc.object();
    }
    return out;
}

TEST(CliScripts, JsonLinesEachParseAndTheLastGivesTheOutcome) {
    Home h;
    h.startDevice("vnt");
    const CliRun r = h.run({QStringLiteral("--json"), QStringLiteral("run"), QStringLiteral("Logovanje/Log Off")});
    ASSERT_EQ(r.exitCode, 0) << lines(r).toStdString();
    const QList<QJsonObject> objects = jsonLines(r);
    // At least four lines are expected: the memo1 note first, then at least one more line, then
    // the entry line and the outcome line at the end.
    ASSERT_GE(objects.size(), 4);
    EXPECT_EQ(objects.first(), (QJsonObject{{QStringLiteral("kind"), QStringLiteral("memo1")},
                                            {QStringLiteral("text"), QStringLiteral("Saljem funkciju DP_74")}}));
    // The last line carries the outcome and exit code of the whole run. The line before it reports
    // the single entry that was run.
    EXPECT_EQ(objects.last(), (QJsonObject{{QStringLiteral("outcome"), QStringLiteral("done")}, {QStringLiteral("exit"), 0}}));
    EXPECT_EQ(objects[objects.size() - 2],
              (QJsonObject{{QStringLiteral("kind"), QStringLiteral("entry")},
                           {QStringLiteral("path"), QStringLiteral("Logovanje/Log Off")},
                           {QStringLiteral("outcome"), QStringLiteral("done")},
                           {QStringLiteral("exit"), 0}}));

    // Answers are given with their questions; texts are not escaped; several
    // entries stop at the first that is not done unless told to keep going.
    for (const bool keepGoing : {false, true}) {
        // The one "no" answer goes to the confirmation that Isprazni tabele asks. That entry ends
        // cancelled, and both passes exit 5.
        QStringList args{QStringLiteral("--json"), QStringLiteral("--answer"), QStringLiteral("no")};
        if (keepGoing) args << QStringLiteral("--keep-going");
        args << QStringLiteral("--login") << credentials(QStringLiteral("SERVIS1")) << QStringLiteral("run")
             << QStringLiteral("Panel/Isprazni tabele") << QStringLiteral("run") << QStringLiteral("Logovanje/Log Off");
        // The same folder is used in both passes, and the answer queue is rebuilt for each run.
        const CliRun two = h.run(args);
        EXPECT_EQ(two.exitCode, 5) << lines(two).toStdString();
        QList<QJsonObject> confirms, entries;
        for (const QJsonObject& o : jsonLines(two)) {
            // Only confirm and entry lines are kept. Memo and other kinds are ignored here.
            if (o.value(QStringLiteral("kind")) == QStringLiteral("confirm")) confirms << o;
            if (o.value(QStringLiteral("kind")) == QStringLiteral("entry")) entries << o;
        }
        ASSERT_EQ(confirms.size(), 1);
        // The \r\n stays as real characters in the JSON string, unlike the plain output, which
        // escapes them.
        EXPECT_EQ(confirms[0].value(QStringLiteral("text")),
                  QStringLiteral("Jeste li sigurni da zelite obrisate\r\n sve tabele baze podataka!"));
        EXPECT_EQ(confirms[0].value(QStringLiteral("answer")), QStringLiteral("no"));
        QStringList ran;
        for (const QJsonObject& o : entries)
            ran << o.value(QStringLiteral("path")).toString() + u'=' + o.value(QStringLiteral("outcome")).toString();
        // Without --keep-going, Log Off is never run, so there is a single entry line. With it,
        // Log Off runs and is done, yet the exit stays 5 as the cancelled entry gives it.
        const QStringList expected = keepGoing ? QStringList{QStringLiteral("Panel/Isprazni tabele=cancelled"),
                                                             QStringLiteral("Logovanje/Log Off=done")}
                                               : QStringList{QStringLiteral("Panel/Isprazni tabele=cancelled")};
        EXPECT_EQ(ran, expected);
    }
}

// The same entry is run twice on one folder: first without the box, then with Panel/Pisi memo log
// ticked.
TEST(CliScripts, TickedMemoLogShowsTheRequestDumps) {
    Home h;
    h.startDevice("vnt");
    const CliRun plain = h.run({QStringLiteral("run"), QStringLiteral("Logovanje/Log Off")});
    const CliRun ticked = h.run({QStringLiteral("--tick"), QStringLiteral("Panel/Pisi memo log"), QStringLiteral("run"),
                                 QStringLiteral("Logovanje/Log Off")});
    ASSERT_EQ(ticked.exitCode, 0) << lines(ticked).toStdString();
    // Keeps only the memo1 lines, which is the opposite of shown().
    const auto memo1 = [](const CliRun& r) {
        QStringList out;
        for (const QString& l : r.lines)
            if (l.startsWith(QStringLiteral("memo1: "))) out << l;
        return out;
    };
    EXPECT_EQ(memo1(plain), QStringList{QStringLiteral("memo1: Saljem funkciju DP_74")});
    // Ticking adds exactly one line, the request dump, in front of the usual note.
    ASSERT_EQ(memo1(ticked).size(), 2) << lines(ticked).toStdString();
    // The request's dump, then the note of the command sent.
    EXPECT_TRUE(memo1(ticked)[0].startsWith(QStringLiteral("memo1:  01 "))) << memo1(ticked)[0].toStdString();
    EXPECT_EQ(memo1(ticked)[1], QStringLiteral("memo1: Saljem funkciju DP_74"));
}

// With the day's log name taken by a folder the log cannot be written: the
// run says so and goes on instead of aborting.
TEST(CliScripts, UnwritableActivityLogIsShownNotFatal) {
    Home h;
    h.startDevice("vnt");
    // A directory with the log file's name makes opening the log as a file fail, while the rest of
    // the run still works.
    ASSERT_TRUE(QDir(h.folder.path()).mkdir(todaysLogName()));
    const CliRun r = h.run({QStringLiteral("run"), QStringLiteral("Logovanje/Log Off")});
    EXPECT_EQ(r.exitCode, 0) << lines(r).toStdString();
    bool message = false;
    // Any line of the message kind is enough; its text is not checked.
    for (const QString& l : r.lines) message = message || l.startsWith(QStringLiteral("message: "));
    EXPECT_TRUE(message) << lines(r).toStdString();
}

TEST(CliScripts, AHeldFolderIsRefusedBeforeAnythingIsSent) {
    Home h;
    const QString trace = h.folder.file(QStringLiteral("emu-trace.txt"));
    // The emulator's trace records what reaches the device. An empty trace later shows the refused
    // runs sent nothing.
    h.startDevice("vnt", {QStringLiteral("--trace"), trace});

    // The lock is taken by this test process, so the refusal must name this process's pid.
    FolderLock held(h.folder.path());
    ASSERT_EQ(held.take(), FolderLock::Result::Locked);
    // Both a run and an init are refused with exit code 7. The refusal names the holder in the
    // error text, and nothing is printed on standard output.
    for (const QStringList& args : {QStringList{QStringLiteral("run"), QStringLiteral("Logovanje/Log Off")},
                                    QStringList{QStringLiteral("init")}}) {
        const CliRun r = h.run(args);
        EXPECT_EQ(r.exitCode, 7) << lines(r).toStdString();
        EXPECT_TRUE(r.errors.contains(QStringLiteral("(proces %1)").arg(QCoreApplication::applicationPid())))
            << r.errors.toStdString();
        EXPECT_TRUE(r.lines.isEmpty()) << lines(r).toStdString();
    }
    // A short --wait while the lock is still held still ends in 7.
    const CliRun waited = h.run({QStringLiteral("--wait"), QStringLiteral("1"), QStringLiteral("run"),
                                 QStringLiteral("Logovanje/Log Off")});
    EXPECT_EQ(waited.exitCode, 7);
    EXPECT_TRUE(h.folder.read(QStringLiteral("emu-trace.txt")).isEmpty());

    // --wait goes on as soon as the holder lets go.
    QProcess waiting;
    waiting.setWorkingDirectory(h.folder.path());
    // Started directly rather than through runCli, so the test can release the lock while this
    // copy is waiting.
    waiting.start(QStringLiteral(KOVRA_CLI_PATH), {QStringLiteral("--home"), h.folder.path(), QStringLiteral("--wait"),
                                                   QStringLiteral("60"), QStringLiteral("run"),
                                                   QStringLiteral("Logovanje/Log Off")});
    ASSERT_TRUE(waiting.waitForStarted(10000));
    // After half a second the copy must still be running, which shows --wait waits rather than
    // failing at once.
    QThread::msleep(500);
    EXPECT_EQ(waiting.state(), QProcess::Running);
    held.release();
    ASSERT_TRUE(waiting.waitForFinished(30000));
    EXPECT_EQ(waiting.exitCode(), 0) << waiting.readAllStandardError().toStdString();
    // A non-empty trace now shows that the waiting copy went on to talk to the device.
    EXPECT_FALSE(h.folder.read(QStringLiteral("emu-trace.txt")).isEmpty());
}

TEST(CliScripts, TwoCopiesOnOneFolderAndALockLeftByAKilledCopy) {
    Home h;
    // A slow device keeps the first copy at its start-up probe for seconds.
    h.startDevice("vnt", {QStringLiteral("--faults"), QStringLiteral("slow=3000")});
    // Set after the device starts, so the first copy reads slowly but does not give up during the
    // probe.
    h.set("F_REC_TIMEOUT", "1000");
    QProcess first;
    first.setWorkingDirectory(h.folder.path());
    first.start(QStringLiteral(KOVRA_CLI_PATH),
                {QStringLiteral("--home"), h.folder.path(), QStringLiteral("run"), QStringLiteral("Logovanje/Log Off")});
    ASSERT_TRUE(first.waitForStarted(10000));
    const QString lockFile = h.folder.file(FolderLock::fileName());
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(lockFile) && first.state() == QProcess::Running && t.elapsed() < 10000) QThread::msleep(5);
    // If the first copy had already ended, the second run would not meet a held folder.
    ASSERT_EQ(first.state(), QProcess::Running);
    const CliRun second = h.run({QStringLiteral("run"), QStringLiteral("Logovanje/Log Off")});
    EXPECT_EQ(second.exitCode, 7) << lines(second).toStdString();
    // The refusal names the pid of the copy that holds the folder.
    EXPECT_TRUE(second.errors.contains(QStringLiteral("(proces %1)").arg(first.processId())))
        << second.errors.toStdString();
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();

    // A holder killed with SIGKILL leaves its lock file; the next copy takes it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QLockFile lock(lockFile);
        lock.setStaleLockTime(0);
        // tryLock(0) does not wait. If the lock cannot be taken, the child exits with 1 instead,
        // and the WIFSIGNALED check fails.
        if (lock.tryLock(0)) raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(QFile::exists(lockFile));
    const CliRun after = h.run({QStringLiteral("run"), QStringLiteral("Logovanje/Log Off")});
    // Exit 0 shows that a lock file left by a process that no longer exists does not block the
    // next copy.
    EXPECT_EQ(after.exitCode, 0) << lines(after).toStdString();
}

#ifdef KOVRA_SETUP_PATH
// Built only when the window program's path is known. This checks that the window holds the folder
// for as long as it runs.
TEST(CliScripts, TheWindowHoldsItsFolderUntilItIsClosed) {
    Home h;
    h.startDevice("vnt");
    QProcess window;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the window program start without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KOVRA_HOME"), h.folder.path());
    window.setProcessEnvironment(env);
    window.setWorkingDirectory(h.folder.path());
    window.start(QStringLiteral(KOVRA_SETUP_PATH), {});
    ASSERT_TRUE(window.waitForStarted(10000));
    QElapsedTimer t;
    t.start();
    // Waits up to 30 seconds for the window's start line in today's log. By then it is taken to
    // hold the folder.
    while (!h.folder.read(todaysLogName()).contains("Start KovraCash_setup") && t.elapsed() < 30000 &&
           window.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_EQ(window.state(), QProcess::Running);

    const CliRun refused = h.run({QStringLiteral("run"), QStringLiteral("Logovanje/Log Off")});
    EXPECT_EQ(refused.exitCode, 7) << lines(refused).toStdString();
    // The refusal names the window's pid, so the lock belongs to the window and not to an earlier
    // run.
    EXPECT_TRUE(refused.errors.contains(QStringLiteral("(proces %1)").arg(window.processId())))
        << refused.errors.toStdString();

    // terminate asks the window to close. kill is used only if it has not ended within 30 seconds.
    window.terminate();
    if (!window.waitForFinished(30000)) {
        window.kill();
        window.waitForFinished();
    }
    const CliRun after = h.run({QStringLiteral("run"), QStringLiteral("Logovanje/Log Off")});
    // Once the window is gone, the same run succeeds.
    EXPECT_EQ(after.exitCode, 0) << lines(after).toStdString();
}
#endif

}  // namespace
}  // namespace kovra::test
