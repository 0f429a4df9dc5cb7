// Arbitrary bytes into the VNT device's request receiver, cut into pieces by
// the first input byte so that the chunking is fuzzed too. Every reply must
// be a NAK or a frame that starts with SOH and ends with ETX.
#include <QDateTime>
#include <cstdint>
#include <cstdlib>

#include "device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    auto device = kovra::emu::makeVntDevice([] { return QDateTime(QDate(2024, 5, 15), QTime(10, 15)); });
    const size_t piece = data[0] % 16 + 1;
    for (size_t at = 1; at < size; at += piece) {
        const QByteArray bytes(reinterpret_cast<const char*>(data + at), int(std::min(piece, size - at)));
        for (const kovra::emu::Reply& r : device->receive(bytes)) {
            const bool nak = r.frame.size() == 1 && r.frame[0] == 0x15;
            const bool frame = r.frame.size() >= 17 && r.frame.front() == 0x01 && r.frame.back() == 0x03
                               && r.frame.indexOf(char(0x03)) == r.frame.size() - 1;
            if (!nak && !frame) std::abort();
        }
    }
    if (device->takeChanged()) device->state();  // what the runner writes back
    return 0;
}
