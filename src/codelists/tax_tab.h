#pragma once
// The buttons of the tab "Poreske Stope": the four tax rates between the
// device and f_por_stope.
#include "shell/registry.h"

namespace kovra {

struct App;

// "Ocitaj stope": the rates read into f_por_stope, then the file saved.
Outcome TaxRatesOcitajStope(App& app);
// "Prepravi": rates read, edited in the tax-rate form, written, read again.
Outcome TaxRatesPrepravi(App& app);

}  // namespace kovra
