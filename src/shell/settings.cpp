/*
 * Reads and rewrites settings.ini as KEY=VALUE lines and scans the file again on every call. Both
 * paths find the file through filePath, split it with splitLines and decode it with the encoding
 * that detect picks, so a file kept in code page 1250 is written back in that same code page.
 * Reads trim keys and values. Writes match the key untrimmed and replace only lines that already
 * exist, then save the whole file with CR LF endings through QSaveFile.
 */
#include "shell/settings.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include "shell/codepage.h"
#include "shell/errors.h"
#include "shell/format.h"

namespace kovra {
namespace {

// Lines end in CR LF, LF or a lone CR.
QList<QByteArray> splitLines(const QByteArray& data) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\n' || c == '\r') {
            lines.append(data.mid(start, i - start));
            // A CR directly followed by LF is one line end; skipping the LF keeps it from making
            // an empty line. For example, "a\r\nb" gives "a","b", while "a\r\rb" gives "a","","b".
            if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // The text after the last line end is a line of its own, while a trailing line end adds no
    // empty line.
    if (start < data.size()) lines.append(data.mid(start));
    return lines;
}

// The file is UTF-8 when it decodes as such, else the Windows code page it was
// made with on the other platform.
struct Text {
    bool utf8 = true;
    QString decode(const QByteArray& b) const {
        return utf8 ? QString::fromUtf8(b) : decodeCodePage(b, CodePage::Cp1250);
    }
    QByteArray encode(const QString& s) const {
        return utf8 ? s.toUtf8() : encodeCodePage(s, CodePage::Cp1250);
    }
};

Text detect(const QByteArray& data) {
    // The whole file is decoded statelessly, so one invalid UTF-8 sequence anywhere makes every
    // line count as code page 1250.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(dec(data));
    return Text{!dec.hasError()};
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    return f.readAll();
}

}  // namespace

Settings::Settings(QString folder) : folder_(std::move(folder)) {}

QString Settings::filePath() const {
    const QDir dir(folder_);
    const QStringList found =
        dir.entryList({QStringLiteral("settings.ini")}, QDir::Files | QDir::Hidden,
                      QDir::Name);  // name filters match without regard to case
    // With no matching file the lower-case name is returned. A read then gives the default, and a
    // write reports every key as missing.
    return dir.filePath(found.isEmpty() ? QStringLiteral("settings.ini") : found.first());
}

QString Settings::SettingRead(const QString& key, const QString& defaultValue) const {
    const QString wanted = trimControls(key.toUpper());
    // The default is upper-cased as well, so SettingRead(key, "da") gives "DA" when no line
    // matches.
    const QString result = trimControls(defaultValue.toUpper());
    const QString path = filePath();
    if (!QFile::exists(path)) return result;
    const QByteArray data = readAll(path);
    const Text text = detect(data);
    for (const QByteArray& raw : splitLines(data)) {
        const QString line = trimControls(text.decode(raw));
        const qsizetype eq = line.indexOf(u'=');
        // Lines with no "=", with "=" first (empty key) or with "=" last (empty value after
        // trimming) never match. A later line with the same key can still match.
        if (eq <= 0 || eq == line.size() - 1) continue;
        if (trimControls(line.left(eq)).toUpper() == wanted)
            return trimControls(line.mid(eq + 1));
    }
    return result;
}

bool Settings::SettingWrite(const QString& key, const QString& value) const {
    return SettingsWrite({{key, value}}).isEmpty();
}

QStringList Settings::SettingsWrite(const QList<std::pair<QString, QString>>& values) const {
    QStringList missing;
    const QString path = filePath();
    if (!QFile::exists(path)) {
        for (const auto& [key, value] : values) missing << key;
        return missing;
    }
    const QByteArray data = readAll(path);
    const Text text = detect(data);
    QList<QByteArray> lines = splitLines(data);
    bool changed = false;
    for (const auto& [key, value] : values) {
        qsizetype hit = -1;
        for (qsizetype i = 0; i < lines.size() && hit < 0; ++i) {
            const QString line = text.decode(lines[i]);
            const qsizetype eq = line.indexOf(u'=');
            // Unlike the read, the key is compared untrimmed, so the line " PORT=1" is not found
            // for the key "PORT".
            if (eq >= 0 && line.left(eq).compare(key, Qt::CaseInsensitive) == 0) hit = i;
        }
        if (hit < 0) {
            missing << key;
            continue;
        }
        // The whole line is rebuilt, so it takes the key as the caller spelled it and drops any
        // spacing it had.
        lines[hit] = text.encode(key + u'=' + value);
        changed = true;
    }
    // When no key matched, the file is left untouched.
    if (!changed) return missing;

    QByteArray out;
    // Every line, the last one included, ends in CR LF, whatever endings the file had.
    for (const QByteArray& l : lines) out += l + "\r\n";
    QSaveFile f(path);
    // QSaveFile replaces the file only on commit, so a failed write leaves the old contents.
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit())
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, f.errorString()));
    return missing;
}

}  // namespace kovra
