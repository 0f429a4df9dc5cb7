#pragma once
#include <QDialog>
#include <QList>

#include "gui/dialogs/form_dialogs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace kovra {

// "TF_Unos_Fiskalizacije": the fiscalization numbers and the trade mode.
class FiscalizationDialog : public QDialog {
    Q_OBJECT
public:
    FiscalizationDialog(const Form& form, const FormContext& context, QWidget* parent = nullptr);
    void writeBack(Form& form) const;

private:
    QLineEdit* ibfm_;
    QLineEdit* ibo_;
    QLineEdit* ipo_;
    QComboBox* mode_;
};

// "TF_Poruke_Reklame": the company lines r1..r4 and the advertising lines
// l1..l4, each with its "printed" box (c1..c4, b1..b4).
class AdLinesDialog : public QDialog {
    Q_OBJECT
public:
    AdLinesDialog(const Form& form, const FormContext& context, QWidget* parent = nullptr);
    void writeBack(Form& form) const;

private:
    QList<QLineEdit*> edits_;   // lines 0..7
    QList<QCheckBox*> boxes_;   // lines 0..7
};

}  // namespace kovra
