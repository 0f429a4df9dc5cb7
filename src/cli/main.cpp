// kovra-cli: runs menu items and tab buttons by their path, without a window.
#include <QCoreApplication>
#include <cstdio>
#include <exception>

#include "cli/cli_command.h"
#include "shell/errors.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        std::fputs(qPrintable(kovra::cliUsage()), stdout);
        return kovra::kExitDone;
    }
    // Every step runs under its own guard; this one only keeps an error no
    // step expected from ending the process without a word.
    try {
        return kovra::runCliCommand(kovra::parseCliCommand(arguments), QCoreApplication::applicationDirPath());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kovra-cli: %s\n", qPrintable(kovra::errorText(e)));
    }
    return kovra::kExitFailed;
}
