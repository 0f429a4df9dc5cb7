// Arbitrary bytes as one fetched column value: the first byte picks the
// column's type, the next two its declared length, the fourth its scale; the
// rest is the buffer. The text must come without reading outside the buffer,
// and a scaled integer must read back as the same integer.
#include <ibase.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "import/firebird_source.h"
#include "shell/errors.h"

namespace {

const int kTypes[] = {SQL_TEXT,      SQL_VARYING,   SQL_SHORT,     SQL_LONG,    SQL_INT64, SQL_FLOAT,
                      SQL_DOUBLE,    SQL_D_FLOAT,   SQL_TYPE_DATE, SQL_TYPE_TIME, SQL_TIMESTAMP, SQL_BOOLEAN,
                      SQL_BLOB,      SQL_ARRAY,     SQL_QUAD,      SQL_NULL};

// "-12.50" at scale -2 is 1250 negated: the digits without the point, and
// exactly -scale of them after it.
void checkScaled(const QString& text, QByteArrayView buffer, int type, int scale) {
    std::int64_t value = 0;
    if (type == SQL_SHORT) {
        std::int16_t v;
        std::memcpy(&v, buffer.data(), sizeof v);
        value = v;
    } else if (type == SQL_LONG) {
        std::int32_t v;
        std::memcpy(&v, buffer.data(), sizeof v);
        value = v;
    } else {
        std::memcpy(&value, buffer.data(), sizeof value);
    }
    const qsizetype point = text.indexOf(u'.');
    if (scale == 0 && point >= 0) std::abort();
    if (scale < 0 && (point < 0 || text.size() - point - 1 != -scale)) std::abort();
    QString digits = text;
    if (point >= 0) digits.remove(point, 1);
    bool ok = false;
    if (digits.toLongLong(&ok) != value || !ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const bool known = data[0] < 0x80;
    const int type = known ? kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])] : (data[0] << 8 | data[1]);
    const int length = std::int16_t(data[1] | data[2] << 8);
    const int scale = std::int8_t(data[3]);
    // A view of exactly the rest (no copy with a spare terminator), so the
    // sanitizer sees any read past it.
    const QByteArrayView buffer(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));
    QString text;
    try {
        text = kovra::firebirdValueText(buffer, type, length, scale);
    } catch (const kovra::Error&) {
        return 0;
    }
    if ((type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64) && scale <= 0)
        checkScaled(text, buffer, type, scale);
    return 0;
}
