#pragma once
// Running kovra-cli as a script does: a real process on a program folder made
// by `kovra-cli init`, with kovra-emu on a pseudo-terminal linked as
// ports/com1.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include "integration/emulator/emu_process.h"
#include "shell/settings.h"
#include "support/temp_folder.h"

namespace kovra::test {

struct CliRun {
    int exitCode = -1;
    QStringList lines;  // standard output
    QString errors;
};

// `timeoutMs` is for the runs that take minutes by their prescribed pauses.
inline CliRun runCli(const QString& home, const QStringList& args, int timeoutMs = 60000) {
    QProcess p;
    p.setWorkingDirectory(home);  // as a user in the program folder would
    p.start(QStringLiteral(KOVRA_CLI_PATH), QStringList{QStringLiteral("--home"), home} + args);
    CliRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    r.errors = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A program folder made by `kovra-cli init`, with the device behind port 1.
struct Home {
    TempFolder folder;
    EmuProcess emu;
    Settings settings{folder.path()};

    Home() {
        static int argc = 1;
        static char name[] = "cli_emu_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        const CliRun init = runCli(folder.path(), {QStringLiteral("init")});
        EXPECT_EQ(init.exitCode, 0) << init.errors.toStdString();
        // A loaded machine gets generous time per read.
        set("F_REC_TIMEOUT", "300");
    }
    void set(const char* key, const char* value) {
        EXPECT_TRUE(settings.SettingWrite(QString::fromLatin1(key), QString::fromLatin1(value))) << key;
    }
    void startDevice(const char* family, const QStringList& more = {}) {
        const QString slave = emu.start(QStringList{QStringLiteral("--family"), QString::fromLatin1(family),
                                                    QStringLiteral("--link"), folder.file(QStringLiteral("ports/com1"))} +
                                        more);
        ASSERT_FALSE(slave.isEmpty()) << emu.errors().toStdString();
    }
    CliRun run(const QStringList& args, int timeoutMs = 60000) { return runCli(folder.path(), args, timeoutMs); }
};

// "NAME:PASSWORD" of an account of the technicians' list.
inline QString credentials(const QString& name) {
    QFile f(QStringLiteral(KOVRA_SOURCE_DIR "/docs/service-accounts.md"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QStringList cells = line.split(u'|');
        if (cells.size() > 3 && cells[1].trimmed() == name) return name + u':' + cells[2].trimmed();
    }
    ADD_FAILURE() << "no account " << name.toStdString();
    return {};
}

// The lines that come from the device or the procedures, memo1 aside.
inline QStringList shown(const CliRun& r) {
    QStringList out;
    for (const QString& l : r.lines)
        if (!l.startsWith(QStringLiteral("memo1: "))) out << l;
    return out;
}

}  // namespace kovra::test
