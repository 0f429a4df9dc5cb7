#pragma once
// The buttons of the tab "VP Klijenti - Kupci": wholesale customers between
// the device and f_kupci.
#include "shell/registry.h"

namespace kovra {

struct App;

// "Ocitaj od  do": a range of customer numbers read into f_kupci (VNT: the
// device's customers in its order, numbered from 1 up to *to*).
Outcome CustomersOcitajOdDo(App& app);
// "Upisi sve": every customer of the view written, in table order.
Outcome CustomersUpisiSve(App& app);
// "Dodaj novog", "Prepravi": the customer form written and read back.
Outcome CustomersDodajNovog(App& app);
Outcome CustomersPrepravi(App& app);

}  // namespace kovra
