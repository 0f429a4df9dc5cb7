/*
 * Logon, logoff and rights checks, all kept in the Session: a successful check sets the level and
 * name through logOnAs, a failed one leaves nobody logged on, and both recompute the menus with
 * setMenus. The service logon and CheckAccount go to the built-in accounts. The user logon and the
 * automatic logon share shopLogon, which checks the owner against the owner-password store and an
 * operator against f_operateri. Both form logons give three attempts and, on each OK, store or
 * delete the automatic-logon values before the check runs.
 */
#include "access/logon.h"

#include <QDir>
#include <QFile>
#include <optional>

#include "access/accounts.h"
#include "shell/app.h"
#include "shell/errors.h"
#include "shell/forms.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "stores/protected_store.h"
#include "tables/tables.h"
#include "vnt/vnt_requests.h"

namespace kovra {

namespace {

// Failure codes 102 to 104 share one int with account levels, so callers tell a failure from a
// logon by value alone; 104 is both an unknown name and the nobody level.
constexpr int kNameOrPasswordMissing = 103;
constexpr int kWrongPassword = 102;
constexpr int kUnknownName = 104;
constexpr int kNobody = 104;
// Equal to kUserLevel: log off leaves the shop-user level, not the nobody level 104.
constexpr int kLoggedOffLevel = 100;
// The DeviceType for which a successful logon also calls vnt163IbsaLogon.
constexpr int kVntFamily = 3;
// Owner passwords longer than this come back cut from the store and could
// never be typed again.
constexpr int kStoreValueLength = 16;

const QString kUnknownUser = QStringLiteral("Nepoznat");
const QString kNamesMissing = QStringLiteral("Ime i lozinka moraju biti uneseni - pokusaj ponovo ");

// The flags are reset first, so none survives from a higher-rights user. Example: levels 99 and
// 100 see only sifarnici and artikli, level 79 sees everything but the memo log, which needs a
// level below 5.
void setMenus(Session& s) {
    const int level = s.userLevel;
    s.menus = Session::MenuVisibility{};
    s.menus.sifarnici = level < 101;
    s.menus.artikli = level < 101;
    s.menus.sistem = level < 99;
    s.menus.fiskalneFunkcije = level < 99;
    s.menus.komunikacija = level < 99;
    s.menus.memoLogEnabled = level < 5;
}

// A check that failed, or the start of every check: nobody is logged on.
void logOnNobody(Session& s) {
    s.userLevel = kNobody;
    s.userName = kUnknownUser;
    setMenus(s);
}

// Returns the level so that checks can hand it back as their result code.
int logOnAs(Session& s, const QString& userName, int level) {
    s.userLevel = level;
    s.userName = userName;
    setMenus(s);
    return level;
}

QString storeName(const char* name) { return QString::fromLatin1(name); }

// The removal's result is ignored, so a store that is already gone is no error.
void removeStore(const App& app, const char* name) {
    QFile::remove(QDir(app.folder).filePath(storeName(name)));
}

Form logonForm(const App& app, const QString& title) {
    Form f = LogonForm::spec().make();
    f.setField(LogonForm::Caption, title);
    f.setField(LogonForm::AutoLogin, app.s.autoLoginTicked ? QStringLiteral("1") : QStringLiteral("0"));
    return f;
}

// Both values are trimmed here, which meets CheckAccount's rule that the caller trims.
QString typedName(const Form& f) { return f.field(LogonForm::Ime).trimmed(); }
QString typedPassword(const Form& f) { return f.field(LogonForm::Lozinka).trimmed(); }

// OK on the logon form keeps or forgets the automatic logon, whatever the
// check then says.
void applyAutoLoginChoice(App& app, const Form& f) {
    // The trimmed values are stored, the same ones the check that follows compares.
    if (f.field(LogonForm::AutoLogin) == QStringLiteral("1")) {
        WriteStore(app, typedName(f), storeName(kAutoLogonNameStore));
        WriteStore(app, typedPassword(f), storeName(kAutoLogonPasswordStore));
        app.s.autoLoginTicked = true;
    } else {
        removeStore(app, kAutoLogonNameStore);
        removeStore(app, kAutoLogonPasswordStore);
        app.s.autoLoginTicked = false;
    }
}

// A store value as the logons compare it; a damaged store is named in the
// result memo and reads as empty.
QString readStoreValue(App& app, const char* name) {
    try {
        // The value is cut to 16 characters before trimming, the most the owner-password item lets
        // be written.
        return trimStoreValue(ReadStore(app, storeName(name)).left(kStoreValueLength));
    } catch (const Error& e) {
        app.ui.memo2(storeName(name) + QStringLiteral(": ") + e.text() + QStringLiteral("\r\n"));
        return QString();
    }
}

// Example: "0042" gives 42 and "12a" or an empty text gives nullopt, so operator numbers and
// passwords compare by value, not by spelling.
std::optional<qint64> wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Looks up the row whose F_ID_KASE is the database's FID_OPERATERA and whose F_SIFRA_OPERATERA is
// the typed number. A closed database, an inactive table, a missing row or a stored password that
// is no whole number all give false.
bool operatorPasswordMatches(const App& app, qint64 number, qint64 password) {
    if (!app.db || !app.db->databaseOpen) return false;
    Table& t = app.db->f_operateri;
    if (!t.active()) return false;
    if (!t.locate(QStringList{f_operateri::F_ID_KASE, f_operateri::F_SIFRA_OPERATERA},
                  {double(app.db->FID_OPERATERA), double(number)}))
        return false;
    const std::optional<qint64> stored = wholeNumber(t.asString(f_operateri::F_LOZINKA_OPERATERA).trimmed());
    return stored && *stored == password;
}

// The shop logon shared by the user logon and the automatic logon: the owner
// against vga1.dat, an operator against the operator table. A name or
// password that is no whole number gives nullopt, unless `serviceFallback`
// hands it to the account check as a service account.
std::optional<int> shopLogon(App& app, const QString& name, const QString& password, bool serviceFallback) {
    // Only the typed name is upper-cased. A wrong owner password gives 104, like an unknown name,
    // never 102.
    if (name.toUpper() == ownerAccountName()) {
        if (readStoreValue(app, kOwnerPasswordStore) == password)
            return logOnAs(app.s, name, accountLevel(ownerAccountName()));
        logOnNobody(app.s);
        return kUnknownName;
    }
    // A service name such as "SRV001" is no whole number, so it reaches CheckAccount only through
    // serviceFallback.
    const std::optional<qint64> number = wholeNumber(name);
    const std::optional<qint64> secret = wholeNumber(password);
    if (!number || !secret) {
        // With serviceFallback set, every path returns a value, which AutoLogon relies on when it
        // takes the result without a check.
        if (serviceFallback) return CheckAccount(app, name, password);
        return std::nullopt;
    }
    if (operatorPasswordMatches(app, *number, *secret))
        return logOnAs(app.s, name, accountLevel(userAccountName()));
    logOnNobody(app.s);
    return kUnknownName;
}

// The user logon's reports of a failed check; true when there was one.
bool reportShopFailure(App& app, int code) {
    // Without the fallback, shopLogon returns only 104 or a level, so 102 and 103 come here only
    // from the automatic logon.
    switch (code) {
    case kWrongPassword: app.ui.message(QStringLiteral("Korisnicka sifra nije ispravna")); return true;
    case kNameOrPasswordMissing: app.ui.message(kNamesMissing); return true;
    case kUnknownName: app.ui.message(QStringLiteral("Nepoznat Korisnik!")); return true;
    default: return false;
    }
}

void announceShopLogon(App& app) {
    if (app.s.DeviceType == kVntFamily) vnt163IbsaLogon(app);
    app.ui.information(QStringLiteral("Ime i lozinka verifikovani\r\nKorisnik uspjesno logovan na sistem"));
}

}  // namespace

QString refusalMessageFor(const QString& userName) {
    return QStringLiteral("Korisnik ") + userName +
           QStringLiteral(" nema pravo koristenja ove funkcije! \r\n Za informacije pozovi ovlastenog proizvodjaca");
}

int CheckAccount(App& app, const QString& name, const QString& password) {
    logOnNobody(app.s);
    if (name.isEmpty() || password.isEmpty()) return kNameOrPasswordMissing;
    const AccountMatch m = matchAccount(name, password);
    if (!m.nameKnown) return kUnknownName;
    if (!m.passwordOk) return kWrongPassword;
    return logOnAs(app.s, name, m.level);
}

// Example: at level 100, a function needing 98 opens the service logon; a level-79 account then
// passes, since 98 ≥ 79. Cancelling at once keeps level 100 and refuses, but after a failed
// attempt CheckAccount has left nobody (104) logged on.
bool CheckRights(App& app, int level) {
    if (level < app.s.userLevel) ServisniPristup(app);
    if (level >= app.s.userLevel) return true;
    app.ui.message(app.s.refusalMessage);
    return false;
}

void installRights(App& app) {
    app.s.checkRights = [&app](int level) { return CheckRights(app, level); };
}

Outcome ServisniPristup(App& app) {
    Form f = logonForm(app, QStringLiteral("PRIJAVA SERVISERA I PROIZVODJACA"));
    // Cancel on any showing ends at once. A failure code shows its message and the form opens
    // again with the typed values.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!app.ui.showForm(f)) return Outcome::Cancelled;
        applyAutoLoginChoice(app, f);
        const int code = CheckAccount(app, typedName(f), typedPassword(f));
        switch (code) {
        case kWrongPassword: app.ui.message(QStringLiteral("Serviserska sifra nije ispravna")); continue;
        case kNameOrPasswordMissing: app.ui.message(kNamesMissing); continue;
        case kUnknownName:
            app.ui.message(QStringLiteral("Nepoznat Serviser - Pozovi proizvodjaca radi registracije"));
            continue;
        default: break;
        }
        // A match at level 99 or above logs on without the announcement or the VNT call.
        if (code < kOwnerLevel) {
            if (app.s.DeviceType == kVntFamily) vnt163IbsaLogon(app);
            app.ui.information(QStringLiteral("Ime i lozinka verifikovani\r\nServiser uspjesno logovan na sistem"));
        }
        return Outcome::Done;
    }
    return Outcome::Failed;
}

