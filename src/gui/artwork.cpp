/*
 * Draws a cash register with QPainter and uses that one drawing for two pictures: a multi-size
 * application icon and a larger picture on a soft radial glow. drawRegister lays every part out on
 * a 100-by-100 unit grid centred in the rectangle it is given, so a caller only has to choose the
 * rectangle. applicationIcon renders the register at five pixel sizes. registerPicture leaves a
 * band of `top` pixels free and fits the register into the space below it.
 */
#include "gui/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kovra {
namespace {

// A cash register seen from the front: display, key field, paper roll and
// drawer, scaled into `r`.
void drawRegister(QPainter& p, const QRectF& r) {
    // One unit is a hundredth of the shorter side, so the drawing stays square; in a 64x32
    // rectangle u is 0.32 and the register is 32 pixels across.
    const qreal u = qMin(r.width(), r.height()) / 100.0;
    // o is the top-left corner of the 100-unit square centred in r; for a 64x32 rectangle at the
    // origin, o is (16, 0).
    const QPointF o(r.center().x() - 50 * u, r.center().y() - 50 * u);
    // R turns a rectangle given in units into pixels, and every part below is placed through it.
    auto R = [&](qreal x, qreal y, qreal w, qreal h) {
        return QRectF(o.x() + x * u, o.y() + y * u, w * u, h * u);
    };

    p.setPen(Qt::NoPen);
    // Paper roll and receipt.
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(R(58, 8, 20, 26));
    // The pen is never thinner than one pixel, so the receipt lines still show at 16 pixels, where
    // 0.8 * u alone would be 0.128.
    p.setPen(QPen(QColor(150, 150, 150), qMax<qreal>(1.0, 0.8 * u)));
    for (int i = 0; i < 4; ++i)
        p.drawLine(R(61, 13 + 5 * i, 14, 0).topLeft(), R(61, 13 + 5 * i, 14, 0).topRight());
    p.setPen(Qt::NoPen);
    // Body.
    QLinearGradient body(R(10, 30, 80, 50).topLeft(), R(10, 30, 80, 50).bottomLeft());
    body.setColorAt(0, QColor(70, 80, 105));
    body.setColorAt(1, QColor(35, 40, 60));
    p.setBrush(body);
    p.drawRoundedRect(R(10, 30, 80, 48), 5 * u, 5 * u);
    // Display.
    p.setBrush(QColor(20, 30, 25));
    p.drawRoundedRect(R(16, 35, 36, 12), 2 * u, 2 * u);
    p.setPen(QColor(120, 255, 150));
    QFont f(QStringLiteral("Monospace"));
    f.setStyleHint(QFont::Monospace);
    // The font is never below 6 pixels; at the 16-pixel icon, 8 * u would be only 1.28.
    f.setPixelSize(qMax(6, int(8 * u)));
    f.setBold(true);
    p.setFont(f);
    p.drawText(R(16, 35, 34, 12), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0.00"));
    p.setPen(Qt::NoPen);
    // Keys.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            p.setBrush(col == 3 ? QColor(230, 120, 60) : QColor(225, 228, 235));
            p.drawRoundedRect(R(16 + col * 9.5, 51 + row * 8.5, 7.5, 6.5), 1.2 * u, 1.2 * u);
        }
    p.setBrush(QColor(120, 200, 120));
    p.drawRoundedRect(R(58, 51, 26, 23), 2 * u, 2 * u);
    // Drawer.
    p.setBrush(QColor(55, 60, 80));
    p.drawRoundedRect(R(6, 80, 88, 14), 3 * u, 3 * u);
    p.setBrush(QColor(180, 185, 200));
    p.drawRoundedRect(R(40, 85, 20, 3), 1.5 * u, 1.5 * u);
}

}  // namespace

QIcon applicationIcon() {
    QIcon icon;
    // Each size is painted on its own pixmap instead of scaling one image, and QIcon picks the
    // pixmap that best matches the size it is asked for.
    for (int side : {16, 24, 32, 48, 64}) {
        QPixmap pm(side, side);
        // The pixmap is cleared to transparent so the corners outside the register stay
        // see-through in the icon.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        drawRegister(p, QRectF(0, 0, side, side));
        icon.addPixmap(pm);
    }
    return icon;
}

QPixmap registerPicture(const QSize& size, const QColor& background, int top) {
    // expandedTo keeps the pixmap at least 1x1, so an empty size still gives a pixmap that
    // QPainter can paint on.
    QPixmap pm(size.expandedTo(QSize(1, 1)));
    pm.fill(background);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(0, 0, size.width(), size.height());
    // Soft light behind the register.
    QRadialGradient glow(area.center(), qMax(area.width(), area.height()) / 1.6);
    glow.setColorAt(0, background.lighter(135));
    glow.setColorAt(1, background);
    p.fillRect(area, glow);
    const QRectF free = area.adjusted(0, top, 0, 0);
    // The register takes 82 percent of the shorter side of the free area; at 267x196 with top 0
    // that is 196 * 0.82, about 160.7 pixels.
    const qreal side = qMin(free.width(), free.height()) * 0.82;
    // The register is centred in the free area and lifted by 3 percent of its height, which is
    // about 5.9 pixels at a height of 196.
    drawRegister(p, QRectF(free.center().x() - side / 2,
                           free.center().y() - side / 2 - free.height() * 0.03, side, side));
    return pm;
}

}  // namespace kovra
