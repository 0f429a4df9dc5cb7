#pragma once
#include <QString>

#include "shell/registry.h"

namespace kovra {

struct App;

// The FAV "Sistem" items that read and set the device's own data: the
// fiscalization data, the receipt header, the header and advertising lines,
// the mode exits, the paper feed and the cash drawer. The registry row
// checks the rights level before any of them runs.

Outcome FavShowFiscalization(App& app);  // "Ocitavanje podataka o fiskalizaciji"
Outcome FavShowHeader(App& app);         // "Ocitavanje podataka o objektu - firmi"
// "Upis podataka o objektu - firmi", also the header tab's "Prepravi".
Outcome FavEditHeader(App& app);
Outcome FavShowAdLines(App& app);  // "Citanje poruka i reklamnih tekstova "
Outcome FavEditAdLines(App& app);  // "Upis poruka i reklamnikh tekstova "
Outcome FavLeavePrinterMode(App& app);  // "Izlazak iz moda - fiskalni printer": 31
Outcome FavEndPcDialogue(App& app);     // "Izlazak iz moda - Veza sa PC": 121
Outcome FavPaperFeed(App& app);         // "Pomjeranje papira": 40
Outcome FavOpenDrawer(App& app);        // "Otvaranje fioke za novac": 41

// One device text line (0 to 7) as the program shows it; a line that did not
// arrive is empty.
QString favReadTextLine(App& app, int line);

}  // namespace kovra
