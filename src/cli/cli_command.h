#pragma once
#include <QString>
#include <QStringList>
#include <cstdio>

namespace kovra {

// A kovra-cli command line, read whole before anything runs.
struct CliCommand {
    QString home;         // empty: KOVRA_HOME, else the program's folder
    QString family;       // "", "vnt" or "fav"
    QString loginName;    // --login NAME:PASSWORD
    QString loginPassword;
    bool login = false;
    QStringList answers;  // every --answer, in order, wherever it stands
    QStringList ticks;    // every --tick PATH: the window's check boxes ticked
    bool keepGoing = false;  // --keep-going: run every entry whatever the one before ended in
    bool json = false;       // --json: every output line one JSON object
    int waitSeconds = 0;     // --wait SECONDS: how long to wait for the folder lock
    bool detectAll = false;    // detect --all: every port, not only up to the first device
    bool detectApply = false;  // detect --apply: store the first device's port, speed and family
    QString command;      // "init", "list", "forms", "run" or "detect"
    QStringList paths;    // the entries of "run", in order
    QString error;        // set when the line is not understood
};

// The process exit codes.
enum CliExit : int {
    kExitDone = 0,
    kExitInitFailed = 1,  // init could not write its files
    kExitNoDevice = 1,    // detect found no device
    kExitUsage = 2,       // bad arguments, an unknown entry or one of the other family
    kExitNotBuilt = 3,
    kExitFailed = 4,
    kExitCancelled = 5,   // also: a dialog asked while no answer was left
    kExitRefused = 6,     // the rights check (or a busy program) turned it away
    kExitLocked = 7,      // another program works on the folder
};

CliCommand parseCliCommand(const QStringList& arguments);  // without the program name

// Runs the command; the result is the process exit code (CliExit). Several
// entries of one "run" stop at the first that does not end done, unless
// keepGoing; the code is then that entry's.
int runCliCommand(const CliCommand& command, const QString& programFolder, std::FILE* out = stdout);

// The usage text.
QString cliUsage();

}  // namespace kovra
