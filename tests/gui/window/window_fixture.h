#pragma once
// A program folder made like `kovra-cli init` does, kovra-emu on a pty linked
// as ports/com1, and the main window over it with every box answered.
#include <signal.h>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <csignal>
#include <memory>

#include "appcore/app_context.h"
#include "gui/main_window.h"
#include "gui/qt_ui.h"
#include "integration/emulator/emu_process.h"
#include "shell/settings.h"
#include "support/temp_folder.h"

namespace kovra::test {

struct WindowHome {
    TempFolder folder;
    EmuProcess emu;
    Settings settings{folder.path()};
    std::unique_ptr<TF_Sifarnici> window;
    // The answers the boxes get: confirmations say `yes`, inputs cancel.
    bool yes = true;
    // The entry forms: unset, every form is cancelled.
    QtUi::FormPresenter forms;
    int exitCode = -1;

    WindowHome() {
        initHome(folder.path());
        // A loaded machine gets generous time per read.
        set("F_REC_TIMEOUT", "300");
    }
    ~WindowHome() { window.reset(); }

    void set(const char* key, const char* value) {
        QVERIFY2(settings.SettingWrite(QString::fromLatin1(key), QString::fromLatin1(value)), key);
    }
    QString setting(const char* key) const {
        return settings.SettingRead(QString::fromLatin1(key), QStringLiteral("?"));
    }
    bool startDevice(const char* family) {
        const QString slave =
            emu.start({QStringLiteral("--family"), QString::fromLatin1(family),
                       QStringLiteral("--link"), folder.file(QStringLiteral("ports/com1"))});
        return !slave.isEmpty();
    }
    TF_Sifarnici& open() {
        window = std::make_unique<TF_Sifarnici>(
            folder.path(), folder.path(), std::make_unique<RealClock>(), [this](QtUi& ui) {
                ui.setAutoAnswer([this](QtUi::Box, const QString&) {
                    return QtUi::Answer{yes, std::nullopt};
                });
                ui.setFormPresenter([this](Form& f) { return forms && forms(f); });
            });
        window->setExitHandler([this](int code) { exitCode = code; });
        return *window;
    }
    TF_Sifarnici& openShown() {
        open().show();
        return *window;
    }
    App& app() { return window->context().app(); }
    QtUi& ui() { return window->qtUi(); }

    template <typename T>
    T* find(const QString& name) const {
        return window->findChild<T*>(name);
    }
    // The lines a memo shows now.
    QStringList memo(const char* name) const {
        return find<QPlainTextEdit>(QString::fromLatin1(name))->toPlainText().split(u'\n');
    }
    // The log lines of today's activity log.
    QString log() const {
        QString all;
        for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("FISKAL_*.log")}))
            all += QString::fromLatin1(folder.read(name));
        return all;
    }
};

}  // namespace kovra::test
