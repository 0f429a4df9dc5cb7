/*
 * Turns a kovra-cli argument list into a CliCommand and carries it out. parseCliCommand reads the
 * whole line first and stops at the first error. runCliCommand then resolves the program folder,
 * sends list, forms and init to their own helpers, seeds a per-user folder, and runs detect or the
 * run entries. Run and detect --apply take the window's folder lock and build an AppContext whose
 * CliUi answers dialogs from the --answer texts. Each step is wrapped in guarded, so a raised
 * error is shown and the next step still goes. Every path ends in a CliExit code, which --json
 * also reports as a closing outcome object.
 */
#include "cli/cli_command.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "access/accounts.h"
#include "access/logon.h"
#include "appcore/app_context.h"
#include "appcore/device_finding.h"
#include "appcore/menu_registry.h"
#include "appcore/program_folder.h"
#include "cli/cli_ui.h"
#include "fav/fav_answers.h"
#include "link/device_scan.h"
#include "link/fav_link.h"
#include "link/link.h"
#include "shell/clock.h"
#include "shell/errors.h"
#include "shell/folder_lock.h"
#include "shell/forms.h"
#include "shell/settings.h"
#include "shell/settings_keys.h"
#include "vnt/vnt_requests.h"
#include "vnt/vnt_status_answers.h"

