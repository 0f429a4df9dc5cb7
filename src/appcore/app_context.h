#pragma once
#include <QString>
#include <memory>

#include "appcore/main_window.h"
#include "link/link.h"
#include "link/qt_serial_port.h"
#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/registry.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "tables/tables.h"

namespace kovra {

class Ui;

// Everything one window (or one kovra-cli run) works on, built in the order
// the parts need each other: settings, log, the real port, the tables, the
// answer routing of both command sets, and the App over them. The activity
// log goes to `logFolder` (the current folder for the window and kovra-cli).
class AppContext {
public:
    AppContext(const QString& folder, Ui& ui, const QString& logFolder,
               std::unique_ptr<Clock> clock = std::make_unique<RealClock>());
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    App& app() { return app_; }
    MainWindowState& window() { return window_; }
    const Registry& registry() const { return registry_; }

    // The creation sequence of the window, then its showing.
    void create() { createMainWindow(app_, window_); }
    void show() { showMainWindow(app_, window_); }

    // Writes the changed tables, as the data module does when it ends.
    void close();
    // Writes the tables that changed (or whose file went missing) and keeps
    // them open: the window's close, which must not depend on the process
    // living on to its destructors. Every table is tried; the first error is
    // thrown afterwards.
    void saveTables();

private:
    std::unique_ptr<Clock> clock_;
    Session session_;
    Settings settings_;
    ActivityLog log_;
    QtSerialPort port_;
    Tables tables_;
    Link link_;
    App app_;
    MainWindowState window_;
    Registry registry_;
};

// The settings template every new installation starts from: every key with
// its default.
QByteArray settingsTemplate();

// `kovra-cli init`: settings.ini and the seven empty table files in `folder`,
// existing files left alone. Returns the names created; throws kovra::Error.
QStringList initHome(const QString& folder);

}  // namespace kovra
