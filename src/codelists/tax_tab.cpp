#include "codelists/tax_tab.h"

#include "codelists/tab_support.h"
#include "fav/fav_codelist_procedures.h"
#include "shell/app.h"
#include "tables/tables.h"
#include "vnt/vnt_codelist_procedures.h"

namespace kovra {

Outcome TaxRatesOcitajStope(App& app) {
    // The answer parsers keep the rates in f_por_stope while it is open.
    const Outcome read = favSelected(app) ? FavCitanjePoreskihStopa(app) : VntCitanjePoreskihStopa(app);
    if (read != Outcome::Done) return read;
    if (tablesOpen(app) && !saveTabTable(app, app.db->f_por_stope)) return Outcome::Failed;
    return Outcome::Done;
}

Outcome TaxRatesPrepravi(App& app) {
    return favSelected(app) ? FavUpisPoreskihStopa(app) : VntUpisPoreskihStopa(app);
}

}  // namespace kovra
