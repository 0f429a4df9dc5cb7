#pragma once
// The tabs' buttons against the emulator's device models, in process, with
// the tables open in the test's folder and the device able to stay silent
// towards one command.
#include <QJsonArray>
#include <QJsonObject>

#include "procedures/fav/fav_device_fixture.h"
#include "procedures/vnt/vnt_device_fixture.h"
#include "tables/columns.h"
#include "tables/store_row.h"

namespace kovra::test {

struct FavTab : FavDeviceFixture {
    int muteCommand = -1;  // never answered (the request is still carried out)
    int loseCommand = -1;  // a write answered as done, the old contents kept

    void TestBody() override {}

    FavTab() {
        openTables();
        s.FontCharset = 238;
        port.onWrite = [this](const QByteArray& request, ScriptedSerialPort& p) {
            const int command = request.size() > 7 ? quint8(request[7]) : -1;
            const QJsonObject before = device->state();
            const auto replies = device->receive(request);
            if (command == loseCommand) device->setState(before);
            if (command == muteCommand) return;
            for (const emu::Reply& r : replies) p.queue(r.frame);
        };
    }
};

struct VntTab : VntDeviceFixture {
    void TestBody() override {}
    VntTab() { openTables(); }
    // Silences every request of `command` whose data starts with `option`.
    void mute(int command, char option = 0) {
        answers = [=](const Heard& h, int) {
            return h.command != command || (option && !h.data.startsWith(option));
        };
    }
};

// Every row of `t` in the view's order as "number|text of each field".
inline QStringList rowsOf(Table& t, const QString& keyField, const QStringList& fields) {
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QString line = QString::number(t.asInteger(keyField));
        for (const QString& f : fields) line += u'|' + t.asString(f).trimmed();
        out << line;
    }
    return out;
}

}  // namespace kovra::test
