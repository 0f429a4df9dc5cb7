#pragma once
// Hand-built VNT frames for the emulator's tests, written from the program's
// side of the line and kept apart from the emulator's own frame code.
#include <QByteArray>
#include <optional>

namespace kovra::test {

inline QByteArray vntBcc(const QByteArray& covered) {
    unsigned sum = 0;
    for (char c : covered) sum += static_cast<unsigned char>(c);
    sum &= 0xFFFF;
    QByteArray out;
    for (int shift : {12, 8, 4, 0}) out.append(char(0x30 + ((sum >> shift) & 15)));
    return out;
}

inline QByteArray vntRequest(unsigned char seq, unsigned char cmd, const QByteArray& data = {}) {
    QByteArray body;
    body.append(char(0x20 + 4 + data.size()));
    body.append(char(seq));
    body.append(char(cmd));
    body.append(data);
    body.append(char(0x05));
    return QByteArray(1, 0x01) + body + vntBcc(body) + QByteArray(1, 0x03);
}

struct VntAnswer {
    unsigned char command = 0;
    QByteArray data;     // between the command byte and the separator
    QByteArray status;   // the six status bytes
};

// The answer check as the program makes it: SOH ... ETX, the length byte,
// separator and postamble in place, the sequence echoed, the check characters
// right. nullopt when any of them fails.
inline std::optional<VntAnswer> vntCheck(const QByteArray& frame, unsigned char seq) {
    const int s = frame.indexOf(char(0x01));
    const int e = frame.indexOf(char(0x03), s);
    if (s < 0 || e < 0 || e - s < 16) return std::nullopt;
    const QByteArray f = frame.mid(s, e - s + 1);
    const int end = int(f.size()) - 1;
    if (static_cast<unsigned char>(f[1]) != (end - 5) + 0x20) return std::nullopt;
    if (f[end - 5] != 0x05 || f[end - 12] != 0x04) return std::nullopt;
    if (static_cast<unsigned char>(f[2]) != seq) return std::nullopt;
    if (f.mid(end - 4, 4) != vntBcc(f.mid(1, end - 5))) return std::nullopt;
    return VntAnswer{static_cast<unsigned char>(f[3]), f.mid(4, end - 16), f.mid(end - 11, 6)};
}

inline const QByteArray kStatusOk("\x80\x80\x80\x80\x80\x80", 6);

}  // namespace kovra::test
