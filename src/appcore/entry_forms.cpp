#include "appcore/entry_forms.h"

namespace kovra {

QList<Form> entryForms() {
    QList<Form> forms;
    forms.append(Form{QStringLiteral("TF_Logon"),
                      {{QStringLiteral("Caption"), QString()},
                       {QStringLiteral("Ime"), QString()},
                       {QStringLiteral("Lozinka"), QString()},
                       {QStringLiteral("Auto Login"), QStringLiteral("0")}}});
    // leBRReadOnly is no widget text: "1" tells the dialog that the speed of
    // the FAV family cannot be changed.
    forms.append(Form{QStringLiteral("TF_Comm"),
                      {{QStringLiteral("lePort"), QString()},
                       {QStringLiteral("leBR"), QString()},
                       {QStringLiteral("leSB"), QString()},
                       {QStringLiteral("lePAR"), QString()},
                       {QStringLiteral("leDB"), QString()},
                       {QStringLiteral("leBRReadOnly"), QStringLiteral("0")}}});
    return forms;
}

}  // namespace kovra
