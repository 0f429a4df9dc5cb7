#pragma once
#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace kovra {

// The program's pictures, drawn rather than loaded: the window and tray
// icon, the picture panel of the main window and the splash picture.
QIcon applicationIcon();
// The register drawn below `top` pixels left free (for a title).
QPixmap registerPicture(const QSize& size, const QColor& background, int top = 0);

}  // namespace kovra
