/*
 * Builds the tray icon with the application icon and a two-item context menu. A click, a double
 * click or "Maximize" all lead to restoreRequested, and "Zatvori" leads to stopRequested. The icon
 * is shown only when the system reports a tray.
 */
#include "gui/tray.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include "gui/artwork.h"

namespace kovra {

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {
    icon_ = new QSystemTrayIcon(applicationIcon(), this);
    icon_->setObjectName(QStringLiteral("CoolTrayIcon1"));
    icon_->setToolTip(QStringLiteral("KovraCash"));
    // The menu has no parent widget: a tray menu lives outside every window.
    menu_ = new QMenu();
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    maximize_ = menu_->addAction(QStringLiteral("Maximize"));
    maximize_->setObjectName(QStringLiteral("Maximize1"));
    close_ = menu_->addAction(QStringLiteral("Zatvori"));
    close_->setObjectName(QStringLiteral("Zatvori1"));
    icon_->setContextMenu(menu_);

    connect(maximize_, &QAction::triggered, this, &TrayIcon::restoreRequested);
    connect(close_, &QAction::triggered, this, &TrayIcon::stopRequested);
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Other activation reasons, such as a context-menu request, emit nothing.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    Q_EMIT restoreRequested();
            });
    if (QSystemTrayIcon::isSystemTrayAvailable()) icon_->show();
}

// The icon is a child of this object and goes with it; the menu, and the actions it created, are
// freed here.
TrayIcon::~TrayIcon() { delete menu_; }

}  // namespace kovra
