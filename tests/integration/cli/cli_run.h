#pragma once
// Running kovra-cli as a script does: a real process on a program folder made
// by `kovra-cli init`, with kovra-emu on a pseudo-terminal linked as
// ports/com1.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <functional>

#include "integration/emulator/emu_process.h"
#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "stores/protected_store.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "tables/columns.h"
#include "tables/tables.h"

namespace kovra::test {

struct CliRun {
    int exitCode = -1;
    QStringList lines;  // standard output
    QString errors;
};

// One answer of a live dialog: its fields and the button to press.
inline QString step(const QJsonObject& fields) {
    return QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

// The answers and the entry of "Robe - Atrikli/Import Baze" over a text file
// whose columns SIFRA, NAZIV, BARKOD, GRUPA, PS and CIJENA pair with the six
// article columns; `opening` is the first step's fields (the file kind and
// the options), pressed with "Otvori".
inline QStringList articleImportArgs(QJsonObject opening, const QString& file) {
    opening.insert(QStringLiteral("press"), QStringLiteral("Otvori"));
    QStringList args{QStringLiteral("--answer"), step(opening), QStringLiteral("--answer"), file};
    const QStringList sources{QStringLiteral("SIFRA"), QStringLiteral("NAZIV"), QStringLiteral("BARKOD"),
                              QStringLiteral("GRUPA"), QStringLiteral("PS"),    QStringLiteral("CIJENA")};
    const QStringList targets{f_roba::F_SIFRA_ROBE,  f_roba::F_NAZIV_ROBE,      f_roba::F_BAR_CODE,
                              f_roba::F_SIFRA_GRUPA, f_roba::F_SIFRA_POR_STOPE, f_roba::F_CIJENA_ROBE};
    for (int i = 0; i < 6; ++i)
        args << QStringLiteral("--answer")
             << step({{QStringLiteral("lbIzvorSel"), sources[i]},
                      {QStringLiteral("lbCiljSel"), targets[i]},
                      {QStringLiteral("press"), QStringLiteral("Dodaj")}});
    args << QStringLiteral("--answer") << step({{QStringLiteral("press"), QStringLiteral("Upisi")}})
         << QStringLiteral("run") << QStringLiteral("Robe - Atrikli/Import Baze");
    return args;
}

// The technician's IBSA of the FAV tests, in the program folder's store and
// in the device: write requests carry it.
inline constexpr char kIbsa[] = "1234567890123456";

// `timeoutMs` is for the runs that take minutes by their prescribed pauses;
// an exit code of -1 is a run that did not end within it. `whileRunning`,
// when set, is called about every 10 ms until the run ends.
inline CliRun runCli(const QString& home, const QStringList& args, int timeoutMs = 60000,
                     const std::function<void()>& whileRunning = {}) {
    QProcess p;
    p.setWorkingDirectory(home);  // as a user in the program folder would
    p.start(QStringLiteral(KOVRA_CLI_PATH), QStringList{QStringLiteral("--home"), home} + args);
    CliRun r;
    bool done = false;
    if (!whileRunning) {
        done = p.waitForFinished(timeoutMs);
    } else {
        QElapsedTimer t;
        t.start();
        while (!done && t.elapsed() < timeoutMs) {
            done = p.waitForFinished(10);
            if (!done) whileRunning();
        }
    }
    if (!done) {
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
    // The FAV register of the tests: device type 2, register 1 of version
    // 17, and kIbsa in the program folder's store.
    void useFavRegister() {
        set("F_FISKUREDJ", "2");
        set("F_IDKASA", "1");
        set("F_VERZDRZ", "17");
        Session s;
        ScriptedUi ui;
        RealClock clock;
        ActivityLog log{settings, clock, folder.path()};
        App app{s, ui, clock, settings, log, nullptr, nullptr, folder.path(), nullptr};
        EXPECT_TRUE(WriteIbsaStore(app, QString::fromLatin1(kIbsa)));
    }
    // The program folder's tables, filled by `fill` and saved.
    void seedTables(const std::function<void(Tables&)>& fill) {
        ScriptedUi ui;
        Tables db{settings};
        ASSERT_TRUE(db.OtvoriBazuPodataka(folder.path(), ui));
        fill(db);
        db.closeAll();
    }
    void startDevice(const char* family, const QStringList& more = {}) {
        const QString slave = emu.start(QStringList{QStringLiteral("--family"), QString::fromLatin1(family),
                                                    QStringLiteral("--link"), folder.file(QStringLiteral("ports/com1"))} +
                                        more);
        ASSERT_FALSE(slave.isEmpty()) << emu.errors().toStdString();
    }
    CliRun run(const QStringList& args, int timeoutMs = 60000, const std::function<void()>& whileRunning = {}) {
        return runCli(folder.path(), args, timeoutMs, whileRunning);
    }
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
