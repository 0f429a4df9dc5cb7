#pragma once
// The price leveling: a prepared batch of article changes (the leveling
// table's lines of one batch number) written to the device in one run. Each
// line that reaches the device leaves the list, so a run that ends early can
// simply be started again.
#include <QString>

#include "shell/registry.h"

namespace kovra {

struct App;

// The batch question of the leveling run and of the workbook import
// ("Upis robe u  kasu"): Done with `batch` set; Cancelled; Failed after
// "Pogresan unos broja nivelacije  - pokusaj ponovo" for an answer that is
// no whole number.
Outcome askLevelingBatch(App& app, int& batch);

// "Izvrsi Nivelaciju". Nothing happens while the leveling view is empty.
// Otherwise: the stop flag is cleared and "Prekid upisa" enabled; the batch
// number is asked ("Upis robe u  kasu") and the view filtered to that batch
// (the filter stays after the run); with kLevelingCompareBox ticked, the
// lines equal to their articles leave the list unwritten; "Start  nivelacije
// - upisa nove robe" goes to the activity log; after the warning question
// every line is written as an article of the selected family and confirmed,
// then deleted. The run ends at the first line that is not confirmed (which
// stays first), at a line with no name whose article is unknown, or on the
// stop flag. Only a whole run merges and logs "Kraj  nivelacije - upisa nove
// robe"; every run saves the leveling and the article tables.
Outcome IzvrsiNivelaciju(App& app);

}  // namespace kovra
