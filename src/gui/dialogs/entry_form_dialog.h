#pragma once
#include <QDialog>
#include <QList>
#include <functional>

#include "gui/dialogs/form_dialogs.h"

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kovra {

// The frame the code-list entry forms share: the keyboard-language indicator
// on top, labelled rows of fields, then OK and "Odustani". Each field is
// registered with the form field it reads back, so writeBack() is one loop
// for every dialog.
//
// The dialogs check no values: the procedures test the texts after OK, so a
// script answering the same form through kovra-cli meets the same checks.
// The dialogs only hold each edit to the length the form allows.
class EntryFormDialog : public QDialog {
    Q_OBJECT
public:
    // Every registered field's text into `form` (check boxes "1"/"0").
    void writeBack(Form& form) const;

    // The font character set the text fields show now (FontCharset: 1, 204
    // or 238), and the one a widget was last given.
    int fontCharset() const { return fontCharset_; }
    static int fontCharsetOf(const QWidget* widget);

protected:
    EntryFormDialog(const QString& objectName, const QString& title, const FormContext& context,
                    QWidget* parent);

    enum class Text { Plain, Name };  // Name: follows the font character set

    // A row "label  [edit]" for `field`, filled from the form. maxLength 0:
    // no limit.
    QLineEdit* addEdit(const Form& form, const QString& field, const QString& label, int maxLength = 0,
                       Text text = Text::Plain);
    QCheckBox* addCheckBox(const Form& form, const QString& field, const QString& label);
    // A row for a widget the dialog builds itself, read back by `read`.
    void addRow(const QString& label, QWidget* editor);
    // A title or heading between the keyboard indicator and the rows.
    void addAboveRows(QWidget* widget);
    void addField(const QString& field, std::function<QString()> read);
    // A widget whose texts are names typed by the user: it follows the font
    // character set, now and after every change of the keyboard language.
    void followFontCharset(QWidget* widget);
    // "OK" (or `okText`) and "Odustani" at the bottom right.
    QPushButton* addButtons(const QString& okText = QStringLiteral("OK"));

    QVBoxLayout* body() const { return body_; }
    QFormLayout* rows() const { return rows_; }

private:
    void applyFontCharset(int charset);

    QVBoxLayout* body_;
    QFormLayout* rows_;
    QList<QPair<QString, std::function<QString()>>> fields_;
    QList<QWidget*> nameWidgets_;
    int fontCharset_ = 1;
};

}  // namespace kovra
