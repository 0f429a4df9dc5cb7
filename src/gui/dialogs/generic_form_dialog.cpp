/*
 * Builds a plain dialog for any form with no dedicated dialog, and copies the edited values back
 * into the form. The constructor makes one labelled editor per field, except "Caption", and
 * records each editor with its field name in editors_. If the dialog is accepted, the caller runs
 * writeBack to copy each recorded editor into the form under that same name.
 */
#include "gui/dialogs/generic_form_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovra {
namespace {

const QString kCaption = QStringLiteral("Caption");

}  // namespace

// For example, ("cbAktivan", "1") gives a check box, while ("cbAktivan", "A") and ("aktivan", "1")
// both give line edits.
bool GenericFormDialog::isCheckBoxField(const QString& name, const QString& text) {
    const bool boxName = name.startsWith(QStringLiteral("cb")) || name.startsWith(QStringLiteral("chk"));
    return boxName && (text == QStringLiteral("0") || text == QStringLiteral("1"));
}

GenericFormDialog::GenericFormDialog(const Form& form, const FormContext& context, QWidget* parent)
    : QDialog(parent) {
    setObjectName(form.name);
    // A present but empty "Caption" is treated like a missing one, so the title falls back to
    // form.name.
    const QString caption = form.has(kCaption) ? form.field(kCaption) : QString();
    setWindowTitle(caption.isEmpty() ? form.name : caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    if (context.keyboardLabel) {
        if (QWidget* label = context.keyboardLabel(this)) layout->addWidget(label);
    }
    auto* rows = new QFormLayout;
    rows->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Rows appear in the order form.fields yields them, and each label is the raw field name.
    for (const auto& [name, text] : form.fields) {
        if (name == kCaption) continue;
        QWidget* editor = nullptr;
        if (isCheckBoxField(name, text)) {
            auto* box = new QCheckBox(this);
            box->setChecked(text == QStringLiteral("1"));
            editor = box;
        } else {
            auto* edit = new QLineEdit(text, this);
            edit->setMinimumWidth(220);
            editor = edit;
        }
        editor->setObjectName(name);
        rows->addRow(name, editor);
        // This list is the only link from widgets back to field names; writeBack walks it in the
        // same row order.
        editors_.append({name, editor});
    }
    layout->addLayout(rows);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btnOK"));
    buttons->addButton(QStringLiteral("Odustani"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnOdustani"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Only fields that got an editor are written, so "Caption" in the form is never touched. A box
// writes "1" or "0", and a line edit writes its text unchanged.
void GenericFormDialog::writeBack(Form& form) const {
    for (const auto& [name, editor] : editors_) {
        if (const auto* box = qobject_cast<const QCheckBox*>(editor))
            form.setField(name, box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (const auto* edit = qobject_cast<const QLineEdit*>(editor))
            form.setField(name, edit->text());
    }
}

}  // namespace kovra
