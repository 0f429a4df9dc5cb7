#pragma once
#include <QString>

#include "shell/registry.h"

namespace kovra {

struct App;

// Logon and user rights. The current level lives in Session::userLevel (a
// lower level means more rights; 104 = nobody), the user's name in
// Session::userName, and what the window shows of it in Session::menus,
// Session::autoLoginTicked and Session::refusalMessage.

// Checks a name and password against the built-in accounts. Every check logs
// the previous user off first (level 104). Returns 103 when name or password
// is empty, the account's level on a match (which becomes the current level,
// with the menus set by it), 102 when the name is an account's but the
// password is not its password, 104 when no account has the name. The caller
// trims the typed values.
int CheckAccount(App& app, const QString& name, const QString& password);

// The guard at the start of every guarded function: when `level` is below the
// current level, the service logon opens once; then true when `level` is at
// least the current level, otherwise the refusal message is shown.
bool CheckRights(App& app, int level);

// Installs CheckRights over this App as Session::checkRights, so the command
// sets and table procedures guard themselves without knowing this layer. The
// App must outlive the session's use of the hook.
void installRights(App& app);

// Both logons show the form LogonForm ("TF_Logon"): its Caption is the
// dialog's title ("PRIJAVA SERVISERA I PROIZVODJACA" or "PRIJAVA KORISNIKA"),
// its "Auto Login" starts as Session::autoLoginTicked. On OK with "Auto Login" ticked the typed name
// and password go to vga2.dat and vga4.dat, without it both files are deleted.

// "Logovanje/Servisni pristup": the service logon, up to three attempts.
Outcome ServisniPristup(App& app);
// "Logovanje/Korisnicki pristup": the owner (vga1.dat) or an operator
// (f_operateri), up to three attempts.
Outcome KorisnickiPristup(App& app);
// The last step of every showing of the main window: logs on with the name
// and password of vga2.dat and vga4.dat when both are stored.
void AutoLogon(App& app);
// "Logovanje/Log Off": back to level 100 under "Nepoznat", menus hidden,
// stored automatic logon deleted, result memo emptied.
Outcome LogOff(App& app);

// The owner-password items ("Upisi korisnicku lozinku" / "Upisi vlasnicku
// lozinku", "Ocitaj korisnicku lozinku" / "Ocitaj vlasnicku lozinku"). Their
// rows carry level 98, checked before they run.
Outcome UpisiKorisnickuLozinku(App& app);
Outcome OcitajKorisnickuLozinku(App& app);

// The level the owner-password items require.
inline constexpr int kOwnerPasswordLevel = 98;

// The refusal text for a user name.
QString refusalMessageFor(const QString& userName);

}  // namespace kovra
