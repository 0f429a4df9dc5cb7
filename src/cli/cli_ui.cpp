/*
 * Implements the Ui interface for a console run: each call becomes one event line on the output
 * stream, either "kind: text" with the text escaped or a compact JSON object carrying a "kind"
 * key. Questions such as confirmations, inputs, forms and file dialogs take their answers in order
 * from the answers_ queue through next(). An empty queue sets ranDry_ and cancels the question. A
 * live dialog consumes the leading answers that parse as its steps. A printout is written as a PDF
 * to the path that the next file answer gives.
 */
#include "cli/cli_ui.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include "report/printed_list.h"

namespace kovra {
namespace {
// The answer that cancels one question. It is also echoed as the given answer whenever a question
// ends without an answer.
const QString kCancel = QStringLiteral("@cancel");

void write(std::FILE* out, const QByteArray& bytes) {
    // Flushing after every event puts each line out at once, in order with the stderr diagnostics
    // that showForm prints.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    std::fflush(out);
}
}  // namespace

CliUi::CliUi(QStringList answers, std::FILE* out, bool json)
    : answers_(std::move(answers)), out_(out), json_(json) {}

QString CliUi::escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Escapes one character at a time, so "a\b" followed by a newline becomes a\\b\n. Escaping the
    // backslash keeps a literal "\n" in the text distinguishable from an escaped newline.
    for (QChar c : text) {
        if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c == u'\r') out += QStringLiteral("\\r");
        else if (c == u'\n') out += QStringLiteral("\\n");
        else out += c;
    }
    return out;
}

void CliUi::json(const QJsonObject& object) {
    // Compact output contains no newline, so the appended '\n' keeps exactly one object per line.
    write(out_, QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
}

// `plain` is the line's text after "kind: ", already escaped; `fields` the
// same event for the JSON form.
void CliUi::event(const QString& kind, const QString& plain, QJsonObject fields) {
    // JSON mode ignores `plain`. "kind" is inserted last, so it replaces any "kind" key already in
    // `fields`.
    if (json_) {
        fields.insert(QStringLiteral("kind"), kind);
        json(fields);
        return;
    }
    write(out_, (kind + QStringLiteral(": ") + plain + u'\n').toUtf8());
}

void CliUi::text(const QString& kind, const QString& text) {
    // Only the plain form is escaped by hand; the JSON writer escapes the raw text itself.
    event(kind, escape(text), {{QStringLiteral("text"), text}});
}

std::optional<QString> CliUi::next() {
    // ranDry_ stays set until resetRanDry(). "@cancel" cancels only this question and leaves
    // ranDry_ untouched.
    if (answers_.isEmpty()) {
        ranDry_ = true;
        return std::nullopt;
    }
    const QString answer = answers_.takeFirst();
    if (answer == kCancel) return std::nullopt;
    return answer;
}

void CliUi::message(const QString& t) { text(QStringLiteral("message"), t); }
void CliUi::information(const QString& t) { text(QStringLiteral("information"), t); }
void CliUi::memo1(const QString& t) { text(QStringLiteral("memo1"), t); }
void CliUi::memo2(const QString& t) { text(QStringLiteral("memo2"), t); }

bool CliUi::confirm(const QString& t, bool) {
    const std::optional<QString> answer = next();
    // Only "yes" in any letter case counts as Yes. "y", "ok", "@cancel" and an empty queue all
    // give No. The warning flag has no effect here.
    const bool yes = answer && answer->compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0;
    const QString given = yes ? QStringLiteral("yes") : QStringLiteral("no");
    event(QStringLiteral("confirm"), escape(t) + QStringLiteral(" -> ") + given,
          {{QStringLiteral("text"), t}, {QStringLiteral("answer"), given}});
    return yes;
}

std::optional<QString> CliUi::input(const QString& caption, const QString& prompt, const QString& proposed) {
    const std::optional<QString> answer = next();
    // A cancelled input is logged with "@cancel" as its answer but still returns nullopt.
    const QString given = answer.value_or(kCancel);
    event(QStringLiteral("input"),
          escape(caption) + QStringLiteral(" | ") + escape(prompt) + QStringLiteral(" | ") + escape(proposed) +
              QStringLiteral(" -> ") + escape(given),
          {{QStringLiteral("caption"), caption},
           {QStringLiteral("prompt"), prompt},
           {QStringLiteral("proposed"), proposed},
           {QStringLiteral("answer"), given}});
    return answer;
}

bool CliUi::showForm(Form& form) {
    std::optional<QString> answer = next();
    bool ok = false;
    if (answer) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(answer->toUtf8(), &error);
        // When the answer is not a JSON object, doc.object() is empty and ok is already false, so
        // neither loop changes the form.
        ok = doc.isObject();
        if (!ok) {
            std::fprintf(stderr, "kovra-cli: the answer for form %s is no JSON object: %s\n",
                         qPrintable(form.name), qPrintable(error.errorString()));
        }
        // A field the form does not have is a typing error in the script: it
        // cancels the form rather than fill something else.
        const QJsonObject fields = doc.object();
        // All keys are checked before any field is set. A single bad key, for example
        // {"ESR":"5","XYZ":"1"}, leaves the whole form untouched.
        for (auto it = fields.begin(); ok && it != fields.end(); ++it) {
            if (!form.has(it.key()) || !it.value().isString()) {
                std::fprintf(stderr, "kovra-cli: form %s has no text field \"%s\"\n", qPrintable(form.name),
                             qPrintable(it.key()));
                ok = false;
            }
        }
        if (ok)
            for (auto it = fields.begin(); it != fields.end(); ++it) form.setField(it.key(), it.value().toString());
    }
    const QString given = ok ? QStringLiteral("OK") : kCancel;
    event(QStringLiteral("form"), escape(form.name) + QStringLiteral(" -> ") + given,
          {{QStringLiteral("name"), form.name}, {QStringLiteral("answer"), given}});
    return ok;
}

