/*
 * Holds the steps every VNT request shares: check the data against the per-command limit, then
 * advance the sequence number, build the frame, set the label and run the exchange, in that order.
 * It also holds the two ways numbers are written into request data.
 */
#include "vnt/vnt_requests_common.h"

#include "link/vnt_link.h"
#include "shell/app.h"
#include "shell/session.h"
#include "shell/ui.h"

namespace kovra {

namespace {
constexpr int kMaxData = 91;
constexpr int kMaxDataCustomer = 191;
constexpr int kCustomerCommand = 152;
}  // namespace

int vntMaxRequestData(int command) {
    return command == kCustomerCommand ? kMaxDataCustomer : kMaxData;
}

void sendVntRequest(App& app, int command, const QByteArray& data, const QString& label) {
    // The check comes before NextSeqVnt, so a refused request leaves SeqNo and CmdLabel as they
    // were.
    if (data.size() > vntMaxRequestData(command)) {
        app.ui.memo2(QStringLiteral("Komanda %1 nije poslana: podaci su predugi za jedan zahtjev!\r\n")
                         .arg(command));
        return;
    }
    NextSeqVnt(app.s);
    const QByteArray frame = BuildVntFrame(app.s.SeqNo, command, data);
    app.s.CmdLabel = label;
    Send_Fn3(app, frame, int(frame.size()));
}

QByteArray vntFigures(qint64 value, int width) {
    qint64 modulus = 1;
    for (int i = 0; i < width; ++i)
        modulus *= 10;
    // A negative number has no figures of its own; its remainder stands in.
    const qint64 v = ((value % modulus) + modulus) % modulus;
    return QByteArray::number(v).rightJustified(width, '0');
}

QByteArray vntDecimal(qint64 value) {
    return QByteArray::number(value);
}

}  // namespace kovra
