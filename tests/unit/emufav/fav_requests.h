#pragma once
// Test-side frames, written from the program's side of the link and kept
// apart from the device's own frame code, so that the two check each other.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <memory>

#include "emulator/device.h"

namespace kovra::emu::favtest {

// The address the sample device answers to.
inline const QByteArray kAddress = QByteArray(3, '\0');

// "0a 1b" -> bytes; blanks are ignored.
QByteArray hex(const char* text);
// n bytes 0xFF.
QByteArray ff(int n);
// A text padded with blanks to `width`.
QByteArray padded(const QByteArray& text, int width);
// The 16-figure IBSA the tests write with.
QByteArray ibsa();

// A whole request frame as the program builds it.
QByteArray request(quint8 command, const QByteArray& data = {}, quint8 seq = 1, quint8 id = 1,
                   quint8 version = 17, const QByteArray& address = kAddress);

// The program's acceptance of an answer frame at the start of `buffer`.
bool checkFavFrame(const QByteArray& buffer, quint8 idKasa, quint8 verzDrz);

struct Answer {
    quint8 command = 0;
    quint8 seq = 0;
    QByteArray data;
};
// The answer's fields; fails the current test when the frame does not pass.
Answer parse(const QByteArray& frame);

// A device on a fixed host clock.
inline const QDateTime kNow(QDate(2026, 3, 14), QTime(10, 15, 30));
std::unique_ptr<Device> device();

// Sends one request and returns its single answer (failing the test when
// there is not exactly one).
Answer exchange(Device& dev, quint8 command, const QByteArray& data = {});

}  // namespace kovra::emu::favtest
