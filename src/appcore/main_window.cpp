#include "appcore/main_window.h"

#include <QDir>

#include "access/logon.h"
#include "link/comm_settings.h"
#include "link/fav_link.h"
#include "link/link.h"
#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/errors.h"
#include "shell/format.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "shell/settings_keys.h"
#include "shell/ui.h"
#include "tables/tables.h"
#include "vnt/vnt_requests.h"

namespace kovra {
namespace {

QString read(App& app, const char* key, const char* defaultValue) {
    return app.settings.SettingRead(QString::fromLatin1(key), QString::fromLatin1(defaultValue));
}

int readNumber(App& app, const char* key, const char* defaultValue) {
    const QString text = read(app, key, defaultValue);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

// The FAV address and the two identification bytes, as creation step 7 and
// the family switch read them.
void readFavAddress(App& app, MainWindowState& window) {
    const QString number = read(app, "F_BROJ_KASE", "000000");
    window.leIBFM = number.left(6);
    try {
        app.s.FavAddr = FavAddrFromText(number);
    } catch (const Error& e) {
        // A hand-edited address that is no address is reported, and the
        // steps after it (port, time-out, probe) still run, so the address
        // button can put it right; FavAddr keeps its value meanwhile.
        app.ui.message(QStringLiteral("Greska u podesavanju settings.ini - F_BROJ_KASE\r\n") + e.text());
    }
    app.s.IdKasa = quint8(readNumber(app, "F_IDKASA", "04"));
    app.s.VerzDrz = quint8(readNumber(app, "F_VERZDRZ", "01"));
}

void showFamily(App& app, MainWindowState& window) {
    if (app.s.DeviceType == 2) {
        readFavAddress(app, window);
        window.favAddressShown = true;
        window.mainMenu = Family::Fav;
    } else {
        window.favAddressShown = false;
        window.mainMenu = Family::Vnt;
    }
}

void probeDevice(App& app) {
    if (app.s.DeviceType == 2) {
        ProbeFavDevice(app, QStringLiteral("Nema komunikacije sa kasom,\r\nprovjerite IBFM kao i mod rada kase-Veza sa PC!"));
    } else if (app.s.DeviceType == 3) {
        vnt74ReadStatus(app);
    }
}

void readRegisterNumbers(App& app, MainWindowState& window) {
    window.PLU_IMP_EXP_FORMAT = read(app, "PLU_IMP_EXP_FORMAT", "");
    for (const char* key : {"FID_OBJEKTA", "FID_POR_STOPA", "FID_OPERATERA", "FID_ROBA",
                            "FID_GRUPA_ROBA", "FID_RACUNA", "FID_KUPACA"})
        readNumber(app, key, "1");
}

}  // namespace

void createMainWindow(App& app, MainWindowState& window) {
    Session& s = app.s;
    s.FFLine = QByteArray(18, '\xFF');
    s.FirstShow = true;
    // Nobody is logged on from the very start, so an early stop below leaves
    // the lowest rights in force.
    s.userName = QStringLiteral("Nepoznat");
    s.userLevel = 104;
    s.refusalMessage = refusalMessageFor(s.userName);
    installRights(app);

    try {
        readRegisterNumbers(app, window);
    } catch (const Error& e) {
        app.ui.message(QStringLiteral("Greska u podesavanju settings.ini - ik dkase mora biti broj\r\n") + e.text());
    }

    try {
        s.DeviceType = readNumber(app, "F_FISKUREDJ", "3");
        window.tipKaseItem = s.DeviceType == 2 ? 1 : s.DeviceType == 3 ? 0 : -1;
        if (window.tipKaseItem == 1) rgTipKaseClick(app, window, 1);

        // A switch that went through has just read the FAV address: reading
        // it again would only report a bad one a second time.
        if (!window.favAddressShown) showFamily(app, window);

        s.RecTimeout = readNumber(app, "F_REC_TIMEOUT", "40");
        s.CommLogOn = read(app, "F_PISILOG", "FALSE") == QStringLiteral("TRUE");
        const QString defaultTrace = QDir(app.folder).filePath(
            QStringLiteral("comm_log_") + app.clock.now().toString(QStringLiteral("yyyyMMddHH")) +
            QStringLiteral(".log"));
        // The default path is taken as formed: upper-casing it, as defaults
        // otherwise are, names a folder that does not exist on a file system
        // that tells letter cases apart, and the trace would be lost.
        s.CommLogFile = app.settings.SettingRead(keys::F_COMMLOGFILE, QString());
        if (s.CommLogFile.isEmpty()) s.CommLogFile = defaultTrace;
        s.SeqNo = 0;

        ApplyCommSettings(app);

        s.userName = QStringLiteral("Nepoznat");
        s.userLevel = 104;
        s.refusalMessage = refusalMessageFor(s.userName);

        s.FontCharset = readNumber(app, "F_FONT_CHARSET", "1");

        probeDevice(app);
    } catch (const Error& e) {
        app.ui.message(e.text());
    }
}

void firstShowing(App& app, MainWindowState& window) {
    struct ClearFirstShow {
        Session& s;
        ~ClearFirstShow() { s.FirstShow = false; }
    } guard{app.s};

    app.log.LogWrite(QStringLiteral("Start KovraCash_setup"));
    try {
        app.s.FontCharset = readNumber(app, "F_FONT_CHARSET", "1");
    } catch (const Error&) {
        // The keyboard language and font step gives no message of its own.
    }
    window.tablesOpen = app.db && app.db->OtvoriBazuPodataka(app.folder, app.ui);
    app.ui.progress(10, 100);
    app.ui.progress(20, 100);
}

void showMainWindow(App& app, MainWindowState& window) {
    if (app.s.FirstShow) firstShowing(app, window);
    AutoLogon(app);
}

void rgTipKaseClick(App& app, MainWindowState& window, int item) {
    Session& s = app.s;
    const int deviceType = item == 1 ? 2 : 3;
    bool stored = false;
    try {
        stored = app.settings.SettingWrite(keys::F_FISKUREDJ, QString::number(deviceType));
    } catch (const Error&) {
        // A file that cannot be rewritten refuses the switch like a missing key.
    }
    if (!stored) {
        app.ui.message(QStringLiteral("Upis parametra F_FISK_UREDJ nije izvrsen!"));
        return;
    }
    s.DeviceType = deviceType;
    window.tipKaseItem = item == 1 ? 1 : 0;
    showFamily(app, window);
    ApplyCommSettings(app);
    if (s.DeviceType == 3) {
        vnt74ReadStatus(app);
        app.clock.pause(100);
        vnt163IbsaLogon(app);
    }
}

}  // namespace kovra
