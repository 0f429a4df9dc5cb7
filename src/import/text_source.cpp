#include "import/text_source.h"

#include <QStringDecoder>

#include "shell/codepage.h"
#include "shell/errors.h"

namespace kovra {
namespace {

constexpr int kMaxColumns = 31;

QString decodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) return decodeCodePage(bytes, CodePage::Cp1250);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

// The file's lines as a list of lines holds them: CR LF, LF or CR end a line,
// and a break at the very end adds no empty last line.
QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines << text.mid(start);
    return lines;
}

// At most kMaxColumns fields; the last one runs to the end of the line.
QStringList splitFields(const QString& line, QChar delimiter) {
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        if (int(fields.size()) == kMaxColumns - 1) {
            fields << line.mid(i);
            return fields;
        }
        QString field;
        if (i < n && line[i] == u'"') {
            // A quoted field: up to the closing quote, "" being one quote;
            // what follows it up to the delimiter belongs to the field too.
            ++i;
            while (i < n) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
        }
        const qsizetype end = line.indexOf(delimiter, i);
        field += line.mid(i, end < 0 ? -1 : end - i);
        fields << field;
        if (end < 0) return fields;
        i = end + 1;
    }
}

class TextSource : public SourceReader {
public:
    TextSource(const QByteArray& bytes, QChar delimiter) : delimiter_(delimiter) {
        lines_ = splitLines(decodeText(bytes));
        if (!lines_.isEmpty()) columns_ = splitFields(lines_.first(), delimiter_);
        next_ = 1;
    }

    QStringList columns() const override { return columns_; }

    bool next(QStringList& values) override {
        while (next_ < lines_.size() && lines_[next_].trimmed().isEmpty()) ++next_;
        if (next_ >= lines_.size()) return false;
        values = splitFields(lines_[next_++], delimiter_);
        while (values.size() < columns_.size()) values << QString();
        values.resize(columns_.size());
        return true;
    }

    int rowCount() const override { return int(std::max<qsizetype>(0, lines_.size() - next_)); }

private:
    QChar delimiter_;
    QStringList lines_;
    QStringList columns_;
    qsizetype next_ = 1;
};

}  // namespace

std::unique_ptr<SourceReader> textSourceOf(const QByteArray& bytes, QChar delimiter) {
    return std::make_unique<TextSource>(bytes, delimiter);
}

std::unique_ptr<SourceReader> openTextSource(const QString& path, QChar delimiter) {
    return textSourceOf(readSourceFile(path), delimiter);
}

int textLineCount(const QString& path) { return int(splitLines(decodeText(readSourceFile(path))).size()); }

}  // namespace kovra
