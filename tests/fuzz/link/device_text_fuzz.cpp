// Device texts as they come out of answers: every byte maps to one character
// under every font character set, and back to one byte.
#include <cstdint>

#include "link/device_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (int charset : {1, 204, 238}) {
        const QString fav = kovra::FromDeviceText(bytes, charset);
        const QString vnt = kovra::FromVntText(bytes, charset);
        if (fav.size() != bytes.size() || vnt.size() != bytes.size()) __builtin_trap();
        if (kovra::ToDeviceText(fav, charset).size() != bytes.size()) __builtin_trap();
        if (kovra::ToVntText(vnt, charset).size() != bytes.size()) __builtin_trap();
    }
    return 0;
}
