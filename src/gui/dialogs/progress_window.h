#pragma once
#include <QDialog>

class QProgressBar;

namespace kovra {

// "MOLIM SACEKAJTE" (FrmPlay): shown without blocking the window while a
// long read runs. ctrlPlay keeps moving so the user sees the program is at
// work even while pb1 waits for the next step.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);
    void setProgress(int position, int maximum);

private:
    QProgressBar* ctrlPlay_;
    QProgressBar* pb1_;
};

}  // namespace kovra
