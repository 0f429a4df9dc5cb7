/*
 * Runs one registry row: an unbuilt row fails, and a row with a level must first pass the
 * session's rights check.
 */
#include "shell/registry.h"

#include "shell/app.h"
#include "shell/session.h"

namespace kovra {

Outcome runEntry(App& app, const Entry& entry) {
    if (!entry.built()) return Outcome::Failed;
    if (entry.level >= 0 && !app.s.CheckRights(entry.level)) return Outcome::Refused;
    return entry.run(app);
}

}  // namespace kovra
