#pragma once
// The buttons of the tab "Naziv Objekta": the receipt header between the
// device and f_objekat.
#include "shell/registry.h"

namespace kovra {

struct App;

// "Ocitaj Objekat": the five header lines into f_objekat.
Outcome HeaderOcitajObjekat(App& app);
// "Prepravi": the header dialog writes the lines, then they are read again.
Outcome HeaderPrepravi(App& app);

}  // namespace kovra
