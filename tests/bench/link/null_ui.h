/*
 * A Ui whose every method does nothing and gives the emptiest answer, so an exchange runs with no
 * window and no waiting on a user.
 */
#pragma once
#include "shell/ui.h"

// A window that shows nothing, for measuring the link alone.
class NullUi : public kovra::Ui {
public:
    void message(const QString&) override {}
    void information(const QString&) override {}
    // Any question asked through confirm takes its "no" path, and showForm reports the form as not
    // accepted.
    bool confirm(const QString&, bool) override { return false; }
    // Inputs and file or folder choices come back empty, as if the user cancelled.
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return {}; }
    bool showForm(kovra::Form&) override { return false; }
    std::optional<QString> saveFile(const QString&, const QString&) override { return {}; }
    std::optional<QString> openFile(const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    void memo1(const QString&) override {}
    void memo2(const QString&) override {}
    void clearMemo2() override {}
    void progress(int, int) override {}
    void progressWindow(bool, int, int) override {}
    void balloon(const QString&, const QString&) override {}
    void processMessages() override {}
    bool ticked(const QString&) const override { return false; }
};
