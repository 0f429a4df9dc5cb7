/*
 * Builds answer frames and reads request frames for the device's serial protocol. Both frame kinds
 * are guarded by the same four check characters, taken from the 16-bit byte sum of everything from
 * LEN through the postamble. RequestReceiver keeps a partial frame between calls to feed(), so
 * each request is returned once its last byte arrives, however the bytes were chunked.
 */
#include "vnt/vnt_frame.h"

namespace kovra::emu::vnt {

QByteArray checkCharacters(const QByteArray& covered) {
    quint32 sum = 0;
    for (char c : covered) sum += quint8(c);
    sum &= 0xFFFF;
    QByteArray out(4, '0');
    // For example a sum of 0x12AF gives "12:?", since the nibbles A and F map to 0x3A and 0x3F.
    for (int i = 0; i < 4; ++i) out[i] = char(0x30 + ((sum >> (12 - 4 * i)) & 0x0F));
    return out;
}

QByteArray buildAnswer(quint8 seq, quint8 command, const QByteArray& data,
                       const QByteArray& status) {
    QByteArray body;
    body.reserve(data.size() + 12);
    body.append(char(0));  // LEN, filled in below
    body.append(char(seq));
    body.append(char(command));
    body.append(data);
    body.append(kSeparator);
    // Status is always six bytes: longer status is cut, shorter is padded with 0x80.
    body.append(status.left(6).leftJustified(6, char(0x80)));
    body.append(kPostamble);
    // LEN counts every byte from itself through the postamble.
    body[0] = char(0x20 + body.size());
    QByteArray frame;
    frame.append(kSoh);
    frame.append(body);
    frame.append(checkCharacters(body));
    frame.append(kEtx);
    return frame;
}

QList<Request> RequestReceiver::feed(const QByteArray& bytes) {
    QList<Request> out;
    for (char c : bytes) {
        if (pending_.isEmpty()) {
            if (c == kSoh) pending_.append(c);
            continue;
        }
        pending_.append(c);
        if (pending_.size() == 2) {
            const int len = quint8(c);
            // 0x24 is the smallest LEN: four bytes from LEN through the postamble with no data.
            // Smaller values are returned at once as an invalid request.
            if (len < 0x24) {  // shorter than LEN, SEQ, CMD and postamble
                Request bad;
                bad.raw = pending_;
                out.append(bad);
                pending_.clear();
                continue;
            }
            // Adds SOH, the four check characters and ETX to the counted bytes; LEN 0x24 expects a
            // 10-byte frame.
            expected_ = len - 0x20 + 6;
            continue;
        }
        // An ETX before the expected length closes the frame early, and the frame is returned as
        // invalid.
        const bool early = (c == kEtx && pending_.size() < expected_);
        if (pending_.size() < expected_ && !early) continue;

        Request r;
        r.raw = pending_;
        pending_.clear();
        expected_ = 0;
        const int n = r.raw.size();
        if (!early && n >= 10 && r.raw[n - 1] == kEtx && r.raw[n - 6] == kPostamble
            && r.raw.mid(n - 5, 4) == checkCharacters(r.raw.mid(1, n - 6))) {
            r.valid = true;
            r.seq = quint8(r.raw[2]);
            r.command = quint8(r.raw[3]);
            // Data runs from after the command byte up to the postamble: the frame size minus SOH,
            // LEN, SEQ, CMD, postamble, four check characters and ETX.
            r.data = r.raw.mid(4, n - 10);
        }
        out.append(r);
    }
    return out;
}

}  // namespace kovra::emu::vnt
