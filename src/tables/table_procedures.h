#pragma once
#include "shell/registry.h"

namespace kovra {

struct App;
class Table;

// The code-list procedures that need nothing but the tables and the Ui port.
// Each does nothing while App::db is missing or the database is closed.

// The local-only article store: the current article of the session goes
// into f_roba without any device traffic. The row (FID_ROBA, article number)
// is edited, or appended when missing, stamped with the register number and
// given F_NW = 1; an empty bar code is stored as "0". A new row with an empty
// name is not stored, and the result is false; the caller then shows
// "Ne moze se izvrsiti upis artikla u bazu!". The caller saves the file.
bool storeArticleLocally(App& app);

// "Isprazni tabele": a warning confirmation, then every
// row of the views of operators, tax rates, groups, articles, header and
// customers is deleted, each table merged afterwards. The leveling table
// stays. Rows of other register numbers stay in the files.
Outcome emptyAllTables(App& app);

// A tab's "Obrisi sve": every row of the table's own view is deleted, the
// table merged, closed (which writes it) and opened again. The leveling tab
// first asks "Da li zaista zelis da obrises stavke tabele nivelacija". The
// rights levels are the rows' own (header 98, customers and leveling none,
// the others 99).
// The articles tab saves f_roba.cds explicitly and reloads from it.
Outcome deleteAllRows(App& app, Table& table);

// The articles tab's "Obrisi od-do": asks for the first and the last article
// number ("Ucitavanje iz kase"), deletes the local rows of the article
// register in that range and saves f_roba.cds. The device is not touched.
// The walk runs on the primary order whatever order the grid shows, and
// never leaves the article register, so a view that shows every register
// (the bar-code search) loses no rows of another one.
Outcome deleteArticleRange(App& app);

}  // namespace kovra
