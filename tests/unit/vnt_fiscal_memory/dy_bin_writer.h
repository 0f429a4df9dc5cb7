#pragma once
// Writes fiscal-memory copies from records, the device's way round: each
// record ends with the type and length of the next one.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <cstdint>

namespace kovra::test {

class DyBin {
public:
    // A record of `type` whose fields are `body`; its length is body + 2.
    DyBin& add(int type, const QByteArray& body) {
        records_.append({type, body});
        return *this;
    }
    // The whole file; the last trailer is `endType` (0xFF ends the chain).
    QByteArray bytes(int endType = 0xFF, int endLength = 0) const {
        QByteArray out(16, '\0');
        for (const auto& [type, body] : records_) {
            out += char(type);
            out += char(body.size() + 2);
            out += body;
        }
        out += char(endType);
        out += char(endLength);
        return out;
    }

private:
    QList<QPair<int, QByteArray>> records_;
};

// Little-endian fields written into a record body.
inline void putInt(QByteArray& body, int at, std::int64_t value, int size) {
    if (body.size() < at + size) body.resize(at + size, '\0');
    for (int i = 0; i < size; ++i) body[at + i] = char((value >> (8 * i)) & 0xFF);
}
inline void putBytes(QByteArray& body, int at, const QByteArray& bytes) {
    if (body.size() < at + bytes.size()) body.resize(at + bytes.size(), '\0');
    for (int i = 0; i < bytes.size(); ++i) body[at + i] = bytes[i];
}
// 15.05.2008-10:15:00
inline QByteArray sampleDate() { return QByteArray::fromHex("0F05080A0F00"); }

}  // namespace kovra::test
