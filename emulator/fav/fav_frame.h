#pragma once
#include <QByteArray>
#include <QList>
#include <array>
#include <cstdint>

namespace kovra::emu::fav {

// The link frame as the device sees it:
// AA, id, version, address[3], SEQ, CMD, LEN, data[LEN], SUM, XOR, CR.
// SUM and XOR cover every byte from the leading AA through the last data byte.
inline constexpr quint8 kStart = 0xAA;
inline constexpr quint8 kEnd = 0x0D;
inline constexpr int kOverhead = 12;       // frame bytes besides the data
inline constexpr int kMaxData = 255;

// What every answer carries in bytes 1 and 2: the program accepts nothing else.
inline constexpr quint8 kAnswerId = 0x01;
inline constexpr quint8 kAnswerVersion = 0x11;

using Address = std::array<quint8, 3>;

struct Request {
    quint8 id = 0;
    quint8 version = 0;
    Address address{};
    quint8 seq = 0;
    quint8 command = 0;
    QByteArray data;
};

// The two check bytes over `bytes`.
quint8 frameSum(const QByteArray& bytes);
quint8 frameXor(const QByteArray& bytes);

// A whole answer frame with the device's fixed id and version bytes. `data`
// longer than a length byte can say is a programming error of the caller.
QByteArray buildFrame(const Address& address, quint8 seq, quint8 command, const QByteArray& data);

// True when `frame` is one complete frame whose length byte, check bytes and
// terminator agree.
bool frameIsSound(const QByteArray& frame);

// Assembles requests from the bytes as the line delivers them. Bytes before a
// start byte are skipped; a frame whose check bytes or terminator are wrong is
// dropped and the search for the next start byte resumes one byte after its
// start, so a stray AA inside noise cannot swallow the frame behind it.
class RequestReader {
public:
    // Feeds bytes and returns every request they completed, in order.
    QList<Request> feed(const QByteArray& bytes);
    // Frames dropped for bad check bytes or terminator since construction.
    int rejected() const { return rejected_; }
    // Bytes held back while a frame is incomplete: never more than one frame.
    qsizetype pending() const { return buffer_.size(); }

private:
    // Looks for a sound frame starting at `from`; true with `length` set when found.
    bool soundFrameAt(qsizetype from, qsizetype& length) const;

    QByteArray buffer_;
    int rejected_ = 0;
};

}  // namespace kovra::emu::fav
