#pragma once
#include <QDialog>

class QProgressBar;
class QPushButton;

namespace kovra {

// "MOLIM SACEKAJTE" (FrmPlay): shown without blocking the window while a
// long read runs. ctrlPlay keeps moving so the user sees the program is at
// work even while pb1 waits for the next step. "Prekid" (btnPrekid) asks the
// running loop to stop after its current request; the loop keeps what it has
// written.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);
    void setProgress(int position, int maximum);

Q_SIGNALS:
    void stopRequested();

protected:
    // Esc and the close box would hide the window while the loop still runs
    // and still shows it again at the next record: both ask for the stop.
    void reject() override;

private:
    QProgressBar* ctrlPlay_;
    QProgressBar* pb1_;
    QPushButton* btnPrekid_;
};

}  // namespace kovra
