#pragma once
#include <QString>

namespace kovra {

// The built-in accounts: the owner, the shop user, the named service and
// manufacturer accounts and the generated service accounts. The program keeps
// only a salt and a PBKDF2-HMAC-SHA256 digest per password, so the binary
// does not give the passwords away; technicians receive them on paper.

inline constexpr int kOwnerLevel = 99;
inline constexpr int kUserLevel = 100;
inline constexpr int kGeneratedLevel = 79;
inline constexpr int kGeneratedAccounts = 78;

// The owner account's name: a user logon under this name (any case) is the
// owner's, checked against the owner password of vga1.dat.
QString ownerAccountName();
// The shop-user account, which operators log on as.
QString userAccountName();

// The owner password proposed while vga1.dat holds none.
QString defaultOwnerPassword();

// The name of generated account `index` (1..78): "SRV" and the index in
// three figures.
QString generatedAccountName(int index);

// The outcome of matching one name and password against the table.
struct AccountMatch {
    bool nameKnown = false;  // an account has this name
    bool passwordOk = false; // and the password is its password
    int level = 104;         // that account's level when nameKnown
};

// Case-sensitive on both; the caller trims. An empty password never matches.
AccountMatch matchAccount(const QString& name, const QString& password);

// The level of the named account without a password check, for the logons
// that have verified the shop credentials themselves (owner and user).
int accountLevel(const QString& name);

// Total accounts in the table.
int accountCount();

}  // namespace kovra
