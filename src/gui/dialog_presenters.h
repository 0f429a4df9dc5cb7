#pragma once

class QWidget;

namespace kovra {

class AppContext;
class QtUi;
struct FormContext;

// Gives the Ui its entry forms (TF_Logon, TF_Comm and the rest) and its
// "MOLIM SACEKAJTE" window, owned by `window` and told the family and the
// program folder of `context` each time they are shown.
void installDialogPresenters(QtUi& ui, AppContext& context, QWidget* window);

// What an entry form is told about the running program as it opens.
FormContext formContext(QtUi& ui, AppContext& context);

}  // namespace kovra
