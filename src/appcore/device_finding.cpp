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

// Stores the values in one save of the settings file, so that values which
// belong together (a port and its speed) are all old or all new should the
// program be killed meanwhile. Appends the keys that could not be stored
// (missing from the file, or the file not writable).
bool write(App& app, const QList<std::pair<const char*, int>>& values, QStringList& failed) {
    QList<std::pair<QString, QString>> texts;
    for (const auto& [key, value] : values) texts.append({QString::fromLatin1(key), QString::number(value)});
    QStringList missing;
    try {
        missing = app.settings.SettingsWrite(texts);
    } catch (const Error&) {
        for (const auto& t : std::as_const(texts)) missing << t.first;
    }
    failed << missing;
    return missing.isEmpty();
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
    if (write(app, {{"F_IDKASA", found.idKasa}, {"F_VERZDRZ", found.verzDrz}}, failed)) {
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
    QList<std::pair<const char*, int>> line{{"F_COMPORTNUMBER", found.number}};
    if (found.family == ScanFamily::Vnt) line.append({"F_COMPORTBAUDRATE", found.baud});
    if (!write(app, line, failed)) return failed;
    failed = storeFindingIdentification(app, found);
    if (!failed.isEmpty()) return failed;
    if (!switchToFindingFamily(app, window, found)) failed << keys::F_FISKUREDJ;
    return failed;
}

}  // namespace kovra
