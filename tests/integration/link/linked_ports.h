#pragma once
// A program folder's ports/comN as the tests lay them out: silent ptys with
// nobody behind them, and kovra-emu devices. Both the scan tests of
// kovra-cli and those of the serial settings dialog use it.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "integration/emulator/emu_process.h"
#include "integration/link/pty_peer.h"

namespace kovra::test {

class LinkedPorts {
public:
    explicit LinkedPorts(QString folder) : folder_(std::move(folder)) {}

    QString port(int n) const { return QDir(folder_).filePath(QStringLiteral("ports/com%1").arg(n)); }

    // A pty with nobody behind it, as com n; false when it could not be linked.
    bool silentPort(int n) {
        silent_.push_back(std::make_unique<PtyPeer>());
        QDir(folder_).mkpath(QStringLiteral("ports"));
        return QFile::link(silent_.back()->slavePath(), port(n));
    }
    // kovra-emu with these arguments as com n; the emulator's errors when it
    // did not start, else empty.
    QByteArray device(int n, const QStringList& args) {
        devices_.push_back(std::make_unique<EmuProcess>());
        const QString slave = devices_.back()->start(args + QStringList{QStringLiteral("--link"), port(n)});
        return slave.isEmpty() ? devices_.back()->errors() + QByteArray(" (no emulator)") : QByteArray();
    }

private:
    QString folder_;
    std::vector<std::unique_ptr<PtyPeer>> silent_;
    std::vector<std::unique_ptr<EmuProcess>> devices_;
};

}  // namespace kovra::test
