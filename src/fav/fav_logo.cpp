#include "fav/fav_logo.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include "fav/fav_fields.h"
#include "fav/fav_requests.h"
#include "shell/app.h"
#include "shell/logo_picture.h"
#include "shell/session.h"
#include "shell/ui.h"

namespace kovra {
namespace {

constexpr int kLogoDots = 216;
constexpr int kLineBytes = 27;
constexpr int kMaxLines = 197;
// Rows of 28 bytes after the 62-byte header: 144 rows fit 4096 bytes.
constexpr int kBufferStride = 28;
constexpr int kBufferRows = (kLogoBufferSize - kMonoBmpHeaderSize) / kBufferStride;

const QString kPictureFilter = QStringLiteral(
    "Sve slike (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.png);;JPEG (*.jpg);;JPEG (*.jpeg);;Bitmape (*.bmp);;"
    "Ikone (*.ico);;Enhanced Metafiles (*.emf);;Metafiles (*.wmf);;PNG (*.png)");

bool irregular(quint32 p1, quint32 p2, int lines) {
    if (p1 == 0 && p2 == 0 && lines == 0) return true;
    const auto outside = [](quint32 p) { return p < 1 || p > 999999; };
    return outside(p1) || outside(p2) || lines < 0 || lines > kMaxLines;
}

// The 27 picture bytes of the logo-line answer for `line`; a line that did
// not arrive is blank.
QByteArray answeredLine(const App& app, int line) {
    const FavAnswer a(app.s);
    if (!app.s.CmdDone || a.command() != 119 || a.d(0) != line) return QByteArray(kLineBytes, '\0');
    return a.data(1, kLineBytes);
}

}  // namespace

Outcome FavReadLogo(App& app) {
    Session& s = app.s;
    favCommand103(app);
    // Values of an earlier answer are no values of this device now.
    if (!s.CmdDone || irregular(s.fav.P1, s.fav.P2, s.fav.logoLines)) {
        app.ui.message(
            QStringLiteral("Neki od sistemskih parametara je neregularan \r\nili je komunikacija sa kasom prekinuta "));
        return Outcome::Failed;
    }
    const int lines = s.fav.logoLines;
    if (lines == 0) {
        app.ui.message(QStringLiteral(" Ne postoji logo u memoriji! "));
        return Outcome::Failed;
    }
    LogoPicture logo;
    logo.width = kLogoDots;
    logo.height = lines;
    for (int k = 0; k < lines; ++k) {
        s.CmdDone = false;
        favCommand119(app, k);
        logo.rows.append(reverseBitsOfBytes(answeredLine(app, k)));
    }
    const QByteArray bmp = monoBitmapFile(logo);
    app.ui.showLogo(bmp);
    const QString path = QDir(app.folder).filePath(QStringLiteral("Logo.bmp"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bmp) != bmp.size() || !file.commit()) {
        app.ui.message(QStringLiteral("Ne mogu upisati ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                       file.errorString());
        return Outcome::Failed;
    }
    app.ui.message(QStringLiteral("Ocitavanje grafickog loga zavrseno!"));
    return Outcome::Done;
}

Outcome FavWriteLogo(App& app) {
    const QString finished = QStringLiteral("Upis grafickog loga zavrsen!");
    const auto path = app.ui.openFile(kPictureFilter, app.folder);
    if (!path || !QFileInfo::exists(*path)) {
        app.ui.message(finished);
        return Outcome::Cancelled;
    }
    if (!app.ui.confirm(QStringLiteral("Da li zelis da upises graficki logo u fiskalni uredjaj"))) {
        app.ui.message(finished);
        return Outcome::Cancelled;
    }
    const QImage image = readPictureFile(*path);
    if (image.isNull()) {
        app.ui.message(QStringLiteral("Datoteka ") + QDir::toNativeSeparators(*path) +
                       QStringLiteral(" nije slika koju program moze otvoriti!"));
        return Outcome::Failed;
    }
    // Rows are taken at fixed places of the buffer: a wider picture would
    // send its lines shifted, a taller one lines from beyond the buffer.
    if (image.width() > kLogoDots) {
        app.ui.message(QStringLiteral("Slika je siroka %1 tacaka: logo moze biti najvise %2 tacaka sirok!")
                           .arg(image.width())
                           .arg(kLogoDots));
        return Outcome::Failed;
    }
    if (image.height() > kBufferRows) {
        app.ui.message(QStringLiteral("Slika ima %1 linija: logo moze imati najvise %2 linija!")
                           .arg(image.height())
                           .arg(kBufferRows));
        return Outcome::Failed;
    }
    // A narrower picture gets blank dots on the right: every buffer row is
    // then the 28 bytes the lines are read at.
    const LogoPicture logo = logoWithWidth(logoFromImage(image), kLogoDots);
    const QByteArray LogoBuffer = logoBuffer(logo);
    app.ui.showLogo(monoBitmapFile(logo));
    // The IBSA number goes with every line: a store that cannot be read is
    // shown once, not once per line.
    if (!favIbsaSuffix(app)) return Outcome::Failed;

    const int count = quint8(LogoBuffer[22]);
    for (int i = 0; i < count; ++i)
        favCommand120(app, i, LogoBuffer.mid(kMonoBmpHeaderSize + kBufferStride * i, kLineBytes));
    app.ui.message(finished);
    return Outcome::Done;
}

}  // namespace kovra
