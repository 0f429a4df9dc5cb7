#include "vnt/vnt_logo.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "shell/app.h"
#include "shell/clock.h"
#include "shell/logo_picture.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "vnt/vnt_requests.h"

namespace kovra {
namespace {

constexpr int kLogoLinesParameter = 27;
// Line number, comma and two figures per byte within one request.
constexpr int kMaxLineBytes = 43;

const QString kPictureFilter = QStringLiteral(
    "Sve slike (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.png);;JPEG (*.jpg);;JPEG (*.jpeg);;Bitmape (*.bmp);;"
    "Ikone (*.ico);;Enhanced Metafiles (*.emf);;Metafiles (*.wmf);;PNG (*.png)");

}  // namespace

Outcome VntWriteLogo(App& app) {
    Session& s = app.s;
    const QString finished = QStringLiteral("Upis grafickog loga zavrsen!");
    const auto path = app.ui.openFile(kPictureFilter, app.folder);
    if (!path || !QFileInfo::exists(*path) ||
        !app.ui.confirm(QStringLiteral("Da li zelis da upises graficki logo u fiskalni uredjaj"))) {
        app.ui.message(finished);
        return Outcome::Cancelled;
    }
    const QImage image = readPictureFile(*path);
    if (image.isNull()) {
        app.ui.message(QStringLiteral("Datoteka ") + QDir::toNativeSeparators(*path) +
                       QStringLiteral(" nije slika koju program moze otvoriti!"));
        return Outcome::Failed;
    }
    const LogoPicture picture = logoFromImage(image);
    app.ui.showLogo(monoBitmapFile(picture));

    vnt128ReadConstants(app);
    s.AnswerText.clear();
    vnt150ReadParameter(app, kLogoLinesParameter);
    bool isNumber = false;
    const int lines = s.AnswerText.trimmed().toInt(&isNumber);
    if (!isNumber) {
        app.ui.message(QStringLiteral("Velicina Loga nekorektna!"));
        return Outcome::Failed;
    }
    s.vnt.LogoHeight = lines;
    if (lines == 0) {
        app.ui.message(QStringLiteral("Logo se ne stampa!"));
        return Outcome::Failed;
    }
    app.ui.memo2(QStringLiteral("Broj linija loga=") + s.AnswerText);
    app.ui.memo2(QString());
    if (s.vnt.LogoHeight <= 0 || s.vnt.LogoWidth <= 0) {
        app.ui.message(QStringLiteral("Sirina ili visina loga 0!"));
        return Outcome::Failed;
    }

    // The checks a logo must pass before its first line goes out: a logo goes
    // up whole or not at all.
    const int lineBytes = s.vnt.LogoWidth / 8;
    if (lineBytes > kMaxLineBytes) {
        app.ui.message(QStringLiteral("Logo sirine %1 tacaka ne stane u komandu 115 (najvise %2 tacaka)!")
                           .arg(s.vnt.LogoWidth)
                           .arg(kMaxLineBytes * 8));
        return Outcome::Failed;
    }
    if (picture.width > s.vnt.LogoWidth) {
        app.ui.message(QStringLiteral("Slika je siroka %1 tacaka: logo uredjaja ima %2 tacaka!")
                           .arg(picture.width)
                           .arg(s.vnt.LogoWidth));
        return Outcome::Failed;
    }
    // The picture as wide as the device's lines, so that each buffer row is
    // one device line.
    const QByteArray LogoBuffer = logoBuffer(logoWithWidth(picture, s.vnt.LogoWidth));
    const int pixelOffset = quint8(LogoBuffer[10]);
    const int stride = monoBitmapStride(s.vnt.LogoWidth);
    if (pixelOffset + qint64(lines) * stride > kLogoBufferSize) {
        app.ui.message(QStringLiteral("Logo od %1 linija ne stane u %2 bajtova slike loga (najvise %3 linija)!")
                           .arg(lines)
                           .arg(kLogoBufferSize)
                           .arg((kLogoBufferSize - pixelOffset) / stride));
        return Outcome::Failed;
    }
    // Bitmap rows are padded to four bytes; the device's lines follow one
    // another without padding. The lines as the device takes them:
    QByteArray deviceLines = LogoBuffer.left(pixelOffset);
    for (int line = 0; line < lines; ++line) deviceLines += LogoBuffer.mid(pixelOffset + line * stride, lineBytes);
    for (int line = 0; line < lines; ++line) {
        vnt115WriteLogoLine(app, line, deviceLines, pixelOffset);
        app.clock.pause(100);
    }
    app.ui.message(finished);
    return Outcome::Done;
}

}  // namespace kovra
