#pragma once
// kovra-emu of one family at one line speed, linked as ports/com1 of a
// temporary program folder, for the end-to-end benchmarks. KOVRA_EMU_PATH
// comes from the benchmark's build.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kovra::bench {

class EmulatedDevice {
public:
    // `extraArgs` go to kovra-emu as they are (--faults ...).
    EmulatedDevice(const char* family, int baud, const QStringList& extraArgs = {}) {
        QDir(dir.path()).mkpath(QStringLiteral("ports"));
        emu_.start(QStringLiteral(KOVRA_EMU_PATH),
                   QStringList{QStringLiteral("--family"), QString::fromLatin1(family), QStringLiteral("--baud"),
                               QString::number(baud), QStringLiteral("--link"),
                               dir.filePath(QStringLiteral("ports/com1"))} +
                       extraArgs);
        if (!emu_.waitForStarted(5000)) return;
        // The emulator names its terminal on its first line once it listens.
        QElapsedTimer t;
        t.start();
        while (!emu_.canReadLine() && t.elapsed() < 10000 && emu_.state() == QProcess::Running)
            emu_.waitForReadyRead(200);
        ok = emu_.canReadLine();
    }
    ~EmulatedDevice() {
        emu_.terminate();
        if (!emu_.waitForFinished(3000)) emu_.kill();
    }
    QTemporaryDir dir;
    bool ok = false;

private:
    QProcess emu_;
};

}  // namespace kovra::bench
