#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

namespace kovra {

// The splash window Tstartup shown during the first showing: a frameless
// 365 x 293 picture with the program's version and a thin progress bar at
// the bottom. Any key or a click on the picture closes it.
class Tstartup : public QWidget {
    Q_OBJECT
public:
    explicit Tstartup(QWidget* owner = nullptr);

    QProgressBar* progressBar() const { return bar_; }

    // "Ver. " and the four parts of a version ("0.1.0" -> "Ver. 0.1.0.0").
    static QString versionText(const QString& version);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* image_ = nullptr;
    QLabel* version_ = nullptr;
    QProgressBar* bar_ = nullptr;
};

}  // namespace kovra
