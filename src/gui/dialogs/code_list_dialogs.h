#pragma once
#include <memory>

#include "gui/dialogs/entry_form_dialog.h"

class QComboBox;
class QTableWidget;

namespace kovra {

// The entry forms of the code lists, each under the component name of its
// form and with the captions and labels the users know. Field widgets carry
// the form's field names (shell/forms.h) as their object names.

// "Tf_unos_sifre_robe": one article, and "Unos samo u bazu".
class ArticleDialog : public EntryFormDialog {
    Q_OBJECT
public:
    ArticleDialog(const Form& form, const FormContext& context, QWidget* parent = nullptr);
};

// "Tf_unos_operatera": number, name, a password of up to 10 characters.
class OperatorDialog : public EntryFormDialog {
    Q_OBJECT
public:
    OperatorDialog(const Form& form, const FormContext& context, QWidget* parent = nullptr);
};

// "TChangePassw": operator number, old password (up to 10), new password.
class PasswordDialog : public EntryFormDialog {
    Q_OBJECT
public:
    PasswordDialog(const Form& form, const FormContext& context, QWidget* parent = nullptr);
};

// "TF_UnosVP_Klijenta": number (4), name and three address lines (18 each),
// IBK (13).
class CustomerDialog : public EntryFormDialog {
    Q_OBJECT
public:
    CustomerDialog(const Form& form, const FormContext& context, QWidget* parent = nullptr);
};

// "Tf_unos_poreskih_stopa": four rows "Poreska Stopa", a letter and a rate of
// up to 5 characters each.
class TaxRateDialog : public EntryFormDialog {
    Q_OBJECT
public:
    TaxRateDialog(const Form& form, const FormContext& context, QWidget* parent = nullptr);
};

// "TF_Odjelj": group number, tax letter from the list A, E, J, K (none chosen
// reads back as ""), name (18), and a third field that is the price for FAV
// and the linked article for VNT. Confirmed with "Potvrdi".
class DepartmentDialog : public EntryFormDialog {
    Q_OBJECT
public:
    DepartmentDialog(const Form& form, const FormContext& context, QWidget* parent = nullptr);

private:
    QComboBox* taxLetter_;
};

// "Tf_unos_grupa_roba": the key/value list vle1, groups 1 to 10 and their names.
class GroupListDialog : public EntryFormDialog {
    Q_OBJECT
public:
    GroupListDialog(const Form& form, const FormContext& context, QWidget* parent = nullptr);

private:
    QTableWidget* list_;
};

// "TF_Unos_NazivObjekta": the title Label1 and the rows red1..red7, of which
// the first VisibleRows show; the first five hold 18 characters.
class HeaderLinesDialog : public EntryFormDialog {
    Q_OBJECT
public:
    HeaderLinesDialog(const Form& form, const FormContext& context, QWidget* parent = nullptr);
};

// The dialog of a code-list form by its name; null for any other form.
std::unique_ptr<EntryFormDialog> makeCodeListDialog(const Form& form, const FormContext& context,
                                                    QWidget* parent);

}  // namespace kovra
