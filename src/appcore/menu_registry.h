#pragma once
#include "shell/registry.h"

namespace kovra {

// Every menu item of both main menus, every tab button and the bottom
// panel's buttons, in menu order. A row whose procedure is not built yet has
// an empty `run`.
Registry menuRegistry();

// The entry `path` names for `deviceType` (3 = VNT, 2 = FAV): the row of the
// selected family first, so "Sistem/..." finds the menu on show. Null when
// there is none.
const Entry* findEntry(const Registry& registry, const QString& path, int deviceType);

}  // namespace kovra
