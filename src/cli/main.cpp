// kovra-cli: runs menu items and tab buttons by their path, without a window.
#include <QCoreApplication>

#include "cli/cli_command.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return kovra::runCliCommand(kovra::parseCliCommand(arguments), QCoreApplication::applicationDirPath());
}
