#include "gui/dialogs/comm_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/port_naming.h"
#include "shell/forms.h"

namespace kovra {
namespace {

QLineEdit* field(QWidget* parent, const Form& form, const QString& name, bool readOnly) {
    auto* edit = new QLineEdit(form.field(name), parent);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    if (readOnly) {
        // Shown only: greyed like a disabled field, yet still selectable.
        edit->setFocusPolicy(Qt::ClickFocus);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        edit->setPalette(palette);
    }
    return edit;
}

}  // namespace

CommDialog::CommDialog(const Form& form, const FormContext& context, QWidget* parent)
    : QDialog(parent), programFolder_(context.programFolder) {
    setObjectName(QStringLiteral("F_Comm"));
    setWindowTitle(QStringLiteral("KOMUNIKACIJA"));
    // System menu only: no minimize, maximize or help button, and no resizing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(226, 248);

    const QString readOnlyField = form.field(CommForm::leBRReadOnly);
    const bool speedReadOnly =
        readOnlyField.isEmpty() ? context.deviceType == 2 : readOnlyField == QStringLiteral("1");

    lePort_ = field(this, form, CommForm::lePort, false);
    cbPort_ = new QComboBox(this);
    cbPort_->setObjectName(QStringLiteral("cbPort"));
    cbPort_->hide();
    button3_ = new QPushButton(QStringLiteral("..."), this);
    button3_->setObjectName(QStringLiteral("Button3"));
    button3_->setFixedWidth(28);
    button3_->setAutoDefault(false);
    leBR_ = field(this, form, CommForm::leBR, speedReadOnly);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(12);
    const auto label = [&](const char* text, int row) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        grid->addWidget(l, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    };
    label("PORT", 0);
    // The list of found ports lies over the port field and takes its place
    // while it is shown.
    grid->addWidget(lePort_, 0, 1);
    grid->addWidget(cbPort_, 0, 1, 1, 2);
    grid->addWidget(button3_, 0, 2);
    label("BRZINA", 1);
    grid->addWidget(leBR_, 1, 1);
    label("STOP BITOVI", 2);
    grid->addWidget(field(this, form, CommForm::leSB, true), 2, 1);
    label("PARITET", 3);
    grid->addWidget(field(this, form, CommForm::lePAR, true), 3, 1);
    label("DATA BITOVI", 4);
    grid->addWidget(field(this, form, CommForm::leDB, true), 4, 1);
    grid->setColumnStretch(1, 1);

    auto* upisi = new QPushButton(QStringLiteral("Upisi"), this);
    upisi->setObjectName(QStringLiteral("Button1"));
    upisi->setDefault(true);
    auto* odustani = new QPushButton(QStringLiteral("Odustani"), this);
    odustani->setObjectName(QStringLiteral("Button2"));
    connect(upisi, &QPushButton::clicked, this, &QDialog::accept);
    connect(odustani, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(upisi);
    buttons->addWidget(odustani);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 16, 14, 14);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(button3_, &QPushButton::clicked, this, &CommDialog::discover);
    connect(cbPort_, &QComboBox::activated, this, &CommDialog::choose);
    lePort_->setFocus();
}

QString CommDialog::discoveryText(int number, const QString& path, bool held) {
    QString text = QString::number(number) + QStringLiteral("  ") + path;
    if (held) text += QStringLiteral("  (zauzet)");
    return text;
}

void CommDialog::discover() {
    cbPort_->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<FoundPort> found = discoverPorts(programFolder_, 256);
    QApplication::restoreOverrideCursor();
    for (const FoundPort& p : found) cbPort_->addItem(discoveryText(p.number, p.path, p.held), p.number);
    // With nothing found the port field stays: the user can still type a
    // number, and is not left facing an empty list with no way back.
    if (found.isEmpty()) return;
    cbPort_->setCurrentIndex(-1);  // any entry chosen counts, the first too
    lePort_->hide();
    button3_->hide();
    cbPort_->show();
    cbPort_->setFocus();
    cbPort_->showPopup();
}

void CommDialog::choose(int index) {
    if (index < 0) return;
    lePort_->setText(QString::number(cbPort_->itemData(index).toInt()));
    cbPort_->hidePopup();
    cbPort_->hide();
    lePort_->show();
    button3_->show();
    lePort_->setFocus();
}

void CommDialog::writeBack(Form& form) const {
    form.setField(CommForm::lePort, lePort_->text());
    form.setField(CommForm::leBR, leBR_->text());
}

}  // namespace kovra
