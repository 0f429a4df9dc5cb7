#pragma once
// The article tab's reads and removals ("Robe - Atrikli"): a range or all
// articles read from the device into f_roba, one article or a range deleted
// in the device and read back. Each dispatches on the selected family.
//
// Local rows are never deleted ahead of a read. A row goes only when the
// device reports its article missing, is replaced only when the device
// answers with the article, and a number the device leaves unanswered keeps
// its row, marked unconfirmed (F_NW = 1): a silent device or a lost answer
// must not empty the user's article list.
#include "shell/registry.h"

namespace kovra {

struct App;

Outcome ArticlesOcitajRobuOdDo(App& app);  // "Ocitaj robu od-do"
Outcome ArticlesOcitajSve(App& app);       // "Ocitaj sve"
Outcome ArticlesUkloni(App& app);          // "Ukloni "
Outcome ArticlesUkloniOdDo(App& app);      // "Ukloni od-do"

// The FAV full read's progress runs over the device's article places; the
// read itself stops at kFavLastReadableArticle, one short, instead of ending
// on the device's refusal of 12000.
inline constexpr int kFavArticlePlaces = 12000;
// The VNT full read: one find-first, then at most this many find-next.
inline constexpr int kVntFindNextLimit = 7099;

}  // namespace kovra
