#include "gui/dialogs/form_dialogs.h"

#include "gui/dialogs/comm_dialog.h"
#include "gui/dialogs/fav_admin_dialogs.h"
#include "gui/dialogs/generic_form_dialog.h"
#include "gui/dialogs/logon_dialog.h"
#include "shell/forms.h"

namespace kovra {

bool showFormDialog(Form& form, const FormContext& context, QWidget* parent) {
    // One showing per dialog: it is created here and gone when it closes.
    if (form.name == LogonForm::Name) {
        LogonDialog dialog(form, context, parent);
        if (dialog.exec() != QDialog::Accepted) return false;
        dialog.writeBack(form);
        return true;
    }
    if (form.name == CommForm::Name) {
        CommDialog dialog(form, context, parent);
        if (dialog.exec() != QDialog::Accepted) return false;
        dialog.writeBack(form);
        return true;
    }
    if (form.name == FiscalizationForm::Name) {
        FiscalizationDialog dialog(form, context, parent);
        if (dialog.exec() != QDialog::Accepted) return false;
        dialog.writeBack(form);
        return true;
    }
    if (form.name == AdLinesForm::Name) {
        AdLinesDialog dialog(form, context, parent);
        if (dialog.exec() != QDialog::Accepted) return false;
        dialog.writeBack(form);
        return true;
    }
    GenericFormDialog dialog(form, context, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.writeBack(form);
    return true;
}

}  // namespace kovra