Outcome KorisnickiPristup(App& app) {
    Form f = logonForm(app, QStringLiteral("PRIJAVA KORISNIKA"));
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!app.ui.showForm(f)) return Outcome::Cancelled;
        applyAutoLoginChoice(app, f);
        const std::optional<int> code = shopLogon(app, typedName(f), typedPassword(f), false);
        // A name or password that is no whole number ends the logon at once, without further
        // attempts.
        if (!code) {
            app.ui.message(QStringLiteral("Neispravna sifra ili lozinka korisnika!"));
            return Outcome::Failed;
        }
        if (reportShopFailure(app, *code)) continue;
        announceShopLogon(app);
        return Outcome::Done;
    }
    return Outcome::Failed;
}

void AutoLogon(App& app) {
    const QString name = readStoreValue(app, kAutoLogonNameStore);
    const QString password = readStoreValue(app, kAutoLogonPasswordStore);
    // The checkbox reflects whether both stored values exist, whatever the check then says.
    app.s.autoLoginTicked = !name.isEmpty() && !password.isEmpty();
    if (!app.s.autoLoginTicked) return;
    const int code = *shopLogon(app, name, password, true);
    if (reportShopFailure(app, code)) return;
    // Failures have already returned, so a level above 100 logs on without the announcement.
    if (code <= kUserLevel) announceShopLogon(app);
}

