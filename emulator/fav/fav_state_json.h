#pragma once
#include <QJsonObject>

#include "fav_state.h"

namespace kovra::emu::fav {

// The device's contents as the --state JSON. Texts are the device's own bytes,
// one character per byte (U+0000..U+00FF), with their blank padding; null
// marks a field not in use (0xFF bytes). Money is in hundredths, quantities in
// thousandths, raw records in hexadecimal figures.
QJsonObject stateToJson(const FavState& state);

// Throws std::runtime_error naming the offending entry when `json` does not
// describe a FAV device; missing sections start empty.
FavState stateFromJson(const QJsonObject& json);

}  // namespace kovra::emu::fav
