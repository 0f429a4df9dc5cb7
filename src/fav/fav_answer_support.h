#pragma once
// Pieces the FAV answer parsers share; not for use outside src/fav.
#include <QString>

#include "fav/fav_fields.h"

namespace kovra {

struct App;

inline const QString kFavCrLf = QStringLiteral("\r\n");

// "Neispravan format odziva!" in Memo2 and CmdDone clear: an answer that
// passed the frame check but does not hold what its command carries.
void favBadAnswer(App& app);
// True when the answer carries at least `needed` data bytes; otherwise
// "Neispravan format odziva!" goes to Memo2 and CmdDone is cleared.
bool favAnswerCovers(App& app, const FavAnswer& a, int needed);

// A number through one of the program's number patterns ("00000", "#0.00").
QString favFormat(const char* pattern, double value);

// True while the tables can take rows.
bool favTablesOpen(const App& app);

}  // namespace kovra
