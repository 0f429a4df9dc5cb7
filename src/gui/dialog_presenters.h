#pragma once

class QWidget;

namespace kovra {

struct App;
class QtUi;

// Gives the Ui its entry forms (TF_Logon, TF_Comm and the rest) and its
// "MOLIM SACEKAJTE" window, owned by `window` and told the family and the
// program folder of `app` each time they are shown.
void installDialogPresenters(QtUi& ui, App& app, QWidget* window);

}  // namespace kovra
