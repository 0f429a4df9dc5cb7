#pragma once
#include <QString>
#include <QWidget>
#include <functional>

#include "shell/ui.h"

namespace kovra {

struct App;
struct MainWindowState;

// What the dialogs need from the window beyond the form's own texts.
struct FormContext {
    int deviceType = 3;     // Session::DeviceType: 3 = VNT, 2 = FAV
    int fontCharset = 1;    // Session::FontCharset as the form opens
    QString programFolder;  // where port discovery looks for ports/comN
    // Builds the window's keyboard-language label for a form (every entry
    // form shows one at its top); unset: the form shows none.
    std::function<QWidget*(QWidget* parent)> keyboardLabel;
    // The running program, for the comm dialog's device scan: it closes the
    // program's port while it scans, asks and switches the family through
    // them. Unset: the scan still lists what answers, and a choice only
    // fills the fields.
    App* app = nullptr;
    MainWindowState* window = nullptr;
};

// Shows the dialog of form.name modally: "TF_Logon", "TF_Comm", the code-list
// entry forms and the header lines (code_list_dialogs.h), and a generic
// dialog for every other form. OK -> true and the form's fields updated;
// cancel -> false and the fields as given.
bool showFormDialog(Form& form, const FormContext& context, QWidget* parent);

}  // namespace kovra
