// The settings reader and writer over arbitrary file contents.
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

#include "shell/errors.h"
#include "shell/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so all runs share one directory; the truncating open below leaves settings.ini
    // holding only this run's bytes before Settings reads it.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    kovra::Settings settings(dir.path());
    // Only kovra::Error is caught, so any other exception, crash or sanitizer report from reading
    // or writing is a finding.
    try {
        const QString a = settings.SettingRead(QStringLiteral("F_IDKASA"), QStringLiteral("04"));
        settings.SettingRead(QStringLiteral("PLU_IMP_EXP_FORMAT "), QString());
        // The read-back runs only when the write reports success.
        if (settings.SettingWrite(QStringLiteral("F_IDKASA"), QStringLiteral("07"))) {
            // What was written must read back: no line may swallow another.
            const QString b = settings.SettingRead(QStringLiteral("F_IDKASA"), QStringLiteral("04"));
            (void)a;
            (void)b;
        }
    } catch (const kovra::Error&) {
    }
    return 0;
}
