/*
 * Builds the logon dialog: name and password fields, an auto-login box, and OK and Prekini
 * buttons. The constructor fills the widgets from the form's Ime, Lozinka and AutoLogin fields.
 * The event filter on the two edits turns Enter into a move to the next control in the tab order.
 * After an accepted exec, the caller runs writeBack to copy the three values back into the form.
 */
#include "gui/dialogs/logon_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/forms.h"

namespace kovra {
namespace {

// The password shows as "*", whatever the platform style would use, and
// without the short glimpse of the last typed letter.
class StarPasswordStyle : public QProxyStyle {
public:
    // Only the two password hints are overridden; every other hint goes to the platform style the
    // proxy wraps.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return int(u'*');
        // A delay of 0 means the typed character is masked at once, never shown briefly.
        if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

LogonDialog::LogonDialog(const Form& form, const FormContext& context, QWidget* parent)
    : QDialog(parent) {
    // The object name is fixed, whatever form.name holds.
    setObjectName(QStringLiteral("F_Logon"));
    setWindowTitle(form.field(LogonForm::Caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    if (context.keyboardLabel) {
        if (QWidget* label = context.keyboardLabel(this)) layout->addWidget(label);
    }

    auto* fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ime_ = new QLineEdit(form.field(LogonForm::Ime), this);
    ime_->setObjectName(LogonForm::Ime);
    lozinka_ = new QLineEdit(form.field(LogonForm::Lozinka), this);
    lozinka_->setObjectName(LogonForm::Lozinka);
    lozinka_->setEchoMode(QLineEdit::Password);
    auto* star = new StarPasswordStyle;
    // With lozinka_ as its parent, the style is deleted together with the edit.
    star->setParent(lozinka_);  // a widget does not own the style it is given
    lozinka_->setStyle(star);
    fields->addRow(QStringLiteral("Ime"), ime_);
    fields->addRow(QStringLiteral("Lozinka"), lozinka_);
    layout->addLayout(fields);

    autoLogin_ = new QCheckBox(QStringLiteral("Auto Login"), this);
    autoLogin_->setObjectName(QStringLiteral("cbAutoLogin"));
    // Only "1" checks the box; any other text, an empty field included, leaves it clear.
    autoLogin_->setChecked(form.field(LogonForm::AutoLogin) == QStringLiteral("1"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Prekini"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnPrekini"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(autoLogin_);
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    // Name, password, then OK: after two Enters a third one logs on.
    setTabOrder(ime_, lozinka_);
    // The order ime_, lozinka_, OK is what focusNextChild follows on Enter: the first Enter
    // reaches the password, the second reaches OK.
    setTabOrder(lozinka_, ok);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, autoLogin_);
    ime_->installEventFilter(this);
    lozinka_->installEventFilter(this);
    // The name field has focus when the dialog opens.
    ime_->setFocus();
    setMinimumWidth(340);
}

bool LogonDialog::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == ime_ || watched == lozinka_) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Focus follows the tab order set in the constructor, so Enter in the password field
            // moves to OK rather than accepting.
            focusNextChild();
            return true;  // never reaches the default button
        }
    }
    // Keys other than Enter, and events on other widgets, follow the default path.
    return QDialog::eventFilter(watched, event);
}

void LogonDialog::writeBack(Form& form) const {
    // The texts are written exactly as typed, without trimming.
    form.setField(LogonForm::Ime, ime_->text());
    form.setField(LogonForm::Lozinka, lozinka_->text());
    form.setField(LogonForm::AutoLogin, autoLogin_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace kovra
