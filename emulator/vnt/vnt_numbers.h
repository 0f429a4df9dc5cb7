#pragma once
#include <QByteArray>
#include <optional>

namespace kovra::emu::vnt {

// value / 10^decimals as decimal text with exactly that many decimals.
QByteArray fixedText(qint64 value, int decimals);

// Decimal text with at most `decimals` figures after "." as a whole number
// of 10^-decimals; nullopt for anything else (blanks, letters, empty text).
std::optional<qint64> parseFixed(const QByteArray& text, int decimals);

// Plain decimal figures only.
std::optional<qint64> parseWhole(const QByteArray& text);

// Text the device will store: no control bytes, which would end or restart
// a frame on the way back.
bool isPrintable(const QByteArray& text);

// The device's tax symbol bytes for A, E, J, K; -1 when the byte is none.
quint8 taxByte(int index);
int taxIndexOfByte(quint8 byte);

}  // namespace kovra::emu::vnt
