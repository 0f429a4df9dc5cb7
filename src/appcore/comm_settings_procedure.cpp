#include "appcore/comm_settings_procedure.h"

#include <exception>

#include "link/comm_settings.h"
#include "link/serial_port.h"
#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/errors.h"
#include "shell/format.h"
#include "shell/forms.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "shell/settings_keys.h"

namespace kovra {
namespace {

const QString kNotCorrect = QStringLiteral("Neki od parametara nije korektan !");

QString stopBitsText(LineSettings::StopBits stopBits) {
    switch (stopBits) {
    case LineSettings::StopBits::One: return QStringLiteral("1");
    case LineSettings::StopBits::OneAndHalf: return QStringLiteral("1/2");
    case LineSettings::StopBits::Two: return QStringLiteral("2");
    }
    return QString();
}

QString parityText(LineSettings::Parity parity) {
    switch (parity) {
    case LineSettings::Parity::None: return QStringLiteral("NONE");
    case LineSettings::Parity::Odd: return QStringLiteral("ODD");
    case LineSettings::Parity::Even: return QStringLiteral("EVEN");
    case LineSettings::Parity::Mark: return QStringLiteral("MARK");
    case LineSettings::Parity::Space: return QStringLiteral("SPACE");
    }
    return QString();
}

// The writer only replaces keys already in the file. A choice that could
// not be stored is kept out of sight of the dialog, as it always was, but the
// activity log says so: otherwise nobody learns why the old port came back.
// The port and its speed go in one save: a program killed between two saves
// would start on the new port at the old speed.
void store(App& app, const QList<std::pair<QString, QString>>& values) {
    const QStringList missing = app.settings.SettingsWrite(values);
    for (const auto& [name, value] : values)
        if (missing.contains(name))
            app.log.LogWrite(QStringLiteral("Komunikacija: ") + name + QStringLiteral("=") + value +
                             QStringLiteral(" nije upisan (nema ga u settings.ini)"));
}

}  // namespace

Form commForm(const App& app) {
    const LineSettings line = app.port ? app.port->settings() : LineSettings{};
    Form f = CommForm::spec().make();
    f.setField(CommForm::lePort, QString::number(line.portNumber));
    f.setField(CommForm::leBR, QString::number(line.namedBaud));
    f.setField(CommForm::leSB, stopBitsText(line.stopBits));
    f.setField(CommForm::lePAR, parityText(line.parity));
    f.setField(CommForm::leDB, QString::number(line.dataBits));
    f.setField(CommForm::leBRReadOnly, app.s.DeviceType == 2 ? QStringLiteral("1") : QStringLiteral("0"));
    return f;
}

bool storeCommSettings(App& app, const Form& form) {
    try {
        const int number = toInt(form.field(CommForm::lePort));
        const int speed = toInt(form.field(CommForm::leBR));
        // A number no port can have, or a speed no line runs at, would only
        // be stored to fail again at every start: refuse it before storing.
        if (number < 1 || number > kLastPortNumber || speed <= 0) throw Error(kNotCorrect);
        QList<std::pair<QString, QString>> values{{keys::F_COMPORTNUMBER, QString::number(number)}};
        if (app.s.DeviceType == 3) values.append({keys::F_COMPORTBAUDRATE, QString::number(speed)});
        store(app, values);
    } catch (const std::exception&) {
        app.ui.message(kNotCorrect);
        return false;
    }
    try {
        ApplyCommSettings(app);
        return true;
    } catch (const std::exception& e) {
        // The values stay stored (an adapter may be plugged in later); the
        // port layer's text names the port, its device and the reason, so the
        // user knows it was the port and not the numbers typed.
        app.ui.message(kNotCorrect + QStringLiteral("\r\n") + errorText(e));
        return false;
    }
}

Outcome Komunikacija(App& app) {
    Form form = commForm(app);
    if (!app.ui.showForm(form)) return Outcome::Cancelled;  // "Odustani": no change
    return storeCommSettings(app, form) ? Outcome::Done : Outcome::Failed;
}

}  // namespace kovra
