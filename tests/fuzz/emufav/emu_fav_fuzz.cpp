// The FAV device over arbitrary bytes: whatever arrives, in whatever pieces,
// it answers only with sound frames and never reads outside a buffer. Input
// that is a JSON object also goes through the state loader.
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "emulator/fav/fav_device.h"
#include "emulator/fav/fav_frame.h"

using kovra::emu::fav::FavDevice;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FavDevice prototype([] { return QDateTime(QDate(2026, 3, 14), QTime(10, 15)); });
    FavDevice device = prototype;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The first byte chooses the piece size the line delivers in.
    const qsizetype piece = size ? qsizetype(data[0] % 16) + 1 : 1;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        for (const kovra::emu::Reply& reply : device.receive(bytes.mid(at, piece))) {
            if (!kovra::emu::fav::frameIsSound(reply.frame) || device.corrupt(reply.frame) == reply.frame) std::abort();
        }

    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (doc.isObject()) {
        try {
            device.setState(doc.object());
            (void)device.state();
        } catch (const std::runtime_error&) {
        }
    }
    return 0;
}
