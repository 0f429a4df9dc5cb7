// Fiscal-memory records and customer pages of any length and content through
// their text forms: every byte read stays within what was given.
#include <QByteArray>
#include <cstdint>

#include "fav/fav_fm_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const int position = size ? data[0] % 3 : 0;  // the header, or a record after it
    (void)kovra::favFmRecordText(bytes.mid(1), position);
    (void)kovra::favCustomerTurnoverText(bytes);
    (void)kovra::favReportPagesText(1, kovra::favPageEntries(bytes));
    for (const uint8_t b : {uint8_t(0x7F), uint8_t(0x80), uint8_t(0xBF), uint8_t(0xC0)}) (void)kovra::favKindLetter(b);
    return 0;
}
