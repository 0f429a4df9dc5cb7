#pragma once
#include <QDialog>
#include <QHash>
#include <QString>

#include "shell/ui.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace kovra {

// The window of both import dialogs, "TFrmImport" ("FISCAL IMPORT DATA") and
// "TFrmExcImport" ("NIVELACIJA"), drawn from the live dialog's form: each
// widget carries its field's name. A button writes the widgets into the
// form, runs the dialog's step and shows the form again; the step decides
// which buttons stay live. Enter on the source or target list pairs them
// ("Dodaj"), Delete on the pairing list removes the pair ("Obrisi"), Esc
// closes the dialog.
class ImportDialog : public QDialog {
public:
    ImportDialog(LiveDialog& dialog, QWidget* parent);

    // Runs `caption`'s step as a click on its button would.
    void press(const QString& caption);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void writeFields();
    void showFields();

    LiveDialog& dialog_;
    bool busy_ = false;
    QButtonGroup* kinds_ = nullptr;
    QComboBox* isam_ = nullptr;
    QLineEdit* delim_ = nullptr;
    QHash<QString, QCheckBox*> boxes_;  // by field name
    QHash<QString, QLineEdit*> edits_;  // ePorSt, eOdj
    QListWidget* sources_ = nullptr;
    QListWidget* targets_ = nullptr;
    QTableWidget* pairs_ = nullptr;
    QHash<QString, QPushButton*> buttons_;  // by caption
};

// Shows `dialog` modally until the user closes it.
void showImportDialog(LiveDialog& dialog, QWidget* parent);

}  // namespace kovra
