#include "cli/cli_command.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include "access/logon.h"
#include "appcore/app_context.h"
#include "appcore/entry_forms.h"
#include "appcore/menu_registry.h"
#include "cli/cli_ui.h"
#include "shell/errors.h"
#include "vnt/vnt_requests.h"

namespace kovra {
namespace {

void print(std::FILE* out, const QString& text) {
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

void fail(const QString& text) { std::fprintf(stderr, "kovra-cli: %s\n", qPrintable(text)); }

// "--name value" or "--name=value".
bool takeValue(const QStringList& args, qsizetype& i, const QString& name, QString& value, QString& error) {
    const QString arg = args[i];
    if (arg.startsWith(name + u'=')) {
        value = arg.mid(name.size() + 1);
        return true;
    }
    if (arg != name) return false;
    if (i + 1 >= args.size()) {
        error = name + QStringLiteral(" needs a value");
        return true;
    }
    value = args[++i];
    return true;
}

int list(std::FILE* out) {
    for (const Entry& e : menuRegistry())
        print(out, familyName(e.family) + u'\t' + e.path + u'\t' +
                       (e.level < 0 ? QStringLiteral("-") : QString::number(e.level)) + u'\t' +
                       (e.built() ? QStringLiteral("built") : QStringLiteral("not built")));
    return 0;
}

int forms(std::FILE* out) {
    for (const Form& form : entryForms()) {
        QJsonObject fields;
        for (const auto& f : form.fields) fields.insert(f.first, f.second);
        print(out, form.name + u' ' + QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)));
    }
    return 0;
}

int init(const QString& home, std::FILE* out) {
    try {
        for (const QString& name : initHome(home)) print(out, QStringLiteral("created: ") + name);
    } catch (const Error& e) {
        fail(e.text());
        return 1;
    }
    return 0;
}

// Runs one step the way the window's event loop would: an error it raises is
// shown in the standard box and goes no further.
template <typename F>
void guarded(App& app, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        app.ui.message(errorText(e));
    }
}

// --login: the service logon with the given name and password instead of
// typed ones, through the same account check and with the same messages as
// the dialog; one attempt, since nothing would be typed differently again.
void serviceLogin(App& app, const QString& name, const QString& password) {
    const int code = CheckAccount(app, name.trimmed(), password.trimmed());
    switch (code) {
    case 102: app.ui.message(QStringLiteral("Serviserska sifra nije ispravna")); return;
    case 103: app.ui.message(QStringLiteral("Ime i lozinka moraju biti uneseni - pokusaj ponovo ")); return;
    case 104: app.ui.message(QStringLiteral("Nepoznat Serviser - Pozovi proizvodjaca radi registracije")); return;
    default: break;
    }
    if (code < 99) {
        if (app.s.DeviceType == 3) vnt163IbsaLogon(app);
        app.ui.information(QStringLiteral("Ime i lozinka verifikovani\r\nServiser uspjesno logovan na sistem"));
    }
}

int run(const CliCommand& command, const QString& home, std::FILE* out) {
    const Registry registry = menuRegistry();
    for (const QString& path : command.paths) {
        if (!findEntry(registry, path, 3)) {
            fail(QStringLiteral("no menu item or button \"%1\"").arg(path));
            return 2;
        }
    }

    CliUi ui(command.answers, out);
    AppContext context(home, ui, QDir::currentPath());
    App& app = context.app();
    guarded(app, [&] { context.create(); });
    app.log.LogWrite(QStringLiteral("Start KovraCash_Setup"));
    guarded(app, [&] { context.show(); });
    if (!command.family.isEmpty())
        guarded(app, [&] { rgTipKaseClick(app, context.window(), command.family == QStringLiteral("fav") ? 1 : 0); });
    if (command.login) guarded(app, [&] { serviceLogin(app, command.loginName, command.loginPassword); });

    int result = 0;
    for (const QString& path : command.paths) {
        const Entry* entry = findEntry(context.registry(), path, app.s.DeviceType);
        if (!entry->servesDeviceType(app.s.DeviceType)) {
            fail(QStringLiteral("\"%1\" is in the %2 menu; select that family with --family")
                     .arg(path, familyName(entry->family)));
            result = 2;
            break;
        }
        if (!entry->built()) {
            fail(QStringLiteral("\"%1\" is not built yet").arg(path));
            result = 3;
            break;
        }
        guarded(app, [&] { entry->run(app); });
    }
    guarded(app, [&] { context.close(); });
    return result;
}

}  // namespace

CliCommand parseCliCommand(const QStringList& args) {
    CliCommand c;
    for (qsizetype i = 0; i < args.size() && c.error.isEmpty(); ++i) {
        const QString& arg = args[i];
        QString value;
        if (takeValue(args, i, QStringLiteral("--home"), value, c.error)) {
            c.home = value;
        } else if (takeValue(args, i, QStringLiteral("--family"), value, c.error)) {
            if (c.error.isEmpty() && value != QStringLiteral("vnt") && value != QStringLiteral("fav"))
                c.error = QStringLiteral("--family must be vnt or fav, not \"%1\"").arg(value);
            c.family = value;
        } else if (takeValue(args, i, QStringLiteral("--login"), value, c.error)) {
            const qsizetype colon = value.indexOf(u':');
            if (c.error.isEmpty() && colon < 0) c.error = QStringLiteral("--login needs NAME:PASSWORD");
            c.login = true;
            c.loginName = value.left(colon);
            c.loginPassword = value.mid(colon + 1);
        } else if (takeValue(args, i, QStringLiteral("--answer"), value, c.error)) {
            c.answers << value;
        } else if (arg.startsWith(QStringLiteral("--"))) {
            c.error = QStringLiteral("unknown option %1").arg(arg);
        } else if (c.command.isEmpty() || c.command == QStringLiteral("run")) {
            const bool firstCommand = c.command.isEmpty();
            if (arg == QStringLiteral("run")) {
                c.command = arg;
                if (i + 1 >= args.size()) c.error = QStringLiteral("run needs the path of an entry");
                else c.paths << args[++i];
            } else if (firstCommand &&
                       (arg == QStringLiteral("init") || arg == QStringLiteral("list") || arg == QStringLiteral("forms"))) {
                c.command = arg;
            } else {
                c.error = QStringLiteral("unexpected \"%1\" (commands: init, list, forms, run PATH)").arg(arg);
            }
        } else {
            c.error = QStringLiteral("unexpected \"%1\" after %2").arg(arg, c.command);
        }
    }
    if (c.error.isEmpty() && c.command.isEmpty()) c.error = QStringLiteral("no command (init, list, forms, run PATH)");
    return c;
}

int runCliCommand(const CliCommand& command, const QString& programFolder, std::FILE* out) {
    if (!command.error.isEmpty()) {
        fail(command.error);
        return 2;
    }
    QString home = command.home;
    if (home.isEmpty()) home = qEnvironmentVariable("KOVRA_HOME");
    if (home.isEmpty()) home = programFolder;
    home = QDir(home).absolutePath();

    if (command.command == QStringLiteral("list")) return list(out);
    if (command.command == QStringLiteral("forms")) return forms(out);
    if (command.command == QStringLiteral("init")) return init(home, out);
    return run(command, home, out);
}

}  // namespace kovra
