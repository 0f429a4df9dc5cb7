/*
 * AppContext builds the clock, settings, log, port, tables, link and session and binds them into
 * the App value the rest of the program receives. The initializers pass members built earlier (the
 * clock and settings to the log, the settings and log to the tables), so the members must be
 * declared in that order. close releases the tables and the port without writing. saveTables
 * writes changed tables, and initHome prepares a program folder with settings.ini from the
 * resources and the empty table files.
 */
#include "appcore/app_context.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <optional>

#include "appcore/menu_registry.h"
#include "fav/fav_answers.h"
#include "shell/errors.h"
#include "shell/ui.h"
#include "vnt/vnt_codelist_answers.h"
#include "vnt/vnt_status_answers.h"

static void initAppcoreResources() { Q_INIT_RESOURCE(appcore); }

namespace kovra {

AppContext::AppContext(const QString& folder, Ui& ui, const QString& logFolder,
                       std::unique_ptr<Clock> clock)
    : clock_(std::move(clock)),
      settings_(folder),
      log_(settings_, *clock_, logFolder),
      port_(folder),
      tables_(settings_, &log_),
      app_{session_, ui, *clock_, settings_, log_, &port_, &tables_, folder, &link_},
      registry_(menuRegistry()) {
    // A read that waits lets the window's messages flow, as Delay does
    // between exchanges: a device that does not answer must not freeze the
    // window for the whole read time-out. The window's guard keeps every
    // control that could start another exchange off meanwhile.
    port_.setWhileWaiting([&ui] { ui.processMessages(); });
    // The parsers go on link_, whose address app_ already holds.
    installVntStatusParsers(link_);
    installVntCodeListParsers(link_);
    installFavParsers(link_);
}

AppContext::~AppContext() = default;

void AppContext::close() {
    tables_.closeAll();
    if (port_.isOpen()) port_.close();
}

void AppContext::saveTables() {
    std::optional<Error> first;
    for (Table* t : tables_.all()) {
        if (!t->active() || t->fileName().isEmpty()) continue;
        // A table is written when it is modified or its file does not exist yet, so a new table
        // always reaches disk.
        if (!t->modified() && QFile::exists(t->fileName())) continue;
        try {
            t->save();
        } catch (const Error& e) {
            // Only the first error is kept; the remaining tables are still written, then that
            // error is thrown.
            if (!first) first = e;
        }
    }
    if (first) throw *first;
}

QByteArray settingsTemplate() {
    initAppcoreResources();
    QFile f(QStringLiteral(":/kovra/settings.ini"));
    // An unreadable resource gives an empty array, which initHome treats as a failure to create
    // the file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QStringList initHome(const QString& folder) {
    QStringList created;
    if (!QDir().mkpath(folder)) throw Error(QStringLiteral("Cannot create folder \"%1\"").arg(folder));
    const QString settingsPath = QDir(folder).filePath(QStringLiteral("settings.ini"));
    // An existing settings.ini is never overwritten. QSaveFile writes only on commit, so a failed
    // write leaves no partial file.
    if (!QFile::exists(settingsPath)) {
        QSaveFile f(settingsPath);
        const QByteArray bytes = settingsTemplate();
        if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(settingsPath, f.errorString()));
        created << QStringLiteral("settings.ini");
    }
    created << createEmptyTableFiles(folder);
    return created;
}

}  // namespace kovra
