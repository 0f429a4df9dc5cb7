/*
 * Builds the frame shared by the code-list entry dialogs. The constructor puts an optional
 * keyboard-language row on top, then a QFormLayout for the fields. addEdit and addCheckBox fill
 * each widget from the Form and register a reader with addField, and writeBack later runs every
 * reader in registration order. Widgets that show names are kept in nameWidgets_ and get a new
 * font whenever the keyboard label reports a language change. Each such widget also records its
 * charset in a dynamic property that fontCharsetOf reads back. addButtons appends to the body, so
 * it should come after the rows.
 */
#include "gui/dialogs/entry_form_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/keyboard_label.h"

namespace kovra {
namespace {

// Dynamic property name under which each followed widget records the charset it was last given;
// fontCharsetOf reads it back.
const char* const kCharsetProperty = "fontCharset";

// Qt draws every script from Unicode; what a font character set still
// decides is whether the font has the letters. 204 asks for Cyrillic, the
// others for Latin (238, Central European, is Latin with its accents).
QFontDatabase::WritingSystem writingSystemFor(int charset) {
    // For example, 204 gives Cyrillic, while 1 and 238 both give Latin.
    return charset == 204 ? QFontDatabase::Cyrillic : QFontDatabase::Latin;
}

// The dialog's own font when it has the letters, otherwise the first family
// that does (and the dialog's font again when none does).
QFont fontFor(const QFont& base, int charset) {
    const QFontDatabase::WritingSystem system = writingSystemFor(charset);
    const QString family = QFontInfo(base).family();
    // Checks the family the font actually resolves to (QFontInfo), not the family that was
    // requested, so a substituted font is judged by what it really draws.
    if (QFontDatabase::writingSystems(family).contains(system)) return base;
    const QStringList families = QFontDatabase::families(system);
    // No installed family covers the script, so the dialog's font is kept.
    if (families.isEmpty()) return base;
    QFont f = base;
    // Only the family changes; the size and weight stay those of `base`.
    f.setFamily(families.first());
    return f;
}

}  // namespace

EntryFormDialog::EntryFormDialog(const QString& objectName, const QString& title, const FormContext& context,
                                 QWidget* parent)
    : QDialog(parent), fontCharset_(context.fontCharset) {
    setObjectName(objectName);
    setWindowTitle(title);
    // CustomizeWindowHint drops the default decorations, so only the title, system menu and close
    // button listed here are shown.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    body_ = new QVBoxLayout(this);
    if (context.keyboardLabel) {
        // The factory may return null, and then no top row is added.
        if (QWidget* label = context.keyboardLabel(this)) {
            auto* top = new QHBoxLayout;
            top->addWidget(label);
            top->addStretch();
            body_->addLayout(top);
            // A layout chosen while the form is open changes its letters at once.
            if (auto* language = qobject_cast<KeyboardLanguageLabel*>(label))
                connect(language, &KeyboardLanguageLabel::languageChanged, this,
                        &EntryFormDialog::applyFontCharset);
        }
    }
    rows_ = new QFormLayout;
    rows_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    body_->addLayout(rows_);
}

QLineEdit* EntryFormDialog::addEdit(const Form& form, const QString& field, const QString& label, int maxLength,
                                    Text text) {
    // The edit is parented to the dialog, so it lives as long as the reader lambda registered
    // below.
    auto* edit = new QLineEdit(this);
    edit->setObjectName(field);
    // A maxLength of 0 or less keeps QLineEdit's own default limit.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    // After the limit: a longer text given by the procedure is cut as the
    // user would have had to type it.
    edit->setText(form.field(field));
    edit->setMinimumWidth(200);
    addRow(label, edit);
    addField(field, [edit] { return edit->text(); });
    // Runs after addRow, so the edit already sits in the dialog when its font is set.
    if (text == Text::Name) followFontCharset(edit);
    return edit;
}

QCheckBox* EntryFormDialog::addCheckBox(const Form& form, const QString& field, const QString& label) {
    auto* box = new QCheckBox(label, this);
    box->setObjectName(field);
    box->setChecked(form.field(field) == QStringLiteral("1"));
    // The label column stays empty, and the box's own text serves as its label.
    rows_->addRow(QString(), box);
    addField(field, [box] { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); });
    return box;
}

void EntryFormDialog::addRow(const QString& label, QWidget* editor) {
    auto* text = new QLabel(label, this);
    // With the buddy set, the label's mnemonic moves focus to the editor.
    text->setBuddy(editor);
    rows_->addRow(text, editor);
}

void EntryFormDialog::addAboveRows(QWidget* widget) {
    for (int i = 0; i < body_->count(); ++i) {
        // Inserts at rows_'s index, so the widget lands just above the rows and below the keyboard
        // row. If rows_ is not found, the widget is appended at the end.
        if (body_->itemAt(i)->layout() == rows_) return body_->insertWidget(i, widget);
    }
    body_->addWidget(widget);
}

void EntryFormDialog::addField(const QString& field, std::function<QString()> read) {
    // A field registered twice keeps both entries, and writeBack sets it twice in this order.
    fields_.append({field, std::move(read)});
}

void EntryFormDialog::followFontCharset(QWidget* widget) {
    nameWidgets_.append(widget);
    // Uses the current fontCharset_, which a language change may already have replaced.
    widget->setFont(fontFor(font(), fontCharset_));
    widget->setProperty(kCharsetProperty, fontCharset_);
}

void EntryFormDialog::applyFontCharset(int charset) {
    // Stored so that widgets followed later also start with the new charset.
    fontCharset_ = charset;
    for (QWidget* w : std::as_const(nameWidgets_)) {
        // Each time, the font is derived again from the dialog's font, not from the widget's
        // current font.
        w->setFont(fontFor(font(), charset));
        w->setProperty(kCharsetProperty, charset);
    }
}

int EntryFormDialog::fontCharsetOf(const QWidget* widget) {
    const QVariant v = widget ? widget->property(kCharsetProperty) : QVariant();
    // Returns 0 for a null widget or for one that was never followed.
    return v.isValid() ? v.toInt() : 0;
}

QPushButton* EntryFormDialog::addButtons(const QString& okText) {
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(okText, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK is pressed by Enter.
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Odustani"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnOdustani"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    body_->addWidget(buttons);
    return ok;
}

void EntryFormDialog::writeBack(Form& form) const {
    // Writes the fields in the order they were registered.
    for (const auto& [field, read] : fields_) form.setField(field, read());
}

}  // namespace kovra
