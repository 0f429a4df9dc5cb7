/*
 * Builds the fixed-size, frameless startup window, centred on the owner's screen or the primary
 * one. It holds a picture label with the title painted on it, a version label over the picture's
 * lower right corner and a 15-pixel progress bar along the bottom. Any key press or a mouse press
 * on the picture closes it. Each time the window is shown, the version label's text is taken from
 * KOVRA_VERSION through versionText, which turns it into four numeric parts.
 */
#include "gui/splash.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

#include "gui/artwork.h"

namespace kovra {
namespace {

constexpr int kWidth = 365;
constexpr int kHeight = 293;
// Colours of the splash as the program stores them (BGR): 16744576 and 9068032.
QColor fromBgr(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QPixmap splashPicture() {
    const QColor back = fromBgr(16744576);
    // The picture leaves the bottom 15 pixels free for the progress bar.
    QPixmap pm = registerPicture(QSize(kWidth, kHeight - 15), back, 48);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont title(QStringLiteral("Verdana"));
    title.setPixelSize(26);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(255, 255, 255));
    // The title is centred in a 36-pixel band starting 8 pixels from the top.
    p.drawText(QRect(0, 8, kWidth, 36), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("KOVRA CASH SETUP"));
    return pm;
}

}  // namespace

// Qt::Dialog keeps it a separate top-level window over its owner; StrongFocus lets it receive the
// key press that closes it.
Tstartup::Tstartup(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Tstartup"));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, fromBgr(16744576));
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);

    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("Image1"));
    image_->setGeometry(0, 0, kWidth, kHeight - 15);
    image_->setPixmap(splashPicture());
    image_->installEventFilter(this);

    version_ = new QLabel(QStringLiteral("Ver: 2.5.1"), this);
    version_->setObjectName(QStringLiteral("Verzija"));
    version_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f(QStringLiteral("Verdana"));
    f.setBold(true);
    f.setPixelSize(11);
    version_->setFont(f);
    QPalette vp = version_->palette();
    vp.setColor(QPalette::WindowText, fromBgr(9068032));
    version_->setPalette(vp);
    version_->setAttribute(Qt::WA_TranslucentBackground);
    // The label sits 8 pixels in from the right and just above the bar: x = 365 - 97 - 8 = 260, y
    // = 293 - 15 - 22 = 256.
    version_->setGeometry(kWidth - 97 - 8, kHeight - 15 - 22, 97, 18);

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setTextVisible(false);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setGeometry(0, kHeight - 15, kWidth, 15);

    // Moves the window's centre onto the centre of the screen's available area; with no screen it
    // stays where it is.
    if (QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString Tstartup::versionText(const QString& version) {
    // Empty parts are skipped and only the first four are kept: "3..07.x.9.1" gives 3, 07, x, 9.
    QStringList parts = version.split(u'.', Qt::SkipEmptyParts).mid(0, 4);
    for (QString& part : parts) part = QString::number(part.toInt());
    while (parts.size() < 4) parts << QStringLiteral("0");
    return QStringLiteral("Ver. ") + parts.join(u'.');
}

void Tstartup::showEvent(QShowEvent* event) {
    // Replaces the text set in the constructor on every show.
    version_->setText(versionText(QStringLiteral(KOVRA_VERSION)));
    QWidget::showEvent(event);
}

void Tstartup::keyPressEvent(QKeyEvent*) { close(); }

bool Tstartup::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse presses on the picture are consumed; other events go on as usual.
    if (watched == image_ && event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kovra
