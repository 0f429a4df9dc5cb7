#include "shell/forms.h"

namespace kovra {

Form FormSpec::make() const {
    Form form;
    form.name = name;
    for (const FormField& f : fields) form.fields.append({f.name, f.defaultText});
    return form;
}

const FormSpec& LogonForm::spec() {
    static const FormSpec spec{Name, {{Caption, {}}, {Ime, {}}, {Lozinka, {}}, {AutoLogin, QStringLiteral("0")}}};
    return spec;
}

const FormSpec& CommForm::spec() {
    static const FormSpec spec{
        Name, {{lePort, {}}, {leBR, {}}, {leSB, {}}, {lePAR, {}}, {leDB, {}}, {leBRReadOnly, QStringLiteral("0")}}};
    return spec;
}

QList<FormSpec> allFormSpecs() { return {LogonForm::spec(), CommForm::spec()}; }

}  // namespace kovra
