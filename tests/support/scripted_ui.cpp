/*
 * Plays the Ui for tests: each call first appends an Event of its kind, then answers from that
 * kind's queue. With the queue empty, a question gives the cancel answer when cancelUnanswered is
 * set; otherwise it throws through unexpected, so an unplanned dialog ends the test. The three
 * file dialogs draw from the one fileAnswers queue through nextFileAnswer. Display calls only
 * record, and messages, memo lines, progress steps and shown logos build up for the test to
 * inspect afterwards.
 */
#include "support/scripted_ui.h"

#include <stdexcept>

namespace kovra::test {
namespace {
// Throws std::logic_error with the kind and text, e.g. "ScriptedUi: unexpected confirmation: ...",
// which gtest reports as a failure of the running test.
[[noreturn]] void unexpected(const QString& kind, const QString& text) {
    throw std::logic_error(("ScriptedUi: unexpected " + kind + ": " + text).toStdString());
}
}  // namespace

void ScriptedUi::message(const QString& text) {
    events.append({QStringLiteral("message"), text});
    messages << text;
}

void ScriptedUi::information(const QString& text) {
    events.append({QStringLiteral("information"), text});
    messages << text;
}

bool ScriptedUi::confirm(const QString& text, bool warning) {
    events.append({QStringLiteral("confirm"), text});
    // The event is recorded before the queue is checked, so an unanswered confirmation still
    // appears in events.
    if (confirmAnswers.isEmpty()) {
        if (cancelUnanswered) return false;
        unexpected(QStringLiteral("confirmation"), text);
    }
    return confirmAnswers.dequeue();
}

std::optional<QString> ScriptedUi::input(const QString& caption, const QString& prompt,
                                         const QString& proposed) {
    events.append({QStringLiteral("input"), caption + u'|' + prompt + u'|' + proposed});
    if (inputAnswers.isEmpty()) {
        if (cancelUnanswered) return std::nullopt;
        unexpected(QStringLiteral("input"), prompt);
    }
    return inputAnswers.dequeue();
}

bool ScriptedUi::showForm(Form& form) {
    events.append({QStringLiteral("form"), form.name});
    if (formAnswers.isEmpty()) {
        if (cancelUnanswered) return false;
        unexpected(QStringLiteral("form"), form.name);
    }
    // Each form takes exactly one queued function, in the order the forms are shown.
    return formAnswers.dequeue()(form);
}

void ScriptedUi::showLiveDialog(LiveDialog& dialog) {
    events.append({QStringLiteral("liveDialog"), dialog.form().name});
    if (liveDialogAnswers.isEmpty()) {
        if (cancelUnanswered) return;
        unexpected(QStringLiteral("liveDialog"), dialog.form().name);
    }
    liveDialogAnswers.dequeue()(dialog);
}

// Shared by saveFile, openFile and chooseFolder. The event records the dialog kind with the
// proposed name, the filter or the caption. Answers come in queue order, whichever dialog asks.
std::optional<QString> ScriptedUi::nextFileAnswer(const QString& kind, const QString& text) {
    events.append({kind, text});
    if (fileAnswers.isEmpty()) {
        if (cancelUnanswered) return std::nullopt;
        unexpected(kind, text);
    }
    return fileAnswers.dequeue();
}

std::optional<QString> ScriptedUi::saveFile(const QString& filter, const QString& proposed) {
    return nextFileAnswer(QStringLiteral("saveFile"), proposed);
}

std::optional<QString> ScriptedUi::openFile(const QString& filter, const QString& folder) {
    return nextFileAnswer(QStringLiteral("openFile"), filter);
}

std::optional<QString> ScriptedUi::chooseFolder(const QString& caption, const QString& start) {
    return nextFileAnswer(QStringLiteral("chooseFolder"), caption);
}

void ScriptedUi::memo1(const QString& text) {
    events.append({QStringLiteral("memo1"), text});
    // Text with CRLF breaks adds several entries, e.g. "a\r\nb" adds "a" and "b".
    memo1Lines << text.split(QStringLiteral("\r\n"));
}

void ScriptedUi::memo2(const QString& text) {
    events.append({QStringLiteral("memo2"), text});
    memo2Lines << text.split(QStringLiteral("\r\n"));
}

void ScriptedUi::clearMemo2() {
    events.append({QStringLiteral("clearMemo2"), QString()});
    memo2Lines.clear();
}

// Records no Event, only the position and maximum pair.
void ScriptedUi::progress(int position, int maximum) { progressSteps.append({position, maximum}); }

void ScriptedUi::progressWindow(bool shown, int position, int maximum) {
    // The event text reads, for example, "shown 3/10".
    events.append({QStringLiteral("progressWindow"),
                   QStringLiteral("%1 %2/%3").arg(shown ? "shown" : "hidden").arg(position).arg(maximum)});
}

void ScriptedUi::balloon(const QString& title, const QString& text) {
    events.append({QStringLiteral("balloon"), title + u'|' + text});
}

void ScriptedUi::processMessages() {
    // The count lets a test see that a long run gave the window time. The hook runs after the
    // count goes up.
    ++processed;
    if (onProcessMessages) onProcessMessages();
}

void ScriptedUi::showLogo(const QByteArray& bmpBytes) {
    // The event text is only the byte count; the bytes themselves go to logosShown.
    events.append({QStringLiteral("logo"), QString::number(bmpBytes.size())});
    logosShown.append(bmpBytes);
}

QStringList ScriptedUi::eventsOf(const QString& kind) const {
    QStringList out;
    for (const Event& e : events)
        if (e.kind == kind) out << e.text;
    return out;
}

}  // namespace kovra::test
