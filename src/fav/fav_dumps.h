#pragma once
#include "shell/registry.h"

namespace kovra {

struct App;

// The FAV "Fiskalne Funkcije" dumps: each asks for a file (and its range or
// mode), repeats one read command over the range, writes every answer to
// the file at once as a record, and shows the "MOLIM SACEKAJTE" window.
// Four unanswered requests in a row end a dump; so does the progress
// window's stop (Session::AbortFlag), after the current request. What was
// written stays in the file either way.

Outcome FavDumpProgramMemory(App& app);    // "CITANJE PROGRAM MEM.": 98
Outcome FavDumpFmProgramMemory(App& app);  // "CITANJE PROGRAM FM MEM.": 99
Outcome FavDumpFiscalMemory(App& app);     // "CITANJE FISKALNE MEM.": 127, as text
Outcome FavDumpArticles(App& app);         // "CITANJE BAZE ARTIKALA": 115
Outcome FavDumpGroups(App& app);           // "CITANJE GRUPA": 113
Outcome FavDumpDepartments(App& app);      // "CITANJE ODJELJENJA": 111
Outcome FavDumpCashiers(App& app);         // "CITANJE KASIRA": 117
Outcome FavDumpCustomers(App& app);        // "CITANJE  KUPACA": 125
Outcome FavDumpElectronicBook(App& app);   // "CITANJE ELEKTR.  KNJIZICE": 68
// "CITANJE PROMETA PO KUPCIMA": each customer's turnover (124) in every
// daily report with wholesale receipts.
Outcome FavCustomerTurnover(App& app);
// "PROMET PO KUPCIMA ZA JEDAN DN. IZV.": the customer pages (123) of every
// daily report with wholesale receipts.
Outcome FavCustomerTurnoverPerReport(App& app);

}  // namespace kovra
