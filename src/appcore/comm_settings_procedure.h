#pragma once
#include <QString>

#include "shell/registry.h"
#include "shell/ui.h"

namespace kovra {

struct App;

// The menu command "Komunikacija": the serial settings dialog CommForm
// ("TF_Comm"): port number, named line speed, stop bits ("1", "1/2", "2"),
// parity ("NONE", "ODD", "EVEN", "MARK", "SPACE"), data bits ("7", "8").
// OK stores lePort (and leBR for the VNT family) and reopens the port.
Outcome Komunikacija(App& app);

// The form as the dialog opens, from the port's current line settings.
Form commForm(const App& app);

// "Upisi": converts and stores the port number (and the speed for the VNT
// family) and reapplies the serial settings. Any failure shows "Neki od
// parametara nije korektan !". Returns whether all went through.
bool storeCommSettings(App& app, const Form& form);

inline constexpr int kCommSettingsLevel = 98;
inline constexpr int kLastPortNumber = 256;

}  // namespace kovra