namespace kovra {
namespace {

void print(std::FILE* out, const QString& text) {
    // The newline is added before the UTF-8 conversion, so each text lands on out as one whole
    // line of raw bytes with no format string involved.
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

// Errors go to stderr with a fixed prefix, so they stay apart from the lines and JSON objects
// written to out.
void fail(const QString& text) { std::fprintf(stderr, "kovra-cli: %s\n", qPrintable(text)); }

// "--name value" or "--name=value".
bool takeValue(const QStringList& args, qsizetype& i, const QString& name, QString& value, QString& error) {
    const QString arg = args[i];
    // Both forms are accepted: --home=/x yields /x without moving i, while --home /x yields /x and
    // advances i past the value so the caller's loop skips it.
    if (arg.startsWith(name + u'=')) {
        value = arg.mid(name.size() + 1);
        return true;
    }
    if (arg != name) return false;
    // A bare name at the end still returns true with error set, so the option counts as matched
    // and the parse loop stops on the error.
    if (i + 1 >= args.size()) {
        error = name + QStringLiteral(" needs a value");
        return true;
    }
    value = args[++i];
    return true;
}

// Every entry with its family, path, level and whether it is built; the last
// column says whether the logged-on level may run it ("allowed") or the
// rights check would ask for a logon first ("logon needed"). The level is
// that of --login's account, checked as the logon checks it; without
// --login nobody is logged on.
int list(const CliCommand& command, std::FILE* out) {
    // An entry is allowed when its level is at least the user's. With nobody logged on (104), a
    // level-50 entry reads "logon needed", while a level-104 entry or a negative level reads
    // "allowed".
    int userLevel = 104;  // "Nepoznat"
    if (command.login) {
        // Name and password are trimmed as serviceLogin trims them; a wrong pair ends the listing
        // with kExitRefused before any line is printed.
        const AccountMatch m = matchAccount(command.loginName.trimmed(), command.loginPassword.trimmed());
        if (!m.nameKnown || !m.passwordOk) {
            fail(QStringLiteral("--login: unknown name or wrong password"));
            return kExitRefused;
        }
        userLevel = m.level;
    }
    for (const Entry& e : menuRegistry())
        print(out, familyName(e.family) + u'\t' + e.path + u'\t' +
                       (e.level < 0 ? QStringLiteral("-") : QString::number(e.level)) + u'\t' +
                       (e.built() ? QStringLiteral("built") : QStringLiteral("not built")) + u'\t' +
                       (e.level < 0 || e.level >= userLevel ? QStringLiteral("allowed") : QStringLiteral("logon needed")));
    return kExitDone;
}

// Each form as its name and a JSON object of its fields with their texts as
// the form opens; then the window's check boxes a --tick may name.
int forms(std::FILE* out) {
    for (const FormSpec& spec : allFormSpecs()) {
        QJsonObject fields;
        // Each field name maps to the text the field shows when the form opens, and the object is
        // printed compact on the form's own line.
        for (const FormField& f : spec.fields) fields.insert(f.name, f.defaultText);
        print(out, spec.name + u' ' + QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)));
    }
    for (const QString& box : windowBoxes()) print(out, QStringLiteral("box: ") + box);
    return kExitDone;
}

// The folder lock the window takes too: two programs on one folder would
// write each other's table files and share the port. Nothing has been opened
// or sent when it is refused.
int takeFolderLock(FolderLock& lock, const CliCommand& command, const QString& home) {
    // --wait is in seconds while take expects milliseconds, so --wait 5 passes 5000. Locked
    // returns kExitDone (0), which the callers' if-with-initializer reads as go on; any other
    // value becomes their exit code.
    switch (lock.take(command.waitSeconds * 1000)) {
    case FolderLock::Result::Locked: return kExitDone;
    case FolderLock::Result::Held:
        // The holder's process id is named only when the lock reports one above zero; otherwise
        // the text "nepoznat" stands in its place.
        fail(QStringLiteral("nad folderom %1 vec radi drugi program (proces %2)")
                 .arg(QDir::toNativeSeparators(home),
                      lock.holderPid() > 0 ? QString::number(lock.holderPid()) : QStringLiteral("nepoznat")));
        return kExitLocked;
    case FolderLock::Result::Failed: break;
    }
    fail(QStringLiteral("ne mogu zakljucati folder %1 (%2)").arg(QDir::toNativeSeparators(home), FolderLock::fileName()));
    return kExitLocked;
}

int init(const CliCommand& command, const QString& home, std::FILE* out) {
    // The folder is created before the lock is built on it and before initHome writes into it.
    if (!QDir().mkpath(home)) {
        fail(QStringLiteral("cannot create the folder %1").arg(home));
        return kExitInitFailed;
    }
    FolderLock lock(home);
    if (const int refused = takeFolderLock(lock, command, home)) return refused;
    try {
        // Each name initHome reports as created is printed; a file that cannot be made raises
        // Error and ends init with kExitInitFailed.
        for (const QString& name : initHome(home)) print(out, QStringLiteral("created: ") + name);
    } catch (const Error& e) {
        fail(e.text());
        return kExitInitFailed;
    }
    return kExitDone;
}

// Runs one step the way the window's event loop would: an error it raises is
// shown in the standard box and goes no further. False when it raised.
template <typename F>
bool guarded(App& app, F&& step) {
    try {
        // Any std::exception is caught and shown through app.ui.message, so the caller goes on
        // with its next step; the returned boolean is the only trace left.
        step();
        return true;
    } catch (const std::exception& e) {
        app.ui.message(errorText(e));
    }
    return false;
}

// --login: the service logon with the given name and password instead of
// typed ones, through the same account check and with the same messages as
// the dialog; one attempt, since nothing would be typed differently again.
void serviceLogin(App& app, const QString& name, const QString& password) {
    // CheckAccount's code picks the message: 102 to 104 are the dialog's refusals, a code below 99
    // is a successful logon, and other codes show nothing here.
    const int code = CheckAccount(app, name.trimmed(), password.trimmed());
    switch (code) {
    case 102: app.ui.message(QStringLiteral("Serviserska sifra nije ispravna")); return;
    case 103: app.ui.message(QStringLiteral("Ime i lozinka moraju biti uneseni - pokusaj ponovo ")); return;
    case 104: app.ui.message(QStringLiteral("Nepoznat Serviser - Pozovi proizvodjaca radi registracije")); return;
    default: break;
    }
    if (code < 99) {
        // Only the VNT family (DeviceType 3) gets the extra vnt163IbsaLogon before the success
        // message.
        if (app.s.DeviceType == 3) vnt163IbsaLogon(app);
        app.ui.information(QStringLiteral("Ime i lozinka verifikovani\r\nServiser uspjesno logovan na sistem"));
    }
}

// Refused, and any value that matches no case, map to kExitRefused.
int exitCodeOf(Outcome outcome) {
    switch (outcome) {
    case Outcome::Done: return kExitDone;
    case Outcome::Failed: return kExitFailed;
    case Outcome::Cancelled: return kExitCancelled;
    case Outcome::Refused: break;
    }
    return kExitRefused;
}

// This reverses the mapping for JSON reports. Code 1 is shared by kExitInitFailed and
// kExitNoDevice and is not listed, so it reads "error", like kExitUsage.
QString outcomeOfExit(int code) {
    switch (code) {
    case kExitDone: return outcomeName(Outcome::Done);
    case kExitFailed: return outcomeName(Outcome::Failed);
    case kExitCancelled: return outcomeName(Outcome::Cancelled);
    case kExitRefused: return outcomeName(Outcome::Refused);
    case kExitNotBuilt: return QStringLiteral("not built");
    case kExitLocked: return QStringLiteral("locked");
    default: break;
    }
    return QStringLiteral("error");
}

// One entry through the rights check; a dialog that found no answer left
// makes a run that went on as if cancelled count as cancelled.
Outcome runOne(App& app, CliUi& ui, const Entry& entry) {
    // The ran-dry flag is cleared per entry, so an earlier entry's unanswered dialog cannot mark
    // this one cancelled.
    ui.resetRanDry();
    // Failed is the starting value, so an entry whose run throws stays failed after guarded has
    // shown the error.
    Outcome outcome = Outcome::Failed;
    guarded(app, [&] { outcome = runEntry(app, entry); });
    // A run that ended done while a dialog found no --answer left is reported as Cancelled (exit
    // 5).
    if (outcome == Outcome::Done && ui.ranDry()) outcome = Outcome::Cancelled;
    return outcome;
}

int run(const CliCommand& command, const ProgramFolder& place, CliUi& ui) {
    const QString& home = place.folder;
    const Registry registry = menuRegistry();
    for (const QString& path : command.paths) {
        // Every path is checked before the lock is taken or anything opens; this lookup only asks
        // whether the path exists, and the real family is checked per entry below.
        if (!findEntry(registry, path, 3)) {
            fail(QStringLiteral("no menu item or button \"%1\"").arg(path));
            return kExitUsage;
        }
    }

    FolderLock lock(home);
    if (const int refused = takeFolderLock(lock, command, home)) return refused;

    // The context is built on the program folder and on the log folder that locateProgramFolder
    // chose, with ui answering its dialogs.
    AppContext context(home, ui, place.logFolder);
    App& app = context.app();
    // Create, log, show, family choice and logon run in the window's order, each guarded so a
    // failure in one is shown and the next still runs.
    guarded(app, [&] { context.create(); });
    guarded(app, [&] { app.log.LogWrite(QStringLiteral("Start KovraCash_Setup")); });
    guarded(app, [&] { context.show(); });
    if (!command.family.isEmpty())
        guarded(app, [&] { rgTipKaseClick(app, context.window(), command.family == QStringLiteral("fav") ? 1 : 0); });
    if (command.login) guarded(app, [&] { serviceLogin(app, command.loginName, command.loginPassword); });

    int result = kExitDone;
    for (const QString& path : command.paths) {
        // The lookup is repeated with the device type now in force, so a path in both menus
        // resolves to the selected family's row.
        const Entry* entry = findEntry(context.registry(), path, app.s.DeviceType);
        int code = kExitDone;
        // A row of the other family is refused with kExitUsage instead of being run.
        if (!entry->servesDeviceType(app.s.DeviceType)) {
            fail(QStringLiteral("\"%1\" is in the %2 menu; select that family with --family")
                     .arg(path, familyName(entry->family)));
            code = kExitUsage;
        } else if (!entry->built()) {
            fail(QStringLiteral("\"%1\" is not built yet").arg(path));
            code = kExitNotBuilt;
        } else {
            code = exitCodeOf(runOne(app, ui, *entry));
        }
        if (ui.jsonMode())
            ui.json({{QStringLiteral("kind"), QStringLiteral("entry")},
                     {QStringLiteral("path"), path},
                     {QStringLiteral("outcome"), outcomeOfExit(code)},
                     {QStringLiteral("exit"), code}});
        // The first code that is not done is kept. For entries ending done, failed (4) and
        // cancelled (5), --keep-going gives 4; without it the loop stops after the failed entry.
        if (code != kExitDone && result == kExitDone) result = code;
        if (code != kExitDone && !command.keepGoing) break;
    }
    guarded(app, [&] { context.close(); });
    return result;
}

QString findingLine(const PortFinding& p) {
    // Each line starts with the port number, the native path and a state word; an empty port, for
    // example, gives "detect: 1 PATH none".
    QString line = QStringLiteral("detect: ") + QString::number(p.number) + u' ' + QDir::toNativeSeparators(p.path) + u' ';
    switch (p.state) {
    case PortFinding::State::Nothing: return line + QStringLiteral("none");
    case PortFinding::State::Busy: return line + QStringLiteral("busy");
    case PortFinding::State::Found: break;
    }
    line += scanFamilyName(p.family) + u' ' + QString::number(p.baud);
    if (p.family == ScanFamily::Fav)
        line += QStringLiteral(" F_IDKASA=%1 F_VERZDRZ=%2").arg(p.idKasa).arg(p.verzDrz);
    // When the scan read answer lines, they take the place of the VNT status hex at the end of the
    // line.
    if (!p.lines.isEmpty()) return line + u' ' + p.lines.join(QStringLiteral(" | "));
    if (p.family == ScanFamily::Vnt) line += QStringLiteral(" MorlaStatus=$") + p.statusHex;
    return line;
}

// Stores what the comm dialog would for the device found (the step the
// window's comm dialog shares).
int applyFinding(const CliCommand& command, const ProgramFolder& place, const PortFinding& found, std::FILE* out) {
    // A fresh context and CliUi, built on the same --answer texts, carry out the store step.
    CliUi ui(command.answers, out, command.json);
    AppContext context(place.folder, ui, place.logFolder);
    App& app = context.app();
    QStringList failed;
    // A switch whose port cannot be opened raises; guarded shows its text.
    if (!guarded(app, [&] { failed = kovra::applyFinding(app, context.window(), found); })) return kExitFailed;
    // F_FISKUREDJ still counts as a failure for the exit code; only the extra message for it is
    // skipped.
    for (const QString& key : failed) {
        if (key == keys::F_FISKUREDJ) continue;  // the switch showed its own message
        fail(QStringLiteral("%1 could not be stored in settings.ini").arg(key));
    }
    // Any key that could not be stored returns kExitFailed before the context is closed.
    if (!failed.isEmpty()) return kExitFailed;
    guarded(app, [&] { context.close(); });
    return kExitDone;
}

// Scans every port for a device and prints one line per port. Plain detect
// takes no folder lock: a port another program holds is reported busy by
// the port's own lock and never opened. --apply writes settings, so it
// takes the folder lock as run does.
int detect(const CliCommand& command, const ProgramFolder& place, std::FILE* out) {
    const QString& home = place.folder;
    FolderLock lock(home);
    // The lock object exists in both cases, but it is taken only for --apply.
    if (command.detectApply) {
        if (const int refused = takeFolderLock(lock, command, home)) return refused;
    }
    Settings settings(home);
    Link link;
    installVntStatusParsers(link);
    installFavParsers(link);
    RealClock clock;
    DeviceScan scan(home, clock, &link);
    scan.options = scanOptionsFromSettings(settings);
    // Without --all the scan stops at the first device it finds.
    scan.options.stopAtFirst = !command.detectAll;
    const ScanResult result = scan.run();
    for (const PortFinding& p : result.ports) {
        if (!command.json) {
            print(out, findingLine(p));
            continue;
        }
        QJsonObject o{{QStringLiteral("kind"), QStringLiteral("detect")},
                      {QStringLiteral("port"), p.number},
                      {QStringLiteral("path"), QDir::toNativeSeparators(p.path)}};
        switch (p.state) {
        case PortFinding::State::Nothing: o.insert(QStringLiteral("found"), QStringLiteral("none")); break;
        case PortFinding::State::Busy: o.insert(QStringLiteral("found"), QStringLiteral("busy")); break;
        case PortFinding::State::Found:
            o.insert(QStringLiteral("found"), scanFamilyName(p.family));
            o.insert(QStringLiteral("baud"), p.baud);
            if (p.family == ScanFamily::Fav) {
                o.insert(keys::F_IDKASA, p.idKasa);
                o.insert(keys::F_VERZDRZ, p.verzDrz);
            } else {
                o.insert(QStringLiteral("status"), p.statusHex);
            }
            o.insert(QStringLiteral("lines"), QJsonArray::fromStringList(p.lines));
            break;
        }
        // Each port becomes one JSON object, written through a throwaway CliUi in JSON mode.
        CliUi({}, out, true).json(o);
    }
    const PortFinding* found = result.firstFound();
    // No device on any port exits 1 (kExitNoDevice), with or without --apply.
    if (!found) return kExitNoDevice;
    // Only the first device found is applied, even when --all found more.
    if (command.detectApply) return applyFinding(command, place, *found, out);
    return kExitDone;
}

}  // namespace

