#pragma once
// Shared by the two receive fuzz targets: one App over a scripted port whose
// reads return chunks cut from the fuzz input. Input layout: two header
// bytes (a sequence number, option flags), then chunks as a length byte and
// that many bytes; a length of 0 is a read that timed out.
#include <QTemporaryDir>
#include <cstdint>

#include "link/link.h"
#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "support/scripted_ui.h"
#include "unit/link/scripted_serial_port.h"

namespace kovra::test {

struct FuzzApp {
    Session s;
    ScriptedUi ui;
    FakeClock clock;
    Settings settings;
    ActivityLog log;
    ScriptedSerialPort port;
    Link link;
    App app;

    explicit FuzzApp(const QString& folder)
        : settings(folder), log(settings, clock, folder),
          app{s, ui, clock, settings, log, &port, nullptr, folder, &link} {}

    // Queues the chunks; returns the header bytes.
    std::pair<uint8_t, uint8_t> load(const uint8_t* data, size_t size) {
        if (size < 2) return {0, 0};
        size_t i = 2;
        while (i < size) {
            const size_t n = data[i++];
            const size_t take = std::min(n, size - i);
            port.queue(QByteArray(reinterpret_cast<const char*>(data + i), qsizetype(take)));
            i += take;
        }
        return {data[0], data[1]};
    }
};

// Every parser a command set may install reads the buffer at offsets it
// trusts; these stand-ins read the whole buffer so that a routed answer in a
// short buffer would be found.
inline AnswerParser readingParser() {
    return [](App& a) {
        unsigned sum = 0;
        for (char c : a.s.InputBuffer) sum += static_cast<unsigned char>(c);
        if (a.s.InputBuffer.size() != Session::kInputBufferSize) __builtin_trap();
        a.s.AnswerText = QString::number(sum);
    };
}

}  // namespace kovra::test
