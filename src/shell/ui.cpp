/*
 * Looks up Form fields by object name with a linear scan and lists the window's check-box paths.
 */
#include "shell/ui.h"

#include "shell/errors.h"

namespace kovra {
namespace {

// A field the form does not have throws an Error naming the form and the field; it never yields an
// empty text.
[[noreturn]] void noSuchField(const Form& form, const QString& objectName) {
    throw Error(QStringLiteral("Forma ") + form.name + QStringLiteral(" nema polje ") + objectName);
}

}  // namespace

bool Form::has(const QString& objectName) const {
    for (const auto& f : fields)
        if (f.first == objectName) return true;
    return false;
}

QString Form::field(const QString& objectName) const {
    for (const auto& f : fields)
        if (f.first == objectName) return f.second;
    // With duplicate names, the first entry wins for both field and setField.
    noSuchField(*this, objectName);
}

void Form::setField(const QString& objectName, const QString& text) {
    for (auto& f : fields) {
        if (f.first == objectName) {
            f.second = text;
            return;
        }
    }
    noSuchField(*this, objectName);
}

QStringList windowBoxes() { return {kMemoLogBox, kPluLogBox, kLevelingCompareBox}; }

}  // namespace kovra
