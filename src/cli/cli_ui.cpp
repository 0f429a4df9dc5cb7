#include "cli/cli_ui.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kovra {
namespace {
const QString kCancel = QStringLiteral("@cancel");
}

CliUi::CliUi(QStringList answers, std::FILE* out) : answers_(std::move(answers)), out_(out) {}

QString CliUi::escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c == u'\r') out += QStringLiteral("\\r");
        else if (c == u'\n') out += QStringLiteral("\\n");
        else out += c;
    }
    return out;
}

void CliUi::line(const QString& kind, const QString& text) {
    const QByteArray bytes = (kind + QStringLiteral(": ") + text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out_);
    std::fflush(out_);
}

std::optional<QString> CliUi::next() {
    if (answers_.isEmpty()) return std::nullopt;
    const QString answer = answers_.takeFirst();
    if (answer == kCancel) return std::nullopt;
    return answer;
}

void CliUi::message(const QString& text) { line(QStringLiteral("message"), escape(text)); }
void CliUi::information(const QString& text) { line(QStringLiteral("information"), escape(text)); }
void CliUi::memo1(const QString& text) { line(QStringLiteral("memo1"), escape(text)); }
void CliUi::memo2(const QString& text) { line(QStringLiteral("memo2"), escape(text)); }

bool CliUi::confirm(const QString& text, bool) {
    const std::optional<QString> answer = next();
    const bool yes = answer && answer->compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0;
    line(QStringLiteral("confirm"), escape(text) + (yes ? QStringLiteral(" -> yes") : QStringLiteral(" -> no")));
    return yes;
}

std::optional<QString> CliUi::input(const QString& caption, const QString& prompt, const QString& proposed) {
    const std::optional<QString> answer = next();
    line(QStringLiteral("input"), escape(caption) + QStringLiteral(" | ") + escape(prompt) + QStringLiteral(" | ") +
                                      escape(proposed) + QStringLiteral(" -> ") + escape(answer.value_or(kCancel)));
    return answer;
}

bool CliUi::showForm(Form& form) {
    std::optional<QString> answer = next();
    bool ok = false;
    if (answer) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(answer->toUtf8(), &error);
        ok = doc.isObject();
        if (!ok) {
            std::fprintf(stderr, "kovra-cli: the answer for form %s is no JSON object: %s\n",
                         qPrintable(form.name), qPrintable(error.errorString()));
        }
        // A field the form does not have is a typing error in the script: it
        // cancels the form rather than fill something else.
        const QJsonObject fields = doc.object();
        for (auto it = fields.begin(); ok && it != fields.end(); ++it) {
            bool known = false;
            for (const auto& f : std::as_const(form.fields)) known = known || f.first == it.key();
            if (!known || !it.value().isString()) {
                std::fprintf(stderr, "kovra-cli: form %s has no text field \"%s\"\n", qPrintable(form.name),
                             qPrintable(it.key()));
                ok = false;
            }
        }
        if (ok)
            for (auto it = fields.begin(); it != fields.end(); ++it) form.setField(it.key(), it.value().toString());
    }
    line(QStringLiteral("form"), escape(form.name) + (ok ? QStringLiteral(" -> OK") : QStringLiteral(" -> @cancel")));
    return ok;
}

std::optional<QString> CliUi::fileDialog(const QString& title) {
    const std::optional<QString> answer = next();
    line(QStringLiteral("file"), escape(title) + QStringLiteral(" -> ") + escape(answer.value_or(kCancel)));
    return answer;
}

std::optional<QString> CliUi::saveFile(const QString& filter, const QString&) { return fileDialog(filter); }
std::optional<QString> CliUi::openFile(const QString& filter, const QString&) { return fileDialog(filter); }
std::optional<QString> CliUi::chooseFolder(const QString& caption, const QString&) { return fileDialog(caption); }

void CliUi::balloon(const QString& title, const QString& text) {
    line(QStringLiteral("balloon"), escape(title) + QStringLiteral(" | ") + escape(text));
}

}  // namespace kovra
