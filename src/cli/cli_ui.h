#pragma once
#include <QStringList>
#include <cstdio>

#include "shell/ui.h"

namespace kovra {

// The Ui of kovra-cli: every event one line on standard output, in order;
// every dialog answered from the queue of --answer texts. With the queue
// empty, inputs and forms are cancelled and confirmations answered No.
class CliUi : public Ui {
public:
    explicit CliUi(QStringList answers, std::FILE* out = stdout);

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
    void processMessages() override {}
    bool memoLogTicked() const override { return false; }
    bool pluLogTicked() const override { return false; }

    // Backslash, CR and LF written as \\, \r and \n: one text, one line.
    static QString escape(const QString& text);

private:
    void line(const QString& kind, const QString& text);
    std::optional<QString> next();  // nullopt: no answer left, or "@cancel"
    std::optional<QString> fileDialog(const QString& title);

    QStringList answers_;
    std::FILE* out_;
};

}  // namespace kovra
