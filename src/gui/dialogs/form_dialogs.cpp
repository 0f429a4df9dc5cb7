#include "gui/dialogs/form_dialogs.h"

#include "gui/dialogs/code_list_dialogs.h"
#include "gui/dialogs/comm_dialog.h"
#include "gui/dialogs/fav_admin_dialogs.h"
#include "gui/dialogs/generic_form_dialog.h"
#include "gui/dialogs/logon_dialog.h"
#include "shell/forms.h"

namespace kovra {

namespace {

// Shows `dialog` modally; OK -> true and the form's fields taken back.
template <class Dialog>
bool runDialog(Dialog& dialog, Form& form) {
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.writeBack(form);
    return true;
}

template <class Dialog>
bool show(Form& form, const FormContext& context, QWidget* parent) {
    Dialog dialog(form, context, parent);
    return runDialog(dialog, form);
}

}  // namespace

bool showFormDialog(Form& form, const FormContext& context, QWidget* parent) {
    // One showing per dialog: it is created here and gone when it closes.
    if (form.name == LogonForm::Name) return show<LogonDialog>(form, context, parent);
    if (form.name == CommForm::Name) return show<CommDialog>(form, context, parent);
    if (form.name == FiscalizationForm::Name) return show<FiscalizationDialog>(form, context, parent);
    if (form.name == AdLinesForm::Name) return show<AdLinesDialog>(form, context, parent);
    if (std::unique_ptr<EntryFormDialog> dialog = makeCodeListDialog(form, context, parent))
        return runDialog(*dialog, form);
    return show<GenericFormDialog>(form, context, parent);
}

}  // namespace kovra
