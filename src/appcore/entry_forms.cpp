#include "appcore/entry_forms.h"

namespace kovra {

QList<Form> entryForms() {
    QList<Form> forms;
    forms.append(Form{QStringLiteral("TF_Logon"),
                      {{QStringLiteral("Caption"), QString()},
                       {QStringLiteral("Ime"), QString()},
                       {QStringLiteral("Lozinka"), QString()},
                       {QStringLiteral("Auto Login"), QStringLiteral("0")}}});
    return forms;
}

}  // namespace kovra
