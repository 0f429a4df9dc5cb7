#include "gui/dialogs/progress_window.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovra {

ProgressWindow::ProgressWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmPlay"));
    setWindowTitle(QStringLiteral("MOLIM SACEKAJTE"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    setWindowModality(Qt::NonModal);

    // A bar with no range is the style's own running animation.
    ctrlPlay_ = new QProgressBar(this);
    ctrlPlay_->setObjectName(QStringLiteral("ctrlPlay"));
    ctrlPlay_->setRange(0, 0);
    ctrlPlay_->setTextVisible(false);
    ctrlPlay_->setFixedHeight(12);

    pb1_ = new QProgressBar(this);
    pb1_->setObjectName(QStringLiteral("pb1"));
    pb1_->setRange(0, 100);
    pb1_->setValue(0);

    btnPrekid_ = new QPushButton(QStringLiteral("Prekid"), this);
    btnPrekid_->setObjectName(QStringLiteral("btnPrekid"));
    btnPrekid_->setAutoDefault(false);
    connect(btnPrekid_, &QPushButton::clicked, this, [this] {
        // One press is enough; the loop ends after the request on the line.
        btnPrekid_->setEnabled(false);
        Q_EMIT stopRequested();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(ctrlPlay_);
    layout->addWidget(pb1_);
    layout->addWidget(btnPrekid_, 0, Qt::AlignHCenter);
    setFixedSize(320, 140);
}

void ProgressWindow::reject() {
    if (btnPrekid_->isEnabled()) btnPrekid_->click();
}

void ProgressWindow::setProgress(int position, int maximum) {
    // A maximum of 0 or less would turn pb1 into a second busy bar.
    pb1_->setRange(0, maximum > 0 ? maximum : 1);
    pb1_->setValue(qBound(0, position, pb1_->maximum()));
}

}  // namespace kovra
