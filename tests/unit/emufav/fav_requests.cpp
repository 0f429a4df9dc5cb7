/*
 * Builds request frames as the program's side of the link does, and checks answer frames as that
 * side accepts them, without the device's own frame code. A frame is 0xAA, id, version, the
 * address, sequence, command, a one-byte data length and the data. Then come an 8-bit sum and an
 * xor over all those bytes, and a CR. exchange chains them: request builds the frame, the device
 * answers, and parse checks it and splits out sequence, command and data. Failures are reported
 * through non-fatal expectations, so a test carries on after a bad frame.
 */
#include "fav_requests.h"

#include <gtest/gtest.h>

namespace kovra::emu::favtest {

QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

QByteArray ff(int n) { return QByteArray(n, char(0xFF)); }

QByteArray padded(const QByteArray& text, int width) {
    return text + QByteArray(width - text.size(), ' ');
}

QByteArray ibsa() { return "1234567890123456"; }

QByteArray request(quint8 command, const QByteArray& data, quint8 seq, quint8 id, quint8 version,
                   const QByteArray& address) {
    QByteArray f;
    f.append(char(0xAA));
    f.append(char(id));
    f.append(char(version));
    f.append(address);
    f.append(char(seq));
    f.append(char(command));
    f.append(char(data.size()));
    f.append(data);
    quint8 sum = 0, x = 0;
    for (char c : f) {
        sum = quint8(sum + quint8(c));
        x ^= quint8(c);
    }
    f.append(char(sum));
    f.append(char(x));
    f.append('\r');
    return f;
}

bool checkFavFrame(const QByteArray& buffer, quint8 idKasa, quint8 verzDrz) {
    if (buffer.size() < 12 || quint8(buffer[0]) != 0xAA) return false;
    // With no data, byte 8 is 0 and the frame is 12 bytes. The sum and xor cover indexes 0 to 8
    // and sit at 9 and 10, and the CR is at 11.
    const int length = quint8(buffer[8]) + 12;
    if (buffer.size() < length) return false;
    quint8 sum = 0, x = 0;
    for (int i = 0; i <= length - 4; ++i) {
        sum = quint8(sum + quint8(buffer[i]));
        x ^= quint8(buffer[i]);
    }
    return quint8(buffer[1]) == idKasa && quint8(buffer[2]) == verzDrz && buffer[length - 1] == '\r' &&
           quint8(buffer[length - 3]) == sum && quint8(buffer[length - 2]) == x;
}

Answer parse(const QByteArray& frame) {
    EXPECT_TRUE(checkFavFrame(frame, 1, 17)) << frame.toHex(' ').toStdString();
    Answer a;
    // A frame too short to hold the fields yields a zeroed Answer; the expectation above has
    // already failed the test.
    if (frame.size() < 12) return a;
    a.seq = quint8(frame[6]);
    a.command = quint8(frame[7]);
    a.data = frame.mid(9, quint8(frame[8]));
    EXPECT_EQ(frame.size(), quint8(frame[8]) + 12) << "one frame, nothing after it";
    return a;
}

// The clock always returns kNow, so dates the device writes are the same on every run.
std::unique_ptr<Device> device() {
    return makeFavDevice([] { return kNow; });
}

Answer exchange(Device& dev, quint8 command, const QByteArray& data) {
    const QList<Reply> replies = dev.receive(request(command, data));
    EXPECT_EQ(replies.size(), 1) << "command " << int(command);
    if (replies.size() != 1) return {};
    EXPECT_EQ(replies[0].command, command);
    return parse(replies[0].frame);
}

}  // namespace kovra::emu::favtest
