#pragma once
// The Excel import of the leveling tab: one sheet of a workbook read into the
// leveling table as one batch, the column pairing kept in Nivel.ini in the
// program folder for later workbooks of the same layout.
#include "shell/registry.h"

namespace kovra {

struct App;

// "Nivelacija/Ucitaj iz Excel-a". Asks the batch number ("Upis robe u  kasu";
// not a whole number: "Pogresan unos broja nivelacije  - pokusaj ponovo",
// Failed; Cancel: Cancelled), then shows the live dialog "TFrmExcImport"
// with the buttons "Otvori", "Dodaj", "Obrisi", "Upisi semu" and "Upisi".
// Every "Upisi" that reads rows saves f_nivelacija.cds at once and opens the
// article table again. The outcome is the last "Upisi"'s: Done when it read
// the sheet to its end, Failed when it was refused or stopped on an error,
// Cancelled when the dialog closed without one. With the database closed it
// shows why and fails.
Outcome LevelingExcelImport(App& app);

}  // namespace kovra
