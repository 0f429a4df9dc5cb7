#pragma once
#include "shell/registry.h"

namespace kovra {

struct App;

// "Citanje Grafickog loga": the device's logo lines (119) as a picture in
// Image1 and as Logo.bmp in the program folder.
Outcome FavReadLogo(App& app);
// "Upis grafickog loga": a picture file chosen by the user, converted to
// logo lines and written (120). A picture wider than the device's 216 dots
// or taller than the logo buffer holds is refused before anything is sent.
Outcome FavWriteLogo(App& app);

}  // namespace kovra
