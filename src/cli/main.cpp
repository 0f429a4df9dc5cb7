// kovra-cli: runs menu items and tab buttons by their path, without a window.
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <memory>

#include "cli/cli_command.h"
#include "shell/errors.h"

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        std::fputs(qPrintable(kovra::cliUsage()), stdout);
        return kovra::kExitDone;
    }
    const kovra::CliCommand command = kovra::parseCliCommand(arguments);
    // Only "run" may paint a printed list, and fonts need a GUI application;
    // it draws off screen whatever display the session has, and runs where
    // there is none. The other commands stay plain console programs.
    std::unique_ptr<QCoreApplication> application;
    if (command.command == QStringLiteral("run")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Every step runs under its own guard; this one only keeps an error no
    // step expected from ending the process without a word.
    try {
        return kovra::runCliCommand(command, QCoreApplication::applicationDirPath());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kovra-cli: %s\n", qPrintable(kovra::errorText(e)));
    }
    return kovra::kExitFailed;
}
