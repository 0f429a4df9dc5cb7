#pragma once
// The buttons of the tab "Oprerateri ": operators between the device and
// f_operateri.
#include "shell/registry.h"

namespace kovra {

struct App;

// "Ocitaj kasu": every operator of the device into f_operateri.
Outcome OperatorsOcitajKasu(App& app);
// "Prepravi Naziv": the operator form for the current row, written and read
// back.
Outcome OperatorsPrepraviNaziv(App& app);
// "Dodaj novog": as "Prepravi Naziv" from an empty form (number 1).
Outcome OperatorsDodajNovog(App& app);
// "Prepravi lozinku": the password dialog, then VNT 101. VNT family only.
Outcome OperatorsPrepraviLozinku(App& app);

// The operator places each family's tab reads.
inline constexpr int kFavTabOperators = 25;
inline constexpr int kVntTabOperators = 18;

}  // namespace kovra
