// What `setxkbmap -query` prints is read by the keyboard-language layer.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gui/keyboard_layouts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const int index = kovra::KeyboardLayouts::parseXkbQuery(bytes);
    if (index < -1 || index >= kovra::KeyboardLayouts::builtIn().size()) std::abort();
    return 0;
}
