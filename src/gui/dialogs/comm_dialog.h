#pragma once
#include <QDialog>

#include "gui/dialogs/form_dialogs.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kovra {

// "TF_Comm" (F_Comm, "KOMUNIKACIJA"): port number and speed; stop bits,
// parity and data bits are shown only. The form's "leBRReadOnly" ("1"/"0")
// decides whether the speed may be typed; without it the FAV family's fixed
// speed decides.
class CommDialog : public QDialog {
    Q_OBJECT
public:
    CommDialog(const Form& form, const FormContext& context, QWidget* parent = nullptr);
    // lePort and leBR as typed; the shown-only fields stay as given.
    void writeBack(Form& form) const;

    // One discovery entry: the number, the device path, and "(zauzet)" for a
    // port another program holds.
    static QString discoveryText(int number, const QString& path, bool held);

private:
    void discover();      // Button3 "..."
    void choose(int index);  // an entry of cbPort chosen

    QString programFolder_;
    QLineEdit* lePort_;
    QComboBox* cbPort_;
    QPushButton* button3_;
    QLineEdit* leBR_;
};

}  // namespace kovra
