#pragma once

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace kovra {

// The bottom panel of the main window: the row of controls (the panel
// buttons, the log check boxes, the family switch, the FAV address, "Auto
// Login"), the two memos with their clear button, the picture, and the
// progress bar along the bottom edge.
struct BottomPanel {
    QWidget* panel = nullptr;
    QPushButton* osve = nullptr;      // "Import "
    QPushButton* Button23 = nullptr;  // "Export"
    QPushButton* Button24 = nullptr;  // "Isprazni tabele"
    QCheckBox* cbMemoLog = nullptr;
    QCheckBox* cbPLULog = nullptr;
    QGroupBox* rgTipKase = nullptr;
    QRadioButton* vnt = nullptr;
    QRadioButton* fav = nullptr;
    QButtonGroup* tipKase = nullptr;  // ids 0 "VNT", 1 "FAV"
    QLabel* leIBFMLabel = nullptr;
    QLineEdit* leIBFM = nullptr;
    QPushButton* Button2 = nullptr;
    QCheckBox* cbAutoLogin = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* Button3 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QLabel* Image1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
};

BottomPanel buildBottomPanel(QWidget* parent);

}  // namespace kovra
