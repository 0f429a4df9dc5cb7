#pragma once

namespace kovra {

struct App;

// Loads the five serial keys into the port and (re)opens it. The FAV family
// always runs at 57600 bit/s. A value that is not a decimal number, or a port
// that cannot be opened, throws kovra::Error with its text: the caller decides
// how to show it (start-up box, "Neki od parametara nije korektan !", ...).
void ApplyCommSettings(App& app);

inline constexpr int kFavBaudRate = 57600;

}  // namespace kovra
