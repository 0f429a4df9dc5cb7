#pragma once
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <cstdio>

#include "shell/ui.h"

namespace kovra {

// The Ui of kovra-cli: every event one line on standard output, in order;
// every dialog answered from the queue of --answer texts. With the queue
// empty, inputs and forms are cancelled and confirmations answered No, and
// the run counts as cancelled (ranDry()).
//
// Plain lines read "kind: text" with backslash, CR and LF escaped; with
// `json` every line is one JSON object {"kind": ..., ...} in UTF-8.
class CliUi : public Ui {
public:
    explicit CliUi(QStringList answers, std::FILE* out = stdout, bool json = false);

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
    void clearMemo2() override {}
    void progress(int, int) override {}
    void progressWindow(bool, int, int) override {}
    void balloon(const QString& title, const QString& text) override;
    void showLogo(const QByteArray& bmpBytes) override;
    // No preview here: the list is written as a PDF to the path the next
    // file answer gives.
    void showPrintout(const Printout& printout) override;
    void processMessages() override {}
    bool ticked(const QString& path) const override { return ticks_.contains(path); }

    void setTicks(const QStringList& paths) { ticks_ = QSet<QString>(paths.begin(), paths.end()); }
    // Whether a dialog asked since the last reset while no answer was left.
    // A live dialog (the import dialogs) takes the answers that are its
    // steps: while the next answer is a JSON object whose keys are all its
    // fields or "press", its fields are set and the buttons named by
    // "press" (one caption or a list) are pressed in order; their questions
    // take the answers after it. Any other answer, "@cancel" (taken) or the
    // end of the answers closes the dialog.
    void showLiveDialog(LiveDialog& dialog) override;
    bool ranDry() const { return ranDry_; }
    void resetRanDry() { ranDry_ = false; }
    // One JSON object as a line of its own (json mode only).
    void json(const QJsonObject& object);
    bool jsonMode() const { return json_; }

    // Backslash, CR and LF written as \\, \r and \n: one text, one line.
    static QString escape(const QString& text);

private:
    void event(const QString& kind, const QString& plain, QJsonObject fields);
    void text(const QString& kind, const QString& text);
    std::optional<QString> next();  // nullopt: no answer left, or "@cancel"
    std::optional<QString> fileDialog(const QString& title);

    QStringList answers_;
    std::FILE* out_;
    bool json_;
    bool ranDry_ = false;
    QSet<QString> ticks_;
};

}  // namespace kovra
