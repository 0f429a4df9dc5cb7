#pragma once
// One App over a scripted port for the FAV command set: the FAV frame bytes
// of the emulator's address (IdKasa 1, VerzDrz 17, address 000000), the
// parsers installed, an IBSA number in vga3d.dat, and the code-list tables
// on request.
#include "fav/fav_answers.h"
#include "fav/fav_requests.h"
#include "stores/protected_store.h"
#include "tables/tables.h"
#include "unit/link/link_fixture.h"

namespace kovra::test {

inline const QByteArray kIbsa = QByteArrayLiteral("1234567890123456");

struct FavCommandFixture : LinkFixture {
    Tables tables{settings};

    FavCommandFixture() {
        s.DeviceType = 2;
        s.IdKasa = 1;
        s.VerzDrz = 17;
        installFavParsers(link);
        WriteIbsaStore(app, QString::fromLatin1(kIbsa));
        ui.clearMemo2();
        ui.events.clear();
    }

    void openTables() {
        createEmptyTableFiles(folder.path());
        tables.OtvoriBazuPodataka(folder.path(), ui);
        app.db = &tables;
    }

    // The device's answer to the next request, built from the device's side.
    void answer(int command, const QByteArray& data) { port.queue(favAnswer(1, 17, 0, command, data)); }

    // A request frame as the device reads it: the same layout as an answer.
    static QByteArray frame(int seq, int command, const QByteArray& data) {
        return favAnswer(1, 17, seq, command, data);
    }

    QStringList memo2Texts() const { return ui.eventsOf(QStringLiteral("memo2")); }
};

inline QByteArray filled(int count, int byte) { return QByteArray(count, char(byte)); }

}  // namespace kovra::test
