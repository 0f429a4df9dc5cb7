// kovra-setup: the desktop program. The command line is not read; KOVRA_HOME
// and KOVRA_TAB (below) are.
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <cstdio>
#include <exception>
#include <memory>

#include "appcore/program_folder.h"
#include "gui/main_window.h"
#include "gui/qt_ui.h"
#include "gui/running_copy.h"
#include "gui/shutdown_requests.h"
#include "shell/activity_log.h"
#include "shell/clock.h"
#include "shell/errors.h"
#include "shell/settings.h"
#include "shell/single_instance.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Portable beside the executable, KOVRA_HOME, or the per-user folder.
    const kovra::ProgramFolder place = kovra::locateProgramFolder(QCoreApplication::applicationDirPath());
    const QString folder = place.folder;
    const QString logFolder = place.logFolder;
    if (place.kind == kovra::ProgramFolder::Kind::PerUser) QDir().mkpath(folder);

    kovra::Settings settings(folder);
    kovra::RealClock clock;
    kovra::ActivityLog log(settings, clock, logFolder);
    // The start-up steps show their troubles in plain boxes before any window exists.
    kovra::QtUi startUi;

    kovra::SingleInstance instance(folder);
    if (instance.check(settings, log, startUi) == kovra::SingleInstance::Outcome::SecondCopy) {
        // The user who started the program again meets the window that runs.
        if (kovra::RunningCopyChannel::askToRaise(folder, 2000))
            std::fprintf(stderr, "kovra-setup: the running copy on %s was brought to the front\n",
                         qPrintable(QDir::toNativeSeparators(folder)));
        return 1;
    }

    // A desktop installation's first start: the folder gets the complete
    // settings.ini and the seven empty tables, so the window opens ready.
    try {
        kovra::preparePerUserFolder(place);
    } catch (const std::exception& e) {
        startUi.message(kovra::errorText(e));
    }

    try {
        QApplication::setApplicationName(QStringLiteral("kovra-setup"));
        QApplication::setApplicationVersion(QStringLiteral(KOVRA_VERSION));
    } catch (const std::exception& e) {
        startUi.message(QStringLiteral("greska incijalizacije\r\n") + kovra::errorText(e));
    }

    // Numbers and dates in texts use "." and "," and dd-mm-yyyy whatever the
    // system's regional settings say: our own formatting helpers build them,
    // and every locale-aware widget gets the same fixed conventions.
    try {
        QLocale fixed(QLocale::C);
        fixed.setNumberOptions(QLocale::OmitGroupSeparator);
        QLocale::setDefault(fixed);
    } catch (const std::exception& e) {
        startUi.message(QStringLiteral("Greska postavljanja regionalnog formata \r\n") + kovra::errorText(e));
    }

    try {
        // Not Qt's display name: Qt would append it to every window title
        // and the dialogs' captions would be cut.
        kovra::QtUi::setApplicationTitle(QStringLiteral("KOVRA CASH SETUP"));
    } catch (const std::exception& e) {
        startUi.message(QStringLiteral("Greska postavljanja application title \r\n") + kovra::errorText(e));
    }

    std::unique_ptr<kovra::TF_Sifarnici> window;
    try {
        window = std::make_unique<kovra::TF_Sifarnici>(folder, logFolder);
        log.LogWrite(QStringLiteral("Start KovraCash_Setup"));
    } catch (const std::exception& e) {
        startUi.message(QStringLiteral("Greska kreiranja formi \r\n") + kovra::errorText(e));
    }
    if (!window) return 0;
    // KOVRA_TAB names the tab the window opens on (the demo shows its articles).
    const QString tab = qEnvironmentVariable("KOVRA_TAB");
    if (!tab.isEmpty() && !window->showTab(tab))
        std::fprintf(stderr, "kovra-setup: no tab \"%s\" (KOVRA_TAB)\n", qPrintable(tab));

    // From here on a kill, a hang-up, Ctrl+C or the session's end closes the
    // window as its close box does, so the tables are written and the lock
    // released; before, there is nothing of the user's to lose.
    kovra::ShutdownRequests shutdown(window.get());
    kovra::RunningCopyChannel channel(folder);
    channel.raiseRequested = [w = window.get()] {
        if (w->isMinimized()) w->showNormal();
        w->show();
        w->raise();
        w->activateWindow();
    };
    channel.listen();
    window->show();
    const int code = application.exec();
    window.reset();  // writes the tables that changed
    return code;
}
