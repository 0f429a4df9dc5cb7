#pragma once
#include <QDialog>

#include "gui/dialogs/form_dialogs.h"

class QCheckBox;
class QLineEdit;

namespace kovra {

// "TF_Logon" (F_Logon): name and password of both logons. The title comes
// from the form's "Caption"; Enter in either field moves on like Tab, so a
// half-typed logon is never sent by accident.
class LogonDialog : public QDialog {
    Q_OBJECT
public:
    LogonDialog(const Form& form, const FormContext& context, QWidget* parent = nullptr);
    // The fields as typed ("Ime", "Lozinka", "Auto Login" as "1"/"0"): the
    // logon procedures trim them themselves.
    void writeBack(Form& form) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* ime_;
    QLineEdit* lozinka_;
    QCheckBox* autoLogin_;
};

}  // namespace kovra
