/*
 * Decides where the program keeps its files and its log. It tries, in turn, a command-line choice,
 * a settings.ini beside the executable, KOVRA_HOME and the XDG per-user data folder. It also seeds
 * a per-user folder the first time it is used.
 */
#include "appcore/program_folder.h"

#include <QDir>
#include <QFile>

#include "appcore/app_context.h"
#include "shell/settings.h"

namespace kovra {

ProgramFolder locateProgramFolder(const QString& executableFolder, const QString& chosen,
                                  const QProcessEnvironment& env, const QString& currentFolder) {
    // An empty currentFolder falls back to the process's working folder, which also anchors a
    // relative chosen name below.
    const QString current = currentFolder.isEmpty() ? QDir::currentPath() : currentFolder;
    ProgramFolder place;
    if (chosen.isEmpty() && QFile::exists(Settings(executableFolder).filePath())) {
        place.kind = ProgramFolder::Kind::Portable;
        place.folder = QDir(executableFolder).absolutePath();
        place.logFolder = current;
        return place;
    }
    const QString named = chosen.isEmpty() ? env.value(QStringLiteral("KOVRA_HOME")) : chosen;
    if (!named.isEmpty()) {
        place.kind = ProgramFolder::Kind::Chosen;
        // A relative name is resolved against the current folder, so "data" started from /tmp
        // becomes /tmp/data.
        place.folder = QDir(current).absoluteFilePath(named);
    } else {
        // A relative XDG_DATA_HOME is not a valid data folder and is
        // ignored, as desktop programs do.
        QString data = env.value(QStringLiteral("XDG_DATA_HOME"));
        if (data.isEmpty() || QDir::isRelativePath(data)) {
            const QString home = env.value(QStringLiteral("HOME"), QDir::homePath());
            data = QDir(home).filePath(QStringLiteral(".local/share"));
        }
        place.kind = ProgramFolder::Kind::PerUser;
        place.folder = QDir(data).filePath(QStringLiteral("kovra-setup"));
    }
    // cleanPath removes "." and ".." parts and doubled separators, so /a/b/../c is kept as /a/c.
    place.folder = QDir::cleanPath(place.folder);
    place.logFolder = place.folder;
    return place;
}

QStringList preparePerUserFolder(const ProgramFolder& place) {
    if (place.kind != ProgramFolder::Kind::PerUser) return {};
    // An existing settings.ini means the folder was seeded before, so nothing is recreated.
    if (QFile::exists(Settings(place.folder).filePath())) return {};
    return initHome(place.folder);
}

}  // namespace kovra
