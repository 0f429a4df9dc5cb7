#include "codelists/header_tab.h"

#include "codelists/tab_support.h"
#include "fav/fav_admin.h"
#include "fav/fav_codelist_procedures.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "vnt/vnt_admin.h"

namespace kovra {

Outcome HeaderOcitajObjekat(App& app) {
    return favSelected(app) ? favReadHeaderIntoTable(app) : VntHeaderReadIntoTable(app);
}

Outcome HeaderPrepravi(App& app) {
    // Both edits read the lines for their dialog and write them back; the
    // read that follows shows what the device took.
    const Outcome edited = favSelected(app) ? FavEditHeader(app) : VntHeaderEdit(app);
    if (edited != Outcome::Done) return edited;
    app.clock.pause(100);
    return HeaderOcitajObjekat(app);
}

}  // namespace kovra
