#pragma once
// Where the program keeps its files, decided once for the window and for
// kovra-cli.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kovra {

struct ProgramFolder {
    enum class Kind {
        Portable,  // settings.ini lies beside the executable: that folder
        Chosen,    // named by kovra-cli --home or by KOVRA_HOME
        PerUser,   // $XDG_DATA_HOME/kovra-setup (~/.local/share/kovra-setup)
    };
    Kind kind = Kind::Portable;
    QString folder;     // settings.ini, the table files, the stores, ports/
    QString logFolder;  // the daily activity log
};

// The rule, first match wins:
//  1. `chosen`, the folder a command line names (kovra-cli --home);
//  2. a settings.ini beside the executable: a portable installation, the
//     program folder is the executable's folder;
//  3. KOVRA_HOME if set;
//  4. the per-user data folder, $XDG_DATA_HOME/kovra-setup, or
//     $HOME/.local/share/kovra-setup when XDG_DATA_HOME is unset or relative.
// The activity log goes to the current folder in a portable installation (a
// program folder on a stick stays clean when started from elsewhere), and to
// the program folder otherwise: a program started from the desktop menu has
// the user's home as its current folder, where a log would be lost among
// the user's own files.
ProgramFolder locateProgramFolder(const QString& executableFolder, const QString& chosen = {},
                                  const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                                  const QString& currentFolder = {});

// The first start of a per-user installation: creates the folder with the
// complete settings.ini and the seven empty table files when its settings.ini
// is missing; files already there are left alone. A portable or chosen
// folder is never touched (a missing file there is the user's to see).
// Returns the names created; throws kovra::Error when a file cannot be made.
QStringList preparePerUserFolder(const ProgramFolder& place);

}  // namespace kovra
