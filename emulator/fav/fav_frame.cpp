/*
 * Builds and checks FAV link frames and cuts requests out of the incoming byte stream. buildFrame
 * and frameIsSound compute frameSum and frameXor over every byte before the two check bytes.
 * RequestReader keeps unconsumed bytes in buffer_ between feed calls. It uses soundFrameAt to test
 * a candidate in place, without copying it.
 */
#include "fav_frame.h"

#include <stdexcept>

namespace kovra::emu::fav {

namespace {
constexpr qsizetype kHeaderBytes = 9;  // AA .. LEN
}

// The sum wraps modulo 256: bytes 0xF0 and 0x20 give 0x10.
quint8 frameSum(const QByteArray& bytes) {
    quint8 sum = 0;
    for (char c : bytes) sum = quint8(sum + quint8(c));
    return sum;
}

quint8 frameXor(const QByteArray& bytes) {
    quint8 x = 0;
    for (char c : bytes) x ^= quint8(c);
    return x;
}

QByteArray buildFrame(const Address& address, quint8 seq, quint8 command, const QByteArray& data) {
    // The length byte holds at most 255, so longer data could not be announced.
    if (data.size() > kMaxData) throw std::logic_error("FAV answer data longer than 255 bytes");
    QByteArray frame;
    frame.reserve(data.size() + kOverhead);
    frame.append(char(kStart));
    frame.append(char(kAnswerId));
    frame.append(char(kAnswerVersion));
    for (quint8 b : address) frame.append(char(b));
    frame.append(char(seq));
    frame.append(char(command));
    frame.append(char(data.size()));
    frame.append(data);
    const quint8 sum = frameSum(frame);
    const quint8 x = frameXor(frame);
    frame.append(char(sum));
    frame.append(char(x));
    frame.append(char(kEnd));
    return frame;
}

bool frameIsSound(const QByteArray& frame) {
    if (frame.size() < kOverhead || quint8(frame[0]) != kStart) return false;
    // Byte 8 is LEN: two data bytes make a 14-byte frame with SUM at 11, XOR at 12 and CR at 13.
    const qsizetype length = quint8(frame[8]) + kOverhead;
    if (frame.size() != length) return false;
    const QByteArray covered = frame.left(length - 3);
    return quint8(frame[length - 1]) == kEnd && quint8(frame[length - 3]) == frameSum(covered) &&
           quint8(frame[length - 2]) == frameXor(covered);
}

bool RequestReader::soundFrameAt(qsizetype from, qsizetype& length) const {
    if (buffer_.size() - from < kHeaderBytes || quint8(buffer_[from]) != kStart) return false;
    const qsizetype total = quint8(buffer_[from + 8]) + kOverhead;
    if (buffer_.size() - from < total) return false;
    quint8 sum = 0;
    quint8 x = 0;
    for (qsizetype i = from; i < from + total - 3; ++i) {
        sum = quint8(sum + quint8(buffer_[i]));
        x ^= quint8(buffer_[i]);
    }
    const qsizetype end = from + total;
    if (quint8(buffer_[end - 1]) != kEnd || quint8(buffer_[end - 3]) != sum ||
        quint8(buffer_[end - 2]) != x)
        return false;
    length = total;
    return true;
}

QList<Request> RequestReader::feed(const QByteArray& bytes) {
    buffer_.append(bytes);
    QList<Request> done;
    qsizetype pos = 0;
    while (pos < buffer_.size()) {
        if (quint8(buffer_[pos]) != kStart) {
            ++pos;
            continue;
        }
        // With fewer than nine bytes, LEN is not there yet, so wait for more.
        if (buffer_.size() - pos < kHeaderBytes) break;
        const qsizetype total = quint8(buffer_[pos + 8]) + kOverhead;
        qsizetype length = 0;
        if (buffer_.size() - pos < total) {
            // Still short of the length this start byte announces. If a later
            // start byte already holds a sound frame, this one was noise.
            qsizetype later = pos + 1;
            for (; later < buffer_.size(); ++later)
                if (quint8(buffer_[later]) == kStart && soundFrameAt(later, length)) break;
            // No sound frame later either: keep everything from this start byte and wait for the
            // rest of the line.
            if (later >= buffer_.size()) break;
            ++rejected_;
            pos = later;
            continue;
        }
        if (!soundFrameAt(pos, length)) {
            ++rejected_;
            // A full-length but damaged frame is skipped by only one byte, so a good frame that
            // starts inside it is still found.
            ++pos;
            continue;
        }
        Request r;
        r.id = quint8(buffer_[pos + 1]);
        r.version = quint8(buffer_[pos + 2]);
        for (int i = 0; i < 3; ++i) r.address[size_t(i)] = quint8(buffer_[pos + 3 + i]);
        r.seq = quint8(buffer_[pos + 6]);
        r.command = quint8(buffer_[pos + 7]);
        // The data sits between the nine header bytes and the three trailing bytes.
        r.data = buffer_.mid(pos + 9, length - kOverhead);
        done.append(r);
        pos += length;
    }
    // Only consumed or skipped bytes go; an incomplete frame stays at the front for the next feed.
    buffer_.remove(0, pos);
    return done;
}

}  // namespace kovra::emu::fav
