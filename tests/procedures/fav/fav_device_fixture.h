#pragma once
// FAV procedures against the emulator's FAV device model, in process: our
// requests go to the device as bytes, its answers come back through the
// transport and our parsers. The device's contents are set and read as its
// --state JSON.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <memory>

#include "device.h"
#include "unit/fav/fav_fixture.h"

namespace kovra::test {

struct FavDeviceFixture : ::testing::Test, FavCommandFixture {
    std::unique_ptr<emu::Device> device =
        emu::makeFavDevice([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });
    // Requests the device leaves unanswered from this many on (-1: none).
    int answerUpTo = -1;

    FavDeviceFixture() {
        s.RecTimeout = 40;
        port.onWrite = [this](const QByteArray& request, ScriptedSerialPort& p) {
            if (answerUpTo >= 0 && requestsSeen() > answerUpTo) return;
            for (const emu::Reply& r : device->receive(request)) p.queue(r.frame);
        };
    }

    int requestsSeen() const { return int(port.written.size()); }

    // Changes the device's contents through its state.
    void editState(const std::function<void(QJsonObject&)>& edit) {
        QJsonObject state = device->state();
        edit(state);
        device->setState(state);
    }
    void setSystem(qint64 p1, qint64 p2) {
        editState([&](QJsonObject& st) {
            QJsonObject sys = st.value(u"system").toObject();
            sys[u"p1"] = double(p1);
            sys[u"p2"] = double(p2);
            st[u"system"] = sys;
        });
    }
    void setHexRows(const char* key, const QList<QByteArray>& rows) {
        editState([&](QJsonObject& st) {
            QJsonArray list;
            for (const QByteArray& r : rows) list.append(QString::fromLatin1(r.toHex().toUpper()));
            st[QString::fromLatin1(key)] = list;
        });
    }
    QList<QByteArray> hexRows(const char* key) const {
        QList<QByteArray> out;
        for (const QJsonValue& v : device->state().value(QString::fromLatin1(key)).toArray())
            out.append(QByteArray::fromHex(v.toString().toLatin1()));
        return out;
    }

    // The command bytes of the requests written, in order.
    QList<int> commands() const {
        QList<int> out;
        for (const QByteArray& w : port.written) out << (w.size() > 7 ? quint8(w[7]) : -1);
        return out;
    }
    // The data bytes of every request of `command`, in order.
    QList<QByteArray> requestData(int command) const {
        QList<QByteArray> out;
        for (const QByteArray& w : port.written)
            if (w.size() > 9 && quint8(w[7]) == command) out << w.mid(9, quint8(w[8]));
        return out;
    }
};

}  // namespace kovra::test
