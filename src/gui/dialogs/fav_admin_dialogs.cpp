/*
 * Builds the fiscalization and advertising-lines dialogs. Each constructor reads its widgets'
 * initial values from the Form's fields by name, and writeBack stores the widget values under the
 * same names. Both dialogs share helpers for the 18-character line edits, the keyboard indicator
 * and the OK/Odustani buttons. Neither dialog checks the values.
 */
#include "gui/dialogs/fav_admin_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/forms.h"

namespace kovra {
namespace {

// Each line edit holds at most 18 characters.
constexpr int kLineWidth = 18;

QLineEdit* lineEdit(const QString& name, const QString& text, QWidget* parent) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setMaxLength(kLineWidth);
    // Minimum width is 20 'W' widths, so a full 18-character line in a wide letter fits, with two
    // spare.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(kLineWidth + 2, u'W')));
    return e;
}

QDialogButtonBox* okCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btnOK"));
    buttons->addButton(QStringLiteral("Odustani"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnOdustani"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

void addKeyboardLabel(QVBoxLayout* layout, const FormContext& context, QWidget* parent) {
    if (!context.keyboardLabel) return;
    // Adds nothing if there is no factory or if the factory returns null.
    if (QWidget* label = context.keyboardLabel(parent)) layout->addWidget(label);
}

}  // namespace

FiscalizationDialog::FiscalizationDialog(const Form& form, const FormContext& context, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("F_Unos_Fiskalizacije"));
    setWindowTitle(QStringLiteral("Unesi podatke o fiskalizaciji"));
    auto* layout = new QVBoxLayout(this);
    addKeyboardLabel(layout, context, this);
    auto* fields = new QFormLayout;
    ibfm_ = lineEdit(FiscalizationForm::EIBFM, form.field(FiscalizationForm::EIBFM), this);
    ibo_ = lineEdit(FiscalizationForm::EIBO, form.field(FiscalizationForm::EIBO), this);
    ipo_ = lineEdit(FiscalizationForm::EIPO, form.field(FiscalizationForm::EIPO), this);
    mode_ = new QComboBox(this);
    mode_->setObjectName(FiscalizationForm::ComboBox1);
    mode_->addItems(FiscalizationForm::comboItems());
    // indexOf returns -1 for a stored text that is not an item, and setCurrentIndex(-1) then
    // leaves the combo with no selection.
    mode_->setCurrentIndex(int(FiscalizationForm::comboItems().indexOf(form.field(FiscalizationForm::ComboBox1))));
    fields->addRow(QStringLiteral("IBFM"), ibfm_);
    fields->addRow(QStringLiteral("IBO"), ibo_);
    fields->addRow(QStringLiteral("IPO"), ipo_);
    fields->addRow(QStringLiteral("Vrsta prometa"), mode_);
    layout->addLayout(fields);
    layout->addWidget(okCancel(this));
}

void FiscalizationDialog::writeBack(Form& form) const {
    form.setField(FiscalizationForm::EIBFM, ibfm_->text());
    form.setField(FiscalizationForm::EIBO, ibo_->text());
    form.setField(FiscalizationForm::EIPO, ipo_->text());
    // With no selection, an empty text is written instead of a combo item.
    form.setField(FiscalizationForm::ComboBox1, mode_->currentIndex() >= 0 ? mode_->currentText() : QString());
}

AdLinesDialog::AdLinesDialog(const Form& form, const FormContext& context, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Poruke_Reklame"));
    setWindowTitle(QStringLiteral("PODACI O OBJEKTU I LINIJE REKLAME"));
    auto* layout = new QVBoxLayout(this);
    addKeyboardLabel(layout, context, this);

    auto* grid = new QGridLayout;
    const auto label = [&](const QString& name) {
        // Plain text: "Reklamne poruke (&)" shows its "&".
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        l->setText(form.field(name));
        return l;
    };
    QLabel* printed = label(AdLinesForm::Label3);
    // Label3 is shown only when the form's Label3Visible field is "1".
    printed->setVisible(form.field(AdLinesForm::Label3Visible) == QStringLiteral("1"));
    grid->addWidget(label(AdLinesForm::Label1), 0, 0);
    grid->addWidget(printed, 0, 1);
    for (int line = 0; line < 8; ++line) {
        const int row = line < 4 ? line + 1 : line + 2;
        // The Label8 heading is placed once, in the row left free between the two groups.
        if (line == 4) grid->addWidget(label(AdLinesForm::Label8), 5, 0);
        auto* edit = lineEdit(AdLinesForm::edit(line), form.field(AdLinesForm::edit(line)), this);
        auto* box = new QCheckBox(this);
        box->setObjectName(AdLinesForm::box(line));
        box->setChecked(form.field(AdLinesForm::box(line)) == QStringLiteral("1"));
        grid->addWidget(edit, row, 0);
        grid->addWidget(box, row, 1);
        // The list position equals the line number, which writeBack relies on when it indexes
        // 0..7.
        edits_ << edit;
        boxes_ << box;
    }
    layout->addLayout(grid);
    layout->addWidget(okCancel(this));
}

void AdLinesDialog::writeBack(Form& form) const {
    for (int line = 0; line < 8; ++line) {
        form.setField(AdLinesForm::edit(line), edits_[line]->text());
        // Uses the same "1"/"0" encoding the constructor reads.
        form.setField(AdLinesForm::box(line), boxes_[line]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

}  // namespace kovra
