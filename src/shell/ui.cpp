#include "shell/ui.h"

namespace kovra {

QString Form::field(const QString& objectName) const {
    for (const auto& f : fields)
        if (f.first == objectName) return f.second;
    return {};
}

void Form::setField(const QString& objectName, const QString& text) {
    for (auto& f : fields) {
        if (f.first == objectName) {
            f.second = text;
            return;
        }
    }
    fields.append({objectName, text});
}

Form& Ui::createForm(const QString& name) {
    Form& form = forms_[name];
    form.name = name;
    return form;
}

Form* Ui::existingForm(const QString& name) {
    const auto it = forms_.find(name);
    return it == forms_.end() ? nullptr : &it->second;
}

}  // namespace kovra
