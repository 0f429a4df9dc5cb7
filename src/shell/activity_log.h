#pragma once
#include <QString>
#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>

namespace kovra {

class Clock;
class Settings;
class Ui;

// The daily activity log FISKAL_<YYYYMMDD>.log: one time-stamped line per
// notable event, opened, appended and closed for every line so the file is
// complete even when the program is ended abruptly.
class ActivityLog {
public:
    // The log lies in `folder` (the process's current folder in the program).
    ActivityLog(const Settings& settings, const Clock& clock, QString folder);

    // Throws Error with the system's text when the file cannot be written.
    void LogWrite(const QString& text) const;
    // LogWrite, then a balloon titled "Greska!!" at the tray icon.
    void ReportError(const QString& text, Ui& ui) const;

    // The five business-unit fields of a new file's header in the order they
    // are written (unit, firm, address, telephone, statistics number),
    // installed by the tables once they are open; nullopt (or no hook) while
    // they are closed.
    std::function<std::optional<QStringList>()> headerFields;

    QString fileNameFor(const QDateTime& when) const;

private:
    QString lineFor(const QString& text) const;

    const Settings& settings_;
    const Clock& clock_;
    QString folder_;
};

}  // namespace kovra
