#pragma once
#include <QStringList>

#include "link/device_scan.h"

namespace kovra {

struct App;
struct MainWindowState;
class Settings;

// The scan as the program would talk to a device: the FAV identification
// and address and the font charset of the settings.
ScanOptions scanOptionsFromSettings(Settings& settings);

// Session::DeviceType of the family a finding speaks: 2 FAV, 3 VNT.
int findingDeviceType(const PortFinding& found);

// A FAV device that answered only to other identification bytes than the
// settings hold: those bytes are stored and the session takes them over, so
// that the next request reaches it. Returns the keys that could not be stored.
QStringList storeFindingIdentification(App& app, const PortFinding& found);

// Switches the family to the finding's through the "TIP KASE" switch (which
// writes F_FISKUREDJ and opens the port anew) when settings.ini names the
// other one. Returns whether F_FISKUREDJ names the finding's family now.
bool switchToFindingFamily(App& app, MainWindowState& window, const PortFinding& found);

// Everything the comm dialog and the family switch would store for a device
// found: its port number, for VNT its speed, the FAV identification, its
// family. Returns the keys that could not be stored (F_FISKUREDJ for a
// switch that did not go through); nothing after a failed write is tried.
QStringList applyFinding(App& app, MainWindowState& window, const PortFinding& found);

}  // namespace kovra
