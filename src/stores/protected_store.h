#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kovra {

struct App;

// The protected stores vga1.dat (owner password), vga2.dat and vga4.dat
// (automatic-logon name and password) and vga3d.dat (IBSA number): text files
// of CR LF lines, each line Base64(encipherStore(Plain)), where Plain, in code
// page 1250, is
//   "DD-MM-YYYY hh:nn:ss " + value + 20 blanks + decimal sum of those bytes.
// Every write appends a line, a read takes the last one.

inline constexpr char kOwnerPasswordStore[] = "vga1.dat";
inline constexpr char kAutoLogonNameStore[] = "vga2.dat";
inline constexpr char kAutoLogonPasswordStore[] = "vga4.dat";
inline constexpr char kIbsaStore[] = "vga3d.dat";

// Appends the enciphered line for `value` to `fileName` (relative names lie in
// the program folder), then writes "Sigurnosne opcije postavljene" to the
// activity log and the result memo. When the file cannot be written the
// system's error text is shown, nothing is logged, and the result is false;
// the earlier lines stay as they were.
bool WriteStore(App& app, const QString& value, const QString& fileName);

// WriteStore for vga3d.dat, which also adds "Writing IBSA = " + value to the
// result memo.
bool WriteIbsaStore(App& app, const QString& value);

// The value of the last line: the 16 characters of Plain after the time
// stamp, so longer values come back cut. A missing file (or one without a
// line) gives 18 NUL characters, which callers trim to empty. A damaged last
// line throws kovra::Error with the decoder's text; the check sum is not
// verified.
QString ReadStore(const App& app, const QString& fileName);

// The callers' trim: drops every character up to the blank at both ends, the
// NULs of the default value included (QString::trimmed keeps those).
QString trimStoreValue(const QString& value);

// The layers under the two calls, for tests and the fuzz target.
QByteArray storePlain(const QString& value, const QDateTime& when);
QByteArray storeLine(const QString& value, const QDateTime& when);  // Base64, no line end
QString decodeStoreLine(const QByteArray& line);
QString readStoreFile(const QString& path);

}  // namespace kovra
