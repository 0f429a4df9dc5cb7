#pragma once
#include <QByteArray>
#include <QList>

namespace kovra::emu::vnt {

inline constexpr char kSoh = 0x01;
inline constexpr char kEtx = 0x03;
inline constexpr char kSeparator = 0x04;
inline constexpr char kPostamble = 0x05;
inline constexpr char kNak = 0x15;
inline constexpr char kSyn = 0x16;

// The four check characters over the given bytes: the 16-bit sum, one
// character per nibble from the top, each 0x30 + nibble (":" to "?" above 9).
QByteArray checkCharacters(const QByteArray& covered);

// One answer frame: SOH, LEN, the request's SEQ and command, data, the
// separator, six status bytes, postamble, check characters, ETX.
QByteArray buildAnswer(quint8 seq, quint8 command, const QByteArray& data,
                       const QByteArray& status);

// One request as the device read it off the line.
struct Request {
    bool valid = false;   // length, postamble and check characters all right
    quint8 seq = 0;
    quint8 command = 0;
    QByteArray data;      // the bytes between the command and the postamble
    QByteArray raw;       // the whole frame as received
};

// Collects requests from bytes that arrive in any chunking. Bytes before a
// SOH are line noise and skipped; the length byte says where the frame ends,
// because request data may itself hold a 0x01 (a find-first start byte).
class RequestReceiver {
public:
    QList<Request> feed(const QByteArray& bytes);
    // Drops a request cut short.
    void reset() {
        pending_.clear();
        expected_ = 0;
    }

private:
    QByteArray pending_;
    int expected_ = 0;   // whole frame length once LEN is known, else 0
};

}  // namespace kovra::emu::vnt
