// The VNT requests without records: reads, prints, text lines, parameters,
// memory blocks and the IBSA logon.
#include "vnt/vnt_requests.h"

#include "link/device_text.h"
#include "shell/app.h"
#include "shell/errors.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "stores/protected_store.h"
#include "vnt/vnt_requests_common.h"

namespace kovra {

namespace {

// Turns a fixed label into the QString that CmdLabel takes; every label passed here is plain
// ASCII, so Latin-1 reads it letter for letter.
QString label(const char* text) {
    return QString::fromLatin1(text);
}

// These are the three ranges of text line numbers; a number between them, such as 48 or 599, is
// refused before any frame is built.
bool isTextLine(int line) {
    return (line >= 40 && line <= 47) || (line >= 60 && line <= 64) || (line >= 600 && line <= 609);
}

// Parameters 1 to 42 inclusive; 0 and 43 are refused.
bool isParameter(int parameter) {
    return parameter >= 1 && parameter <= 42;
}

// The exact length the IBSA number must have.
constexpr int kIbsaLength = 16;

}  // namespace

void vnt61WriteDateTime(App& app, const QString& dateTime) {
    // The text is only converted to the device code page; nothing here checks its dd-mm-yy
    // hh:mm:ss form.
    sendVntRequest(app, 61, pcBytes(dateTime, app.s.FontCharset), label(" UPIS DATUMA I VREMENA "));
}

void vnt62ReadDateTime(App& app) {
    // The device's own spelling of the label is kept: procedures and users know it so.
    sendVntRequest(app, 62, {}, label(" CITANJE DATUMA I VREMRNA "));
}

void vnt63ShowDateTime(App& app) {
    // There is no label, so CmdLabel is empty for this exchange.
    sendVntRequest(app, 63, {}, QString());
}

void vnt64ReadLastFiscalRecord(App& app) {
    sendVntRequest(app, 64, {}, label(" CITANJE POSLJEDNJEG FISKALNOG ZAPISA "));
}

void vnt68ReadFreeFiscalRecords(App& app) {
    sendVntRequest(app, 68, {}, QString());
}

void vnt71PrintDiagnostics(App& app) {
    sendVntRequest(app, 71, {}, label(" STAMPANJE DIJAGNOSTICKIH INFORMACIJA "));
}

void vnt74ReadStatus(App& app) {
    sendVntRequest(app, 74, {}, label(" CITANJE STATUSA UREDJAJA "));
}

void vnt90ReadDiagnostics(App& app, char option) {
    sendVntRequest(app, 90, QByteArray(1, option), label(" CITANJE DIJAGNOSTICKIH INFORMACIJA "));
}

void vnt97ReadTaxRates(App& app) {
    sendVntRequest(app, 97, {}, label(" CITANJE PORESKIH STOPA "));
}

void vnt99ReadIboIpo(App& app) {
    sendVntRequest(app, 99, {}, label(" CITANJE IBO,IPO "));
}

void vnt128ReadConstants(App& app) {
    sendVntRequest(app, 128, {}, label(" CITANJE KONSTANTI "));
}

void vnt166PrintParameters(App& app) {
    sendVntRequest(app, 166, {}, label(" STAMPANJE SISTEMSKIH PARAMETARA "));
}

void vnt149ReadTextLine(App& app, int line) {
    if (!isTextLine(line)) {
        app.ui.memo2(QStringLiteral("Neispravan Redni broj "));
        return;
    }
    sendVntRequest(app, 149, "R" + vntDecimal(line),
                   QStringLiteral(" CITANJE TEKST LINIJE %1 ").arg(line - 39));
}

void vnt149WriteTextLine(App& app, int line, const QString& text) {
    if (!isTextLine(line)) {
        app.ui.memo2(QStringLiteral("Neispravan Redni broj "));
        return;
    }
    // An empty text is sent as ten blanks, so the field after the comma is never empty.
    const QByteArray bytes = text.isEmpty() ? QByteArray(10, ' ') : ToVntText(text, app.s.FontCharset);
    sendVntRequest(app, 149, "P" + vntDecimal(line) + ',' + bytes,
                   QStringLiteral(" UPIS TEKST LINIJE %1 ").arg(line - 39));
}

void vnt150ReadParameter(App& app, int parameter) {
    if (!isParameter(parameter)) {
        app.ui.memo2(QStringLiteral("Neispravan Redni broj parametra"));
        return;
    }
    sendVntRequest(app, 150, "R" + vntDecimal(parameter), label(" CITANJE SISTEMSKIH PARAMETARA "));
}

void vnt150WriteParameter(App& app, int parameter, const QString& value) {
    if (!isParameter(parameter)) {
        app.ui.memo2(QStringLiteral("Neispravan Redni broj parametra"));
        return;
    }
    // The value goes through pcBytes, not ToVntText as text lines do.
    sendVntRequest(app, 150, "P" + vntDecimal(parameter) + ',' + pcBytes(value, app.s.FontCharset),
                   label(" UPIS SISTEMSKIH PARAMETARA "));
}

QByteArray vntMemoryAddress(quint32 address) {
    // This gives eight upper-case hex figures, then strips "00" pairs from the front while at
    // least three figures remain. 0x12345 gives "00012345", then "012345", and stripping stops at
    // "01". 0 shrinks to "00", where the size check stops it.
    QByteArray text = QByteArray::number(address, 16).toUpper().rightJustified(8, '0');
    while (text.size() >= 3 && text.startsWith("00"))
        text.remove(0, 2);
    return text;
}

void vnt160ReadMemory(App& app, char option, quint32 address) {
    // These are the only four options accepted for command 160; any other byte adds a Memo2 line
    // and leaves CmdDone untouched.
    if (option != 'F' && option != 'M' && option != 'P' && option != 'X') {
        app.ui.memo2(QStringLiteral("Neispravan parametar Option za komandu 160!"));
        return;
    }
    // The address follows the option byte with no comma, so 'P' at 0x1A20 sends "P1A20".
    sendVntRequest(app, 160, QByteArray(1, option) + vntMemoryAddress(address), QString());
}

void vnt163IbsaLogon(App& app, const QString& ibsa) {
    // A wrong length returns without a Memo2 line, unlike the other refusals here.
    if (ibsa.size() != kIbsaLength)
        return;
    sendVntRequest(app, 163, pcBytes(ibsa, app.s.FontCharset), label(" LOGOVANJE SA IBSA "));
}

void vnt163IbsaLogon(App& app) {
    QString ibsa;
    try {
        // The stored value passes through trimStoreValue before the 16-character check in the
        // other overload.
        ibsa = trimStoreValue(ReadStore(app, QString::fromLatin1(kIbsaStore)));
    } catch (const Error& e) {
        // A damaged store holds no number to log on with; say why nothing went out.
        app.ui.memo2(QString::fromLatin1(kIbsaStore) + QStringLiteral(": ") + e.text() +
                     QStringLiteral("\r\n"));
        return;
    }
    // This hands over to the checking overload, so a stored number of the wrong length also sends
    // nothing.
    vnt163IbsaLogon(app, ibsa);
}

}  // namespace kovra