namespace {
const QString kPress = QStringLiteral("press");

// The answer as one step of `form`'s dialog, or nullopt when it is none.
std::optional<QJsonObject> dialogStep(const QString& answer, const Form& form) {
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    if (!doc.isObject()) return std::nullopt;
    const QJsonObject step = doc.object();
    for (auto it = step.begin(); it != step.end(); ++it) {
        // "press" may name one button or an array of buttons. Every other key must be a form field
        // with a string value, as in {"ENR":"Kruh","press":["OK"]}. An empty object {} counts as a
        // step that does nothing.
        const bool press = it.key() == kPress && (it.value().isString() || it.value().isArray());
        if (!press && !(form.has(it.key()) && it.value().isString())) return std::nullopt;
    }
    return step;
}

QStringList pressedButtons(const QJsonValue& value) {
    if (value.isString()) return {value.toString()};
    QStringList buttons;
    // An array entry that is not a string yields an empty caption.
    for (const QJsonValue& v : value.toArray()) buttons << v.toString();
    return buttons;
}
}  // namespace

void CliUi::showLiveDialog(LiveDialog& dialog) {
    Form& form = dialog.form();
    event(QStringLiteral("dialog"), escape(form.name) + QStringLiteral(" opened"), {{QStringLiteral("name"), form.name}, {QStringLiteral("state"), QStringLiteral("opened")}});
    // The loop peeks before removing, so an answer that is not a step stays queued for the next
    // question. A pressed button may itself consume answers through its own questions. Running out
    // of answers closes the dialog without setting ranDry_.
    while (!answers_.isEmpty()) {
        if (answers_.first() == kCancel) {
            answers_.removeFirst();
            break;
        }
        const std::optional<QJsonObject> step = dialogStep(answers_.first(), form);
        if (!step) break;
        answers_.removeFirst();
        for (auto it = step->begin(); it != step->end(); ++it)
            if (it.key() != kPress) form.setField(it.key(), it.value().toString());
        for (const QString& button : pressedButtons(step->value(kPress))) {
            const bool live = dialog.enabled(button);
            event(kPress, escape(button) + (live ? QString() : QStringLiteral(" (disabled)")),
                  {{QStringLiteral("button"), button}, {QStringLiteral("enabled"), live}});
            // A disabled button is logged but not pressed, and the step goes on with the next
            // button.
            if (live) dialog.press(button);
        }
    }
    event(QStringLiteral("dialog"), escape(form.name) + QStringLiteral(" closed"), {{QStringLiteral("name"), form.name}, {QStringLiteral("state"), QStringLiteral("closed")}});
}

std::optional<QString> CliUi::fileDialog(const QString& title) {
    const std::optional<QString> answer = next();
    const QString given = answer.value_or(kCancel);
    event(QStringLiteral("file"), escape(title) + QStringLiteral(" -> ") + escape(given),
          {{QStringLiteral("title"), title}, {QStringLiteral("answer"), given}});
    return answer;
}

// The proposed name or start folder is dropped. The event title is the filter or caption.
std::optional<QString> CliUi::saveFile(const QString& filter, const QString&) { return fileDialog(filter); }
std::optional<QString> CliUi::openFile(const QString& filter, const QString&) { return fileDialog(filter); }
std::optional<QString> CliUi::chooseFolder(const QString& caption, const QString&) { return fileDialog(caption); }

void CliUi::balloon(const QString& title, const QString& t) {
    event(QStringLiteral("balloon"), escape(title) + QStringLiteral(" | ") + escape(t),
          {{QStringLiteral("title"), title}, {QStringLiteral("text"), t}});
}

void CliUi::showPrintout(const Printout& printout) {
    const std::optional<QString> path =
        saveFile(QStringLiteral("PDF (*.pdf)"), printout.title + QStringLiteral(".pdf"));
    // A cancelled save writes no file and logs no printout event.
    if (!path) return;
    writePrintoutPdf(printout, *path);  // a file that cannot be written raises
    event(QStringLiteral("printout"), escape(printout.title) + QStringLiteral(" -> ") + escape(*path),
          {{QStringLiteral("title"), printout.title}, {QStringLiteral("file"), *path}});
}

// No picture box here: one line says what it would show.
void CliUi::showLogo(const QByteArray& bmpBytes) {
    // Bytes that do not decode give a null image, so the line reads 0 x 0, 0 bit.
    const QImage image = QImage::fromData(bmpBytes);
    event(QStringLiteral("logo"),
          QStringLiteral("%1 x %2, %3 bit").arg(image.width()).arg(image.height()).arg(image.depth()),
          {{QStringLiteral("width"), image.width()}, {QStringLiteral("height"), image.height()},
           {QStringLiteral("depth"), image.depth()}});
}

}  // namespace kovra
