#pragma once
#include "shell/registry.h"

namespace kovra {

struct App;

// "Upis grafickog loga" of the VNT menu: a picture file chosen by the user,
// converted to logo lines and written line by line (115) as the device's
// constants and its logo-lines parameter say. A logo whose lines would lie
// beyond the 4096-byte logo buffer, or whose line does not fit one request,
// is refused before any line is sent.
Outcome VntWriteLogo(App& app);

}  // namespace kovra
