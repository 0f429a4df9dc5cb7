// Where the program keeps its files, and the per-user folder's first start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "appcore/app_context.h"
#include "appcore/program_folder.h"
#include "support/temp_folder.h"

namespace kovra::test {
namespace {

using Kind = ProgramFolder::Kind;

// The cases vary the executable folder, the --home value, KOVRA_HOME and XDG_DATA_HOME, and their
// expectations give the order: --home, then a settings file beside the executable, then
// KOVRA_HOME, then the per-user data folder. A portable folder logs to cwd, while every other kind
// logs into its own folder.
TEST(ProgramFolderRule, FirstMatchWins) {
    TempFolder root;
    const QString portableExe = root.file(QStringLiteral("portable"));
    const QString plainExe = root.file(QStringLiteral("usr/bin"));
    QDir().mkpath(portableExe);
    QDir().mkpath(plainExe);
    // Only portable/ holds a settings file, so plainExe is never taken as portable.
    root.write(QStringLiteral("portable/Settings.INI"), "[SETTINGS]\r\n");  // any letter case
    // cwd is passed in, so a relative --home resolves against it: "given" becomes cwd/given.
    const QString cwd = root.file(QStringLiteral("cwd"));
    struct Case {
        const char* name;
        QString exe;
        QString chosen;
        QString kovraHome;
        QString xdg;
        Kind kind;
        QString folder;
        QString log;
    };
    const QString home = root.file(QStringLiteral("home"));
    const QList<Case> cases = {
        {"portable beats KOVRA_HOME", portableExe, {}, root.file(QStringLiteral("k")), {}, Kind::Portable, portableExe, cwd},
        {"--home beats portable", portableExe, QStringLiteral("given"), {}, {}, Kind::Chosen,
         root.file(QStringLiteral("cwd/given")), root.file(QStringLiteral("cwd/given"))},
        {"KOVRA_HOME", plainExe, {}, root.file(QStringLiteral("k")), {}, Kind::Chosen, root.file(QStringLiteral("k")),
         root.file(QStringLiteral("k"))},
        {"XDG_DATA_HOME", plainExe, {}, {}, root.file(QStringLiteral("data")), Kind::PerUser,
         root.file(QStringLiteral("data/kovra-setup")), root.file(QStringLiteral("data/kovra-setup"))},
        {"no XDG_DATA_HOME", plainExe, {}, {}, {}, Kind::PerUser, home + QStringLiteral("/.local/share/kovra-setup"),
         home + QStringLiteral("/.local/share/kovra-setup")},
        {"relative XDG_DATA_HOME is ignored", plainExe, {}, {}, QStringLiteral("data"), Kind::PerUser,
         home + QStringLiteral("/.local/share/kovra-setup"), home + QStringLiteral("/.local/share/kovra-setup")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty environment with only HOME set, so nothing from the real
        // environment reaches the rule.
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), home);
        if (!c.kovraHome.isEmpty()) env.insert(QStringLiteral("KOVRA_HOME"), c.kovraHome);
        if (!c.xdg.isEmpty()) env.insert(QStringLiteral("XDG_DATA_HOME"), c.xdg);
        const ProgramFolder p = locateProgramFolder(c.exe, c.chosen, env, cwd);
        EXPECT_EQ(p.kind, c.kind);
        // The paths are converted to std::string so gtest can print both of them on a mismatch.
        EXPECT_EQ(p.folder.toStdString(), c.folder.toStdString());
        EXPECT_EQ(p.logFolder.toStdString(), c.log.toStdString());
    }
}

// Lists only regular files, sorted by name, so the comparison does not depend on directory order.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The first start makes the whole folder; later starts, and folders the
// user chose, are left exactly as they are.
TEST(ProgramFolderRule, OnlyAnEmptyPerUserFolderIsInitialised) {
    TempFolder root;
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.file(QStringLiteral("data")));
    // With no --home, no KOVRA_HOME and no settings file in root, the rule falls through to the
    // XDG folder.
    const ProgramFolder perUser = locateProgramFolder(root.path(), {}, env);
    ASSERT_EQ(perUser.kind, Kind::PerUser);

    const QStringList created = preparePerUserFolder(perUser);
    const QStringList all = {QStringLiteral("f_grupe_roba.cds"), QStringLiteral("f_kupci.cds"),
                             QStringLiteral("f_nivelacija.cds"), QStringLiteral("f_objekat.cds"),
                             QStringLiteral("f_operateri.cds"), QStringLiteral("f_por_stope.cds"),
                             QStringLiteral("f_roba.cds"), QStringLiteral("settings.ini")};
    EXPECT_EQ(filesIn(perUser.folder), all);
    // The returned list names the files this call created; its size matching all shows that each
    // of the eight was made here.
    EXPECT_EQ(created.size(), all.size());
    QFile ini(QDir(perUser.folder).filePath(QStringLiteral("settings.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The new settings.ini matches the template byte for byte.
    EXPECT_EQ(ini.readAll(), settingsTemplate());
    ini.close();

    // The user's own settings and a table they removed stay as they are.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[SETTINGS]\r\nF_COMPORTNUMBER=7\r\n");
    ini.close();
    ASSERT_TRUE(QFile::remove(QDir(perUser.folder).filePath(QStringLiteral("f_roba.cds"))));
    // A folder that already holds files gets nothing: an empty list, the user's settings kept and
    // the removed table not restored.
    EXPECT_EQ(preparePerUserFolder(perUser), QStringList());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), QByteArray("[SETTINGS]\r\nF_COMPORTNUMBER=7\r\n"));
    EXPECT_FALSE(filesIn(perUser.folder).contains(QStringLiteral("f_roba.cds")));

    // A chosen folder is not prepared: the call returns nothing and does not even create the
    // folder.
    const ProgramFolder chosen = locateProgramFolder(root.path(), root.file(QStringLiteral("mine")), env);
    EXPECT_EQ(preparePerUserFolder(chosen), QStringList());
    EXPECT_FALSE(QDir(chosen.folder).exists());
}

}  // namespace
}  // namespace kovra::test