CliCommand parseCliCommand(const QStringList& args) {
    CliCommand c;
    // The loop stops at the first error, so the arguments after it are never read.
    for (qsizetype i = 0; i < args.size() && c.error.isEmpty(); ++i) {
        const QString& arg = args[i];
        QString value;
        if (takeValue(args, i, QStringLiteral("--home"), value, c.error)) {
            c.home = value;
        } else if (takeValue(args, i, QStringLiteral("--family"), value, c.error)) {
            // The value is kept even when it is wrong, since the error set here already ends the
            // parse.
            if (c.error.isEmpty() && value != QStringLiteral("vnt") && value != QStringLiteral("fav"))
                c.error = QStringLiteral("--family must be vnt or fav, not \"%1\"").arg(value);
            c.family = value;
        } else if (takeValue(args, i, QStringLiteral("--login"), value, c.error)) {
            // The split is at the first colon, so a password may itself hold colons: a:b:c gives
            // name a and password b:c.
            const qsizetype colon = value.indexOf(u':');
            if (c.error.isEmpty() && colon < 0) c.error = QStringLiteral("--login needs NAME:PASSWORD");
            c.login = true;
            c.loginName = value.left(colon);
            c.loginPassword = value.mid(colon + 1);
        } else if (takeValue(args, i, QStringLiteral("--answer"), value, c.error)) {
            c.answers << value;
        } else if (takeValue(args, i, QStringLiteral("--tick"), value, c.error)) {
            if (c.error.isEmpty() && !windowBoxes().contains(value))
                c.error = QStringLiteral("--tick: no check box \"%1\" (kovra-cli forms lists them)").arg(value);
            c.ticks << value;
        } else if (takeValue(args, i, QStringLiteral("--wait"), value, c.error)) {
            bool ok = false;
            c.waitSeconds = value.toInt(&ok);
            // The count must be a whole number from 0 to 86400, which is one day.
            if (c.error.isEmpty() && (!ok || c.waitSeconds < 0 || c.waitSeconds > 24 * 3600))
                c.error = QStringLiteral("--wait needs a number of seconds, not \"%1\"").arg(value);
        } else if (arg == QStringLiteral("--keep-going")) {
            c.keepGoing = true;
        } else if (c.command == QStringLiteral("detect") && arg == QStringLiteral("--all")) {
            c.detectAll = true;
        } else if (c.command == QStringLiteral("detect") && arg == QStringLiteral("--apply")) {
            c.detectApply = true;
        } else if (arg == QStringLiteral("--json")) {
            c.json = true;
        } else if (arg.startsWith(QStringLiteral("--"))) {
            c.error = QStringLiteral("unknown option %1").arg(arg);
        } else if (c.command.isEmpty() || c.command == QStringLiteral("run")) {
            const bool firstCommand = c.command.isEmpty();
            if (arg == QStringLiteral("run")) {
                c.command = arg;
                if (i + 1 >= args.size()) c.error = QStringLiteral("run needs the path of an entry");
                else c.paths << args[++i];
            } else if (firstCommand &&
                       (arg == QStringLiteral("init") || arg == QStringLiteral("list") || arg == QStringLiteral("forms") ||
                        arg == QStringLiteral("detect"))) {
                c.command = arg;
            } else {
                c.error = QStringLiteral("unexpected \"%1\" (commands: init, list, forms, run PATH, detect)").arg(arg);
            }
        } else {
            // Any further word after init, list, forms or detect is rejected.
            c.error = QStringLiteral("unexpected \"%1\" after %2").arg(arg, c.command);
        }
    }
    if (c.error.isEmpty() && c.command.isEmpty()) c.error = QStringLiteral("no command (init, list, forms, run PATH, detect)");
    return c;
}

