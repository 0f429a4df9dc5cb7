#pragma once
#include <QByteArray>
#include <QString>

#include "link/link.h"
#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "unit/link/scripted_serial_port.h"

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace kovra::test {

// One App over a scripted port, a scripted window and a fresh program folder
// holding a copy of the shipped settings file.
struct LinkFixture {
    TempFolder folder;
    Session s;
    ScriptedUi ui;
    FakeClock clock;
    Settings settings{folder.path()};
    ActivityLog log{settings, clock, folder.path()};
    ScriptedSerialPort port;
    Link link;
    App app{s, ui, clock, settings, log, &port, nullptr, folder.path(), &link};

    LinkFixture();
    // Lines of today's activity log.
    QString activityLog() const;
};

// Answer frames written from the device's side of the layout, independent of
// the transport's own builder.
QByteArray vntAnswer(int seq, int command, const QByteArray& data, const QByteArray& status);
QByteArray favAnswer(int idKasa, int verzDrz, int seq, int command, const QByteArray& data);
QByteArray bytes(std::initializer_list<int> values);

}  // namespace kovra::test
