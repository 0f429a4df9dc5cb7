/*
 * Saves a code-list tab's table while the database is open; a failed save shows its text and gives
 * false.
 */
#include "codelists/tab_saves.h"

#include "codelists/tab_support.h"
#include "shell/app.h"
#include "shell/errors.h"
#include "shell/ui.h"
#include "tables/table.h"

namespace kovra {

bool saveTabTable(App& app, Table& table) {
    try {
        saveWhenOpen(app, table);
    } catch (const Error& e) {
        app.ui.message(e.text());
        return false;
    }
    return true;
}

}  // namespace kovra