QString cliUsage() {
    return QStringLiteral(
        "usage: kovra-cli [--home DIR] [--family vnt|fav] [--login NAME:PASSWORD]\n"
        "                 [--answer TEXT]... [--tick PATH]... [--keep-going] [--json]\n"
        "                 [--wait SECONDS] COMMAND\n"
        "commands: init | list | forms | run PATH [run PATH ...] | detect [--all] [--apply]\n"
        "  list:   every menu item and button: family, path, rights level, built or\n"
        "          not, and \"allowed\" or \"logon needed\" for the --login account\n"
        "          (nobody without --login)\n"
        "  run:    runs the entries in order; --answer texts answer their dialogs in\n"
        "          order (a form as a JSON object, @cancel cancels)\n"
        "  detect: looks for a device on every port, one line per port; --all goes on\n"
        "          past the first device; --apply stores the first device's port, speed\n"
        "          and family in settings.ini; exit 0 when a device was found, 1 otherwise\n"
        "exit codes: 0 done, 1 init could not write, 2 bad arguments or unknown entry,\n"
        "            3 not built yet, 4 failed, 5 cancelled, 6 refused,\n"
        "            7 another program works on the folder\n"
        "program folder: --home DIR; else the executable's folder when settings.ini\n"
        "lies there; else $KOVRA_HOME; else $XDG_DATA_HOME/kovra-setup (made with its\n"
        "settings.ini and empty tables on first use)\n");
}

