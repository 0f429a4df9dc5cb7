#pragma once
#include <QList>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "shell/ui.h"

namespace kovra::test {

// A Ui whose answers a test queues in advance and which records everything a
// procedure shows, in order. An unanswered question fails loudly: a test that
// did not expect a dialog should not pass by accident.
class ScriptedUi : public Ui {
public:
    // One record per thing shown: kind ("message", "information", "confirm",
    // "input", "form", "saveFile", "openFile", "chooseFolder", "memo1",
    // "memo2", "clearMemo2", "balloon", "liveDialog") and its text.
    struct Event {
        QString kind;
        QString text;
    };

    QQueue<bool> confirmAnswers;
    QQueue<std::optional<QString>> inputAnswers;
    QQueue<std::optional<QString>> fileAnswers;  // saveFile, openFile, chooseFolder
    // Fills the form and returns OK or Cancel; called once per showForm.
    QQueue<std::function<bool(Form&)>> formAnswers;
    QSet<QString> ticks;  // the window's check boxes that are ticked, by path
    // With no answer queued: cancel (confirm No) instead of failing the test,
    // for tests that run procedures without caring about their dialogs.
    bool cancelUnanswered = false;
    // Called on every processMessages(): lets a test act while a long run
    // lets the window work, for example press "Prekid upisa".
    std::function<void()> onProcessMessages;

    void message(const QString& text) override;
    void information(const QString& text) override;
    bool confirm(const QString& text, bool warning = false) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& proposed) override;
    bool showForm(Form& form) override;
    std::optional<QString> saveFile(const QString& filter, const QString& proposed) override;
    std::optional<QString> openFile(const QString& filter, const QString& folder) override;
    std::optional<QString> chooseFolder(const QString& caption, const QString& start) override;
    void memo1(const QString& text) override;
    void memo2(const QString& text) override;
    void clearMemo2() override;
    void progress(int position, int maximum) override;
    void progressWindow(bool shown, int position, int maximum) override;
    void balloon(const QString& title, const QString& text) override;
    void processMessages() override;
    bool ticked(const QString& path) const override { return ticks.contains(path); }
    // Records a "logo" event and keeps the bytes.
    void showLogo(const QByteArray& bmpBytes) override;
    // Records each change of "Prekid upisa" in stopButtonStates.
    void stopButton(bool enabled) override { stopButtonStates << enabled; }
    QList<bool> stopButtonStates;
    // Records a "printout" event with the title and keeps the printout, so a
    // test can paint its pages (to a PDF, for one).
    void showPrintout(const Printout& printout) override {
        events.append({QStringLiteral("printout"), printout.title});
        printouts << printout;
    }
    QList<Printout> printouts;
    // Plays the user at a live dialog (the import dialogs): called once per
    // showLiveDialog while the dialog is open; the dialog closes on return.
    QQueue<std::function<void(LiveDialog&)>> liveDialogAnswers;
    void showLiveDialog(LiveDialog& dialog) override;

    QList<Event> events;
    QStringList memo1Lines, memo2Lines;  // what each memo holds now
    QStringList messages;                // texts of message and information boxes
    QList<QPair<int, int>> progressSteps;
    int processed = 0;
    QList<QByteArray> logosShown;

    QStringList eventsOf(const QString& kind) const;

private:
    std::optional<QString> nextFileAnswer(const QString& kind, const QString& text);
};

}  // namespace kovra::test
