#pragma once
#include <QByteArray>
#include <QString>

namespace kovra {

struct App;

// The steps every VNT request shares, for the request units only.

// A request frame holds at most 101 bytes (201 for command 152): 91 data
// bytes (191). A request over that is refused with `refusal` (or a general
// line when it is empty) instead of being sent cut or oversized.
int vntMaxRequestData(int command);

// Advance `SeqNo`, build the frame, set `CmdLabel` and run the exchange
// (which clears `CmdDone` first).
void sendVntRequest(App& app, int command, const QByteArray& data, const QString& label);

// "nnnn" and its kin: exactly `width` figures of the number modulo 10^width.
QByteArray vntFigures(qint64 value, int width);
// Plain decimal text.
QByteArray vntDecimal(qint64 value);

}  // namespace kovra
