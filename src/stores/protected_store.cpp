/*
 * Keeps protected values as an append-only file of enciphered lines, where the last non-empty line
 * is the current value. A write builds a plain record (timestamp, value, padding, byte sum),
 * enciphers it with a fresh random IV, base64-encodes it, appends it to the old text and saves
 * through QSaveFile. A read takes the last line, undoes the base64 and the cipher, and cuts the
 * value from a fixed position. A missing or empty file reads as 18 NUL characters.
 */
#include "stores/protected_store.h"

#include <openssl/rand.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/codepage.h"
#include "shell/errors.h"
#include "shell/format.h"
#include "shell/ui.h"
#include "stores/store_cipher.h"

namespace kovra {

namespace {

QString storePath(const QString& folder, const QString& fileName) {
    // A relative name is taken inside the program folder; an absolute name is used as given.
    return QDir::isAbsolutePath(fileName) ? fileName : QDir(folder).filePath(fileName);
}

StoreBlock freshIv() {
    StoreBlock iv{};
    // If the random source fails, the write throws instead of going on.
    if (RAND_bytes(iv.data(), int(iv.size())) != 1)
        throw Error(QStringLiteral("No random bytes for the store"));
    return iv;
}

// The last line that holds anything: a file ends with CR LF, so the text after
// the final line end is no record.
QByteArray lastLine(const QByteArray& text) {
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        // Trimming drops the CR of CR LF endings, so blank trailing lines are skipped.
        const QByteArray line = lines[i].trimmed();
        if (!line.isEmpty()) return line;
    }
    return {};
}

QString defaultValue() { return QString(18, QChar(0)); }

}  // namespace

QByteArray storePlain(const QString& value, const QDateTime& when) {
    // decodeStoreLine reads 16 bytes from byte 20, which this layout places right after the
    // timestamp and its space. The 20 trailing spaces make sure those bytes exist even for an
    // empty value.
    const QByteArray head =
        encodeCodePage(FormatDateTime(QStringLiteral("DD-MM-YYYY hh:nn:ss"), when) + u' ' + value +
                           QString(20, u' '),
                       CodePage::Cp1250);
    // The encoded bytes are summed as unsigned values and the sum is appended in decimal; for
    // example, the bytes 0x41 0x42 give "131".
    qint64 sum = 0;
    for (const char ch : head) sum += static_cast<unsigned char>(ch);
    return head + QByteArray::number(sum);
}

QByteArray storeLine(const QString& value, const QDateTime& when) {
    return toStoreBase64(encipherStore(storePlain(value, when), storeKey(), freshIv()));
}

QString decodeStoreLine(const QByteArray& line) {
    const QByteArray plain = decipherStore(fromStoreBase64(line), storeKey());
    // Only 16 bytes are taken, so a longer value comes back cut and a shorter one keeps trailing
    // spaces from the padding.
    return decodeCodePage(plain.mid(20, 16), CodePage::Cp1250);
}

QString readStoreFile(const QString& path) {
    QFile file(path);
    // A missing file is not an error; it reads as the default.
    if (!file.exists()) return defaultValue();
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray line = lastLine(file.readAll());
    return line.isEmpty() ? defaultValue() : decodeStoreLine(line);
}

QString trimStoreValue(const QString& value) { return trimControls(value); }

QString ReadStore(const App& app, const QString& fileName) {
    return readStoreFile(storePath(app.folder, fileName));
}

bool WriteStore(App& app, const QString& value, const QString& fileName) {
    const QString path = storePath(app.folder, fileName);
    QByteArray text;
    {
        QFile old(path);
        if (old.exists()) {
            if (!old.open(QIODevice::ReadOnly)) {
                app.ui.message(QStringLiteral("Cannot open file \"%1\". %2").arg(path, old.errorString()));
                return false;
            }
            text = old.readAll();
        }
    }
    // When the old text's last line has no line end, CR LF is added first so that the new record
    // starts a line of its own.
    if (!text.isEmpty() && !text.endsWith('\n')) text += "\r\n";
    text += storeLine(value, app.clock.now()) + "\r\n";

    // Through a temporary file and a rename: a failed or interrupted write
    // keeps the earlier lines instead of leaving half a file.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        app.ui.message(QStringLiteral("Cannot create file \"%1\". %2").arg(path, out.errorString()));
        return false;
    }
    const QString done = QStringLiteral("Sigurnosne opcije postavljene");
    try {
        app.log.LogWrite(done);
    } catch (const Error& e) {
        // The store is written; an unwritable log must not turn that into a failure.
        app.ui.memo2(e.text());
    }
    // The success line is shown even when the log write failed.
    app.ui.memo2(done);
    return true;
}

bool WriteIbsaStore(App& app, const QString& value) {
    // The IBSA line is shown only after the store was written.
    if (!WriteStore(app, value, QString::fromLatin1(kIbsaStore))) return false;
    app.ui.memo2(QStringLiteral("Writing IBSA = ") + value);
    return true;
}

}  // namespace kovra
