#pragma once
// The VNT procedures against the emulator's device model, in process: each
// request the procedure writes reaches the device, and its answer comes back
// through the real transport and the real answer parsers. Time is the fake
// clock's, so the pauses cost nothing and are recorded.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <functional>
#include <memory>

#include "device.h"
#include "tables/tables.h"
#include "unit/link/link_fixture.h"
#include "vnt/vnt_codelist_answers.h"
#include "vnt/vnt_state.h"
#include "vnt/vnt_status_answers.h"

namespace kovra::test {

// One request as the device heard it: command number and data bytes.
struct Heard {
    int command = 0;
    QByteArray data;
    bool operator==(const Heard&) const = default;
};

inline void PrintTo(const Heard& h, std::ostream* os) { *os << h.command << ' ' << h.data.toStdString(); }

struct VntDeviceFixture : ::testing::Test, LinkFixture {
    std::unique_ptr<emu::Device> device =
        emu::makeVntDevice([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });
    QList<Heard> heard;
    // Whether the device answers this request (all answered while unset);
    // `n` counts the requests of its command so far, from 1.
    std::function<bool(const Heard& request, int n)> answers;
    // Runs after each request has been answered (or not).
    std::function<void(const Heard& request)> afterRequest;
    Tables db{settings};

    VntDeviceFixture() {
        s.DeviceType = 3;
        installVntStatusParsers(link);
        installVntCodeListParsers(link);
        port.onWrite = [this](const QByteArray& frame, ScriptedSerialPort& p) {
            const QList<emu::Reply> replies = device->receive(frame);
            const int end = int(frame.indexOf('\x05'));
            const Heard h{frame.size() > 3 ? quint8(frame[3]) : 0, end > 4 ? frame.mid(4, end - 4) : QByteArray()};
            heard << h;
            int n = 0;
            for (const Heard& x : heard) n += x.command == h.command;
            if (!answers || answers(h, n))
                for (const emu::Reply& r : replies) p.queue(r.frame);
            if (afterRequest) afterRequest(h);
        };
    }

    void openTables() {
        createEmptyTableFiles(folder.path());
        ASSERT_TRUE(db.OtvoriBazuPodataka(folder.path(), ui));
        app.db = &db;
    }

    emu::vnt::VntState deviceState() const {
        return emu::vnt::VntState::fromJson(device->state());
    }
    void setDeviceState(const emu::vnt::VntState& state) { device->setState(state.toJson()); }

    QList<Heard> heardOf(int command) const {
        QList<Heard> out;
        for (const Heard& h : heard)
            if (h.command == command) out << h;
        return out;
    }
    // The plain pauses and the Delays, in order: "p200", "d100".
    QStringList waits() const {
        QStringList out;
        for (const FakeClock::Wait& w : clock.waits()) out << (w.processing ? u'd' : u'p') + QString::number(w.ms);
        return out;
    }
};

}  // namespace kovra::test
