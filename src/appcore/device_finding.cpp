#include "appcore/device_finding.h"

#include "appcore/main_window.h"
#include "link/fav_link.h"
#include "shell/app.h"
#include "shell/errors.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "shell/settings_keys.h"

namespace kovra {
namespace {

int settingNumber(Settings& settings, const char* key, const char* defaultValue) {
    const QString text = settings.SettingRead(QString::fromLatin1(key), QString::fromLatin1(defaultValue));
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : QString::fromLatin1(defaultValue).toInt();
}

// Appends the key when it could not be stored (missing from the file, or
// the file not writable).
bool write(App& app, const char* key, int value, QStringList& failed) {
    bool stored = false;
    try {
        stored = app.settings.SettingWrite(QString::fromLatin1(key), QString::number(value));
    } catch (const Error&) {
    }
    if (!stored) failed << QString::fromLatin1(key);
    return stored;
}

}  // namespace

ScanOptions scanOptionsFromSettings(Settings& settings) {
    ScanOptions options;
    options.idKasa = settingNumber(settings, "F_IDKASA", "04");
    options.verzDrz = settingNumber(settings, "F_VERZDRZ", "01");
    options.fontCharset = settingNumber(settings, "F_FONT_CHARSET", "1");
    try {
        options.favAddr = FavAddrFromText(settings.SettingRead(keys::F_BROJ_KASE, QStringLiteral("000000")));
    } catch (const Error&) {
        // An address that is not six hex figures: the device's own 000000.
    }
    return options;
}

int findingDeviceType(const PortFinding& found) { return found.family == ScanFamily::Fav ? 2 : 3; }

QStringList storeFindingIdentification(App& app, const PortFinding& found) {
    QStringList failed;
    if (found.family != ScanFamily::Fav) return failed;
    if (settingNumber(app.settings, "F_IDKASA", "04") == found.idKasa &&
        settingNumber(app.settings, "F_VERZDRZ", "01") == found.verzDrz)
        return failed;
    if (write(app, "F_IDKASA", found.idKasa, failed) && write(app, "F_VERZDRZ", found.verzDrz, failed)) {
        app.s.IdKasa = quint8(found.idKasa);
        app.s.VerzDrz = quint8(found.verzDrz);
    }
    return failed;
}

bool switchToFindingFamily(App& app, MainWindowState& window, const PortFinding& found) {
    const int deviceType = findingDeviceType(found);
    if (settingNumber(app.settings, "F_FISKUREDJ", "3") == deviceType) return true;
    rgTipKaseClick(app, window, deviceType == 2 ? 1 : 0);
    return settingNumber(app.settings, "F_FISKUREDJ", "3") == deviceType;
}

QStringList applyFinding(App& app, MainWindowState& window, const PortFinding& found) {
    QStringList failed;
    if (!write(app, "F_COMPORTNUMBER", found.number, failed)) return failed;
    if (found.family == ScanFamily::Vnt && !write(app, "F_COMPORTBAUDRATE", found.baud, failed)) return failed;
    failed = storeFindingIdentification(app, found);
    if (!failed.isEmpty()) return failed;
    if (!switchToFindingFamily(app, window, found)) failed << keys::F_FISKUREDJ;
    return failed;
}

}  // namespace kovra
