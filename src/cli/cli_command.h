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
    QString command;      // "init", "list", "forms" or "run"
    QStringList paths;    // the entries of "run", in order
    QString error;        // set when the line is not understood
};

CliCommand parseCliCommand(const QStringList& arguments);  // without the program name

// Runs the command; the result is the process exit code: 0 when everything
// ran, 2 for bad arguments or an unknown entry, 3 for an entry that is known
// but not built yet, 1 when init cannot write its files.
int runCliCommand(const CliCommand& command, const QString& programFolder, std::FILE* out = stdout);

}  // namespace kovra
