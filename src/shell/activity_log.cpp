/*
 * Builds and appends the lines of the day's log file, named from the clock's date, in the folder
 * given at construction. LogWrite checks the PISILOGFILE setting, opens the file for appending
 * and, when the file did not exist before the open, first adds a creation line and the header
 * lines from the headerFields hook. Every line comes from lineFor, and the whole batch is encoded
 * once and written in one call. ReportError shows its balloon only after LogWrite returns, so a
 * throw from LogWrite means no balloon.
 */
#include "shell/activity_log.h"

#include <QDir>
#include <QFile>

#include "shell/clock.h"
#include "shell/codepage.h"
#include "shell/errors.h"
#include "shell/format.h"
#include "shell/settings.h"
#include "shell/ui.h"

namespace kovra {

ActivityLog::ActivityLog(const Settings& settings, const Clock& clock, QString folder)
    : settings_(settings), clock_(clock), folder_(std::move(folder)) {}

QString ActivityLog::fileNameFor(const QDateTime& when) const {
    return QDir(folder_).filePath(QStringLiteral("FISKAL_") +
                                  FormatDateTime(QStringLiteral("YYYYMMDD"), when) +
                                  QStringLiteral(".log"));
}

// Each line takes the clock and the EMULATOR key at the moment it is formed.
QString ActivityLog::lineFor(const QString& text) const {
    // Any EMULATOR value but exactly "DA" marks the line "R ", a missing key included, since it
    // reads as "NE".
    const QString mark = settings_.SettingRead(QStringLiteral("EMULATOR"), QStringLiteral("NE")) ==
                                 QStringLiteral("DA")
                             ? QStringLiteral("E ")
                             : QStringLiteral("R ");
    return mark + FormatDateTime(QStringLiteral("DD-MM-YYYY HH:nn:ss"), clock_.now()) +
           QStringLiteral(" : ") + text + QStringLiteral("\r\n");
}

void ActivityLog::LogWrite(const QString& text) const {
    // Only the exact value "NE" turns logging off; a missing key reads as "DA" and logs.
    if (settings_.SettingRead(QStringLiteral("PISILOGFILE"), QStringLiteral("DA")) ==
        QStringLiteral("NE"))
        return;
    const QString path = fileNameFor(clock_.now());
    QFile file(path);
    // Checked before the open, because opening with Append creates the file; isNew decides whether
    // the header goes in.
    const bool isNew = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));

    QString out;
    if (isNew) {
        out += lineFor(QStringLiteral("LOG file created : ") +
                       FormatDateTime(QStringLiteral("DD-MM-YYYY HH:nn:ss"), clock_.now()));
        if (headerFields) {
            if (const auto fields = headerFields()) {
                // Exactly five lines are written; value(i) gives an empty string past the list's
                // end, so a shorter list still yields five lines.
                for (qsizetype i = 0; i < 5; ++i) out += lineFor(QStringLiteral("LOG file for ") + fields->value(i));
            }
        }
    }
    out += lineFor(text);
    // The log is read on the other platform too: code page 1250, as our text files.
    const QByteArray bytes = encodeCodePage(out, CodePage::Cp1250);
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

void ActivityLog::ReportError(const QString& text, Ui& ui) const {
    LogWrite(text);
    ui.balloon(QStringLiteral("Greska!!"), text);
}

}  // namespace kovra
