#include "link/link.h"

#include <QFile>
#include <QStringList>

#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/errors.h"
#include "shell/format.h"
#include "link/serial_port.h"
#include "shell/ui.h"

namespace kovra {

QString hexDump(const char* bytes, qsizetype count) {
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(count * 3 + (count / 16) * 2);
    for (qsizetype i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += u' ';
        out += QLatin1Char(digits[b >> 4]);
        out += QLatin1Char(digits[b & 15]);
        if ((i + 1) % 16 == 0) out += QStringLiteral("\r\n");
    }
    return out;
}

QString hexDump(const QByteArray& bytes) { return hexDump(bytes.constData(), bytes.size()); }

void appendTrace(const QString& path, const QStringList& lines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    }
    QByteArray out;
    if (file.size() > 0) {
        file.seek(file.size() - 1);
        if (file.read(1) != "\n") out += "\r\n";
    }
    for (const QString& line : lines) {
        out += line.toLatin1();
        out += "\r\n";
    }
    file.seek(file.size());
    if (file.write(out) != out.size() || !file.flush()) {
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
    }
}

void reportCommError(App& app, const QString& text) {
    const QString message = QStringLiteral("Greska comm Komunikacije: ") + text;
    try {
        app.log.ReportError(message, app.ui);
    } catch (const std::exception&) {
        app.ui.balloon(QStringLiteral("Greska!!"), message);
    }
}

SerialPort& readyPort(App& app) {
    if (!app.port) throw Error(QString::fromLatin1(PortText::kNotOpen));
    SerialPort& port = *app.port;
    if (!port.isOpen()) port.open();
    port.purgeInput();
    return port;
}

namespace {

// An exchange closes the port when it ends; one that failed half-way (a
// device that went away mid-read) must close it too. Left open, the port
// would stay on the dead terminal: every later exchange would wait out its
// time-outs there without an error, and a device plugged in again would
// never be reached.
void closeAfterFailure(App& app) {
    if (!app.port) return;
    try {
        if (app.port->isOpen()) app.port->close();
    } catch (const std::exception&) {
        // The failure being reported is the one that matters.
    }
}

}  // namespace

void runExchange(App& app, const std::function<void()>& exchange) {
    try {
        exchange();
    } catch (const Error& e) {
        closeAfterFailure(app);
        reportCommError(app, e.text());
    } catch (const std::exception& e) {
        closeAfterFailure(app);
        reportCommError(app, QString::fromUtf8(e.what()));
    }
}

QString traceStamp(App& app) {
    return FormatDateTime(QStringLiteral("dd-mm-yy hh:nn:ss"), app.clock.now());
}

}  // namespace kovra
