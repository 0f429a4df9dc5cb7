// The fiscal-memory decoder over arbitrary copies.
#include <cstdint>

#include "vnt/vnt_fiscal_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray copy(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray report = kovra::decodeFiscalMemory(copy);
    // Every record is at least two bytes and yields at most one block of
    // short lines: the report can never outgrow that.
    if (report.size() > 1024 + qsizetype(size) / 2 * 1024) __builtin_trap();
    return 0;
}
