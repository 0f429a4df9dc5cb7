#pragma once
#include <QString>

#include "shell/ui.h"

namespace kovra {

struct App;

// The menu command "Komunikacija": the serial settings dialog "TF_Comm".
//
// The form's fields are the dialog's widgets:
//   lePort  port number ("3")
//   leBR    named line speed ("9600")
//   leSB    stop bits: "1", "1/2" or "2"
//   lePAR   parity: "NONE", "ODD", "EVEN", "MARK" or "SPACE"
//   leDB    data bits: "7" or "8"
// and one field that is no widget text:
//   leBRReadOnly  "1" when the speed cannot be changed (the FAV family runs
//                 at a fixed speed), else "0"
// OK stores lePort (and leBR for the VNT family) and reopens the port.
void Komunikacija(App& app);

// The form as the dialog opens, from the port's current line settings.
Form commForm(const App& app);

// "Upisi": converts and stores the port number (and the speed for the VNT
// family) and reapplies the serial settings. Any failure shows "Neki od
// parametara nije korektan !". Returns whether all went through.
bool storeCommSettings(App& app, const Form& form);

inline constexpr int kCommSettingsLevel = 98;
inline constexpr int kLastPortNumber = 256;

}  // namespace kovra