int runCliCommand(const CliCommand& command, const QString& programFolder, std::FILE* out) {
    // finish adds the closing JSON outcome object under --json; list, forms and init return
    // without it.
    const auto finish = [&](int code) {
        if (command.json)
            CliUi({}, out, true).json({{QStringLiteral("outcome"), outcomeOfExit(code)}, {QStringLiteral("exit"), code}});
        return code;
    };
    if (!command.error.isEmpty()) {
        fail(command.error);
        std::fputs(qPrintable(cliUsage()), stderr);
        return finish(kExitUsage);
    }
    // The folder is resolved once here; init uses only its path, while run and detect also use its
    // log folder.
    const ProgramFolder place = locateProgramFolder(programFolder, command.home);
    const QString home = place.folder;

    if (command.command == QStringLiteral("list")) return list(command, out);
    if (command.command == QStringLiteral("forms")) return forms(out);
    if (command.command == QStringLiteral("init")) return init(command, home, out);
    // Seeding happens only after list, forms and init have returned, so only detect and run create
    // a missing per-user folder.
    try {
        preparePerUserFolder(place);
    } catch (const Error& e) {
        fail(e.text());
        return finish(kExitInitFailed);
    }
    if (command.command == QStringLiteral("detect")) return finish(detect(command, place, out));
    CliUi ui(command.answers, out, command.json);
    ui.setTicks(command.ticks);
    return finish(run(command, place, ui));
}

}  // namespace kovra
