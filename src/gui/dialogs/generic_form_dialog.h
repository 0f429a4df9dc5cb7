#pragma once
#include <QDialog>
#include <QList>

#include "gui/dialogs/form_dialogs.h"

namespace kovra {

// The stand-in for every entry form that has no dialog of its own yet: one
// row per field, labelled with the field's name, and "OK" / "Odustani".
// The title is the form's "Caption" field when it has one (that field gets
// no row), otherwise the form's name.
//
// A field shows as a check box when its text is "1" or "0" and its name
// starts with "cb" or "chk" (the usual names of boxes); every other field is
// a line edit. A combo box named "cb..." holds other texts, so it stays a
// line edit.
class GenericFormDialog : public QDialog {
    Q_OBJECT
public:
    GenericFormDialog(const Form& form, const FormContext& context, QWidget* parent = nullptr);
    void writeBack(Form& form) const;

    static bool isCheckBoxField(const QString& name, const QString& text);

private:
    QList<QPair<QString, QWidget*>> editors_;
};

}  // namespace kovra