Outcome LogOff(App& app) {
    Session& s = app.s;
    s.userName = kUnknownUser;
    s.userLevel = kLoggedOffLevel;
    // The refusal text is rebuilt for "Nepoznat", since logons do not rebuild it.
    s.refusalMessage = refusalMessageFor(s.userName);
    // The menus stay hidden at level 100 until the next logon shows them.
    s.menus = Session::MenuVisibility{};
    removeStore(app, kAutoLogonNameStore);
    removeStore(app, kAutoLogonPasswordStore);
    s.autoLoginTicked = false;
    app.ui.clearMemo2();
    return Outcome::Done;
}

Outcome UpisiKorisnickuLozinku(App& app) {
    // A damaged store is named and the default proposed, so that the owner
    // can write a fresh password over it.
    QString current = readStoreValue(app, kOwnerPasswordStore);
    if (current.isEmpty()) current = defaultOwnerPassword();
    const std::optional<QString> typed =
        app.ui.input(QStringLiteral("UNOS LOZINKE KORISNIKA "), QStringLiteral("Unesi lozinku korisnika"), current);
    if (!typed) return Outcome::Cancelled;
    const QString value = typed->trimmed();
    if (typed->size() < 4 || value.isEmpty()) {
        app.ui.message(QStringLiteral("Niste unijeli lozinku ili je kraca od 4 karaktera!"));
        return Outcome::Failed;
    }
    // The limit equals kStoreValueLength, so a written password reads back whole for the owner
    // comparison.
    if (value.size() > kStoreValueLength) {
        app.ui.message(QStringLiteral("Lozinka moze imati najvise 16 karaktera!"));
        return Outcome::Failed;
    }
    WriteStore(app, value, storeName(kOwnerPasswordStore));
    return Outcome::Done;
}

Outcome OcitajKorisnickuLozinku(App& app) {
    try {
        // Unlike readStoreValue, this reads without the 16-character cut and reports a damaged
        // store in a message box rather than the memo.
        app.ui.message(QStringLiteral("Lozinka=") + trimStoreValue(ReadStore(app, storeName(kOwnerPasswordStore))));
        return Outcome::Done;
    } catch (const Error& e) {
        app.ui.message(storeName(kOwnerPasswordStore) + QStringLiteral(": ") + e.text());
        return Outcome::Failed;
    }
}

}  // namespace kovra
