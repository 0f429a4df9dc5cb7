#pragma once
// The procedures behind the FAV menus "Sifarnici" and "Artikli": single reads
// and writes of tax rates, articles, operators, departments and customers,
// and the deletion of articles in the device. They take their input from the
// entry forms and input dialogs, order the FAV requests and leave reporting
// and storing to the answer parsers. Their rows' rights levels are checked by
// the registry.
//
// The operations the code-list tabs share with them are exposed below the
// procedures.
#include "shell/entry_checks.h"
#include "shell/registry.h"
#include "tables/article_confirmation.h"

namespace kovra {

struct App;

// "Sifarnici"
Outcome FavCitanjePoreskihStopa(App& app);       // 107 for the rates 0 to 3
Outcome FavUpisPoreskihStopa(App& app);          // tax-rate edit, then the rates read again
Outcome FavOcitajArtikl(App& app);               // one article, read mode
Outcome FavOcitajArtikleOdBroja(App& app);       // a range of articles, read mode
Outcome FavUpisPojedineSifreRobe(App& app);      // one article; local-only entries unbounded
Outcome FavCitanjeOperatera(App& app);           // one operator
Outcome FavUpisOperatera(App& app);              // operator entry
Outcome FavCitanjeGrupaRobe(App& app);           // departments 0 to 7
Outcome FavUnosGrupaRoba(App& app);              // edit and write departments 0 to 7
Outcome FavCitanjeKupaca(App& app);              // one customer by IBK

// "Artikli"
Outcome FavBrisanjeArtikalaOdDo(App& app);  // a range of articles
Outcome FavBrisanjeBazeArtikala(App& app);  // articles 1 to 11999, stoppable
Outcome FavUpisArtikla(App& app);           // one article, bounds first

// The highest article number the device reads back (115 refuses 12000).
inline constexpr int kFavLastReadableArticle = 11999;

// The operations of the code-list tabs.
Outcome favEditTaxRates(App& app);
// Shows `form` as the caller filled it, checks it and writes the operator.
Outcome favEnterOperator(App& app, Form& form);
// Reads the current operator again (117): the answer replaces its local
// row, a "no such operator" drops it, no answer keeps it.
void favRefreshOperator(App& app);
// Shows `form` as the caller filled it, writes the customer and reads it
// back: the answer replaces the row of its number and drops other rows of
// the same IBK, a "no such customer" drops the row, no answer keeps them.
Outcome favEnterCustomer(App& app, Form& form);
// Reads the five header lines into f_objekat. The caller's registry row
// checks the rights.
Outcome favReadHeaderIntoTable(App& app);
// The tax index a department row's first character names: the Latin letters
// A, E, J, K or their Cyrillic look-alikes of code page 1251, case-sensitive;
// any other character gives 0.
int favDepartmentTaxIndex(const QString& row, int fontCharset);
// Deletes article `number` in the device, then reads it back: the local row
// goes when the device reports the place empty, and stays marked F_NW = 1
// when the read-back goes unanswered.
void favDeleteArticle(App& app, int number);

// Writes one article as typed (116), reads it back (115) and confirms it by
// what the device holds (confirmArticleWrite). True when confirmed.
bool writeFavArticle(App& app, const ArticleValues& typed);

}  // namespace kovra
